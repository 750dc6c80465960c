// Every test program starts here: a QApplication on the offscreen platform,
// the data folder and settings in a fresh temporary folder, and the template
// database found beside the build's executables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/AppPaths.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("LORVANE_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
#ifdef LORVANE_BIN_DIR
  lorvane::AppPaths::setProgramFolder(QStringLiteral(LORVANE_BIN_DIR));
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
