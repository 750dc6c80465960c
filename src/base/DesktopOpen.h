#pragma once

class QUrl;

namespace lorvane {

// Hands a page (a web address or a local help page) to the user's browser.
// When none can be started the user is told so, with the address, and the
// answer is false.
bool OpenInBrowser(const QUrl& url);

}  // namespace lorvane
