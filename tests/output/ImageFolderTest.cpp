#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "PrinterMetricsFake.h"
#include "output/SaveAsImage.h"
#include "platform/Settings.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

// A home folder of the test's own, for as long as it lives.
class FakeHome {
 public:
  FakeHome() : before_(qgetenv("HOME")), configBefore_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");  // no user-dirs.dirs but the one under this home
  }
  ~FakeHome() {
    qputenv("HOME", before_);
    if (configBefore_.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", configBefore_);
  }
  QTemporaryDir home;

 private:
  QByteArray before_;
  QByteArray configBefore_;
};

// The save dialog of Save as Image opens where the last images went; the
// first time, and when that folder is gone, in the user's Pictures folder,
// or the home folder when there is none. A cancelled dialog moves nothing.
TEST(ImageFolder, TheSaveDialogOpensWhereTheLastImagesWent) {
  test::resetDataFolder();
  FakeHome fake;
  const QString home = fake.home.path();
  test::PromptRecorder prompts;
  prompts.onDialog = [](QDialog& d) { d.reject(); };
  test::FakePrinters printers;
  const auto openedIn = [&](const QString& chosen) {
    prompts.fileNames = {chosen};
    ResolutionDialog dialog(printers);
    return prompts.fileFolders.value(prompts.fileFolders.size() - 1);
  };

  EXPECT_EQ(openedIn(""), QDir::homePath());  // no Pictures folder yet
  EXPECT_EQ(QDir::homePath(), home);
  ASSERT_TRUE(QDir(home).mkpath("Pictures"));
  EXPECT_EQ(openedIn(""), home + "/Pictures");

  ASSERT_TRUE(QDir(home).mkpath("out/run 2"));
  EXPECT_EQ(openedIn(home + "/out/run 2/label.png"), home + "/Pictures");
  EXPECT_EQ(openedIn(""), home + "/out/run 2");
  EXPECT_EQ(readSetting("Dir", "Images"), home + "/out/run 2");
  EXPECT_EQ(openedIn(""), home + "/out/run 2");  // a cancel keeps it

  ASSERT_TRUE(QDir(home + "/out/run 2").removeRecursively());
  EXPECT_EQ(openedIn(""), home + "/Pictures");
}

}  // namespace
}  // namespace lorvane
