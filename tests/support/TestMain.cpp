// Every test program starts here: a QApplication on the offscreen platform,
// the data folder and settings in a fresh temporary folder, and the template
// database found beside the build's executables. Nothing a test hands to
// the desktop starts a program of the machine's (support/OutsidePrograms.h).
// As in the program, no password from the environment reaches a database
// library, and the work of the lower layers shows in the program's windows
// (progress window, busy pointer, messages), installed once; whether a
// project may reach beyond its rows is asked of the prompt recorder in use.
//
// Tests of the assembled program's window run on the suite's own desktop
// instead (an X server with a window manager, tests/support/desktop.sh):
// CTest names its state file in LORVANE_TEST_DESKTOP, and the program then
// runs on that display, as do the programs it starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "windowkit/Prompt.h"
#include "windowkit/ShownUserWindows.h"
#include "platform/EnvironmentPasswords.h"
#include "support/OutsidePrograms.h"
#include "support/PromptRecorder.h"


namespace {

// Points the platform at the desktop the state file names; false (with the
// reason on the error output) when there is none to use.
bool useTestDesktop(const QString& stateFile) {
  QFile file(stateFile);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "No test desktop: %s cannot be read (its CTest fixture did not start it)\n",
                 qPrintable(stateFile));
    return false;
  }
  const QList<QByteArray> lines = file.readAll().split('\n');
  if (lines.size() < 2 || !lines[0].startsWith(':')) {
    std::fprintf(stderr, "No test desktop: %s names no display\n", qPrintable(stateFile));
    return false;
  }
  qputenv("DISPLAY", lines[0]);
  qputenv("XAUTHORITY", lines[1]);
  qputenv("QT_QPA_PLATFORM", "xcb");
  return true;
}

// The program's windows, with the consent question answered by the prompt
// recorder a test made (none: nothing new is allowed). A test of the
// assembled program has the program's own consent window instead.
class TestWindows : public lorvane::ShownUserWindows {
 public:
  bool allow(const lorvane::ConsentRequest& request) override {
    auto* recorder = dynamic_cast<lorvane::test::PromptRecorder*>(&lorvane::prompt());
    return recorder && recorder->allow(request);
  }
};

}  // namespace

int main(int argc, char** argv) {
  lorvane::removeEnvironmentPasswords();
  // The account's Kerberos tickets are no test's business: a test that
  // needs some makes a cache of its own.
  qputenv("KRB5CCNAME", "FILE:/dev/null/none");
  const QString desktop = qEnvironmentVariable("LORVANE_TEST_DESKTOP");
  if (desktop.isEmpty())
    qputenv("QT_QPA_PLATFORM", "offscreen");
  else if (!useTestDesktop(desktop))
    return 1;
  QTemporaryDir home;
  qputenv("LORVANE_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  lorvane::test::refuseOutsidePrograms();
  TestWindows windows;
  lorvane::setUserWindows(&windows);
  const int failed = RUN_ALL_TESTS();
  lorvane::setUserWindows(nullptr);
  return failed;
}
