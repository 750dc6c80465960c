/*
 * Starts the program through Main with the startup hooks faked. The barcode-engine check returns
 * the engine field and the update check returns takeUpdate. Each test sets those fields before
 * calling Main, and TearDown closes the database and puts the real hooks back. A null result from
 * Main means the start ended, and the recorder shows which messages and dialogs appeared on the
 * way.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPushButton>

#include "pagesetup/frmTemplates.h"
#include "platform/AppPaths.h"
#include "platform/Settings.h"
#include "shell/app/CommandLine.h"
#include "shell/app/frmLabelFrame.h"
#include "shell/app/modMain.h"
#include "shell/services/Globals.h"
#include "store/ProjectFiles.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

class MainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetDataFolder();
    saved = startupHooks();
    // 0 lets the start go on; the test below maps 1 and 2 to their two refusal messages.
    startupHooks().checkBarcodeEngine = [this] { return engine; };
    startupHooks().runUpdateCheck = [this] { return takeUpdate; };
    startupHooks().installErrorReportWindow = [] {};
    Globals::ProjectFile.clear();
    Globals::Dirty = false;
    // The template gallery is closed with Apply so a start that shows it does not wait for input.
    recorder.onDialog = [](QDialog& d) {
      if (auto* g = dynamic_cast<frmTemplates*>(&d)) g->cmdApply()->click();
    };
  }
  void TearDown() override {
    CloseDataBase();
    startupHooks() = saved;
  }

  // File names only, for comparing the data folder before and after a start.
  QStringList dataFiles() const { return QDir(test::dataFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

  test::PromptRecorder recorder;
  StartupHooks saved;
  int engine = 0;
  bool takeUpdate = false;
};

TEST_F(MainTest, ASecondCopyEndsWithoutTouchingTheFirstOnesFiles) {
  // Holding the lock stands in for a first copy that is still running.
  QLockFile first(test::dataFolder() + "/Lorvane.lock");
  ASSERT_TRUE(first.tryLock(0));
  SaveSetting("Last", "ZoomFactor", "2");
  const QStringList before = dataFiles();
  EXPECT_EQ(Main(QString()), nullptr);
  EXPECT_EQ(recorder.texts(),
            QStringList{"Another copy of Lorvane is already running, please close it before starting a new one."});
  EXPECT_EQ(recorder.messages.front().icon, MsgIcon::Information);
  EXPECT_TRUE(recorder.dialogs.isEmpty());
  // The refused second start must leave the first copy's files, its settings and its lock
  // untouched.
  EXPECT_EQ(dataFiles(), before);
  EXPECT_EQ(GetSetting("Last", "ZoomFactor"), "2");
  EXPECT_TRUE(first.isLocked());
}

TEST_F(MainTest, AnUnusableBarcodeEngineEndsTheStart) {
  struct Case {
    int check;
    const char* message;
  };
  const Case cases[] = {
      {1, "The barcode library (zint) could not be loaded, please re-install Lorvane to correct this problem"},
      {2, "The barcode library (zint) has an invalid version, please re-install Lorvane to correct this problem"},
  };
  for (const Case& c : cases) {
    recorder.messages.clear();
    engine = c.check;
    EXPECT_EQ(Main(QString()), nullptr);
    EXPECT_EQ(recorder.texts(), QStringList{c.message});
    // A refused start creates no work file.
    EXPECT_FALSE(QFile::exists(AppPaths::workFile()));
  }
  // The lock went with the refused start: the next one runs.
  engine = 0;
  recorder.messages.clear();
  // Main succeeds only if the refused starts above let the lock go.
  auto program = Main(QString());
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
}

TEST_F(MainTest, AnAcceptedUpdateEndsBeforeAnyWindowOpens) {
  takeUpdate = true;
  EXPECT_EQ(Main(QString()), nullptr);
  EXPECT_TRUE(recorder.dialogs.isEmpty());
  EXPECT_FALSE(QFile::exists(AppPaths::workFile()));
}

TEST_F(MainTest, StartShowsTheStoredZoomAndTheNewProject) {
  struct Case {
    const char* stored;
    const char* shown;
    double factor;
  };
  // A stored "10" shows as 1000%. "25" and "abc" both fall back to 100% with factor 1, so values
  // outside the list and text that is no number are both replaced.
  const Case cases[] = {{"1.5", "150%", 1.5}, {"10", "1000%", 10}, {"25", "100%", 1}, {"abc", "100%", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    test::resetDataFolder();
    recorder.dialogs.clear();
    SaveSetting("Last", "ZoomFactor", c.stored);
    auto program = Main(QString());
    ASSERT_NE(program, nullptr);
    frmLabelFrame* frame = program->mainWindow.get();
    EXPECT_EQ(MainWindow(), frame);
    EXPECT_EQ(recorder.dialogs, QStringList{"frmTemplates"});
    // The zoom box holds 46 choices on every start.
    EXPECT_EQ(frame->cmbZoom()->count(), 46);
    EXPECT_EQ(frame->cmbZoom()->currentText(), c.shown);
    EXPECT_DOUBLE_EQ(Globals::ZoomFactor, c.factor);
    EXPECT_EQ(frame->lastZoom(), 0);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "New Project");
    EXPECT_TRUE(QDir(AppPaths::tempFolder()).exists());
    CloseDataBase();
  }
}

TEST_F(MainTest, OpensTheProjectNamedOnTheCommandLine) {
  QDir(test::dataFolder()).mkpath("my labels");
  const QString path = test::dataFolder() + "/my labels/shelf edge.tri";
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), path));
  // The path, which contains spaces, is given once as one argument and once split at its spaces,
  // and both must open the same project.
  for (const QStringList& arguments : {QStringList{"lorvane", path}, QStringList{"lorvane"} + path.split(' ')}) {
    SCOPED_TRACE(arguments.join('|').toStdString());
    auto program = Main(ParseCommandLine(arguments).project);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(Globals::ProjectFile, path);
    EXPECT_EQ(program->mainWindow->windowTitle(), path);
    // Naming a project skips the template gallery.
    EXPECT_TRUE(recorder.dialogs.isEmpty());  // no gallery
    EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
    CloseDataBase();
  }
}

TEST_F(MainTest, TheMainWindowComesBackWhereTheUserLeftIt) {
  // A normal, unmaximized geometry saved by the first run must come back exactly on the second.
  const QRect placed(40, 50, 640, 420);
  {
    auto program = Main(QString());
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->mainWindow->isMaximized());  // the first start fills the screen
    program->mainWindow->showNormal();
    program->mainWindow->setGeometry(placed);
    CloseDataBase();
  }  // the program ends
  auto program = Main(QString());
  ASSERT_NE(program, nullptr);
  EXPECT_FALSE(program->mainWindow->isMaximized());
  EXPECT_EQ(program->mainWindow->geometry(), placed);
}

}  // namespace
}  // namespace lorvane
