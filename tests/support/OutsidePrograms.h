#pragma once

namespace lorvane::test {

// Puts back what every test program starts with: a page or address the
// program hands to the desktop (a browser, a mail program, a file's viewer)
// opens nothing and fails the test that handed it out. A test that expects
// one puts a fake in its place (UrlCatcher, a FakeDesktop) and calls this
// when done. No test starts the machine's own browser, whatever is installed.
void refuseOutsidePrograms();

}  // namespace lorvane::test
