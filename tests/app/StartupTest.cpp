#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QThread>
#include <unistd.h>
#include <sys/stat.h>
#include <QPushButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QProcessEnvironment>

#include "pagesetup/NewLabelGallery.h"
#include "platform/AppPaths.h"
#include "platform/Settings.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "store/Project.h"
#include "store/ProjectFiles.h"
#include "app/ToolbarButton.h"
#include "support/LogCapture.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetDataFolder();
    services.checkBarcodeEngine = [this] { return engine; };
    services.runUpdateCheck = [this] { return takeUpdate; };
    services.installErrorReportWindow = [](ErrorReporter&) {};
    recorder.onDialog = [](QDialog& d) {
      if (auto* g = dynamic_cast<NewLabelGallery*>(&d)) g->okButton()->click();
    };
  }
  QStringList dataFiles() const { return QDir(test::dataFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

  test::PromptRecorder recorder;
  StartupServices services;
  BarcodeEngineCheck engine = BarcodeEngineCheck::Ready;
  bool takeUpdate = false;
};

TEST_F(StartupTest, ASecondCopyEndsWithoutTouchingTheFirstOnesFiles) {
  QLockFile first(test::dataFolder() + "/Lorvane.lock");
  ASSERT_TRUE(first.tryLock(0));
  writeSetting("Last", "ZoomFactor", "2");
  const QStringList before = dataFiles();
  EXPECT_EQ(startProgram(QString(), false, services), nullptr);
  EXPECT_EQ(recorder.texts(),
            QStringList{"Another copy of Lorvane is already running, please close it before starting a new one."});
  EXPECT_EQ(recorder.messages.front().icon, MessageIcon::Information);
  EXPECT_TRUE(recorder.dialogs.isEmpty());
  EXPECT_EQ(dataFiles(), before);
  EXPECT_EQ(readSetting("Last", "ZoomFactor"), "2");
  EXPECT_TRUE(first.isLocked());
}

// A lock file no running copy holds never keeps the program from starting,
// whatever it holds or points at; what a link points at stays untouched.
TEST_F(StartupTest, ALockNoRunningCopyHoldsDoesNotBlockTheStart) {
  const QString lock = test::dataFolder() + "/Lorvane.lock";
  const QString canary = test::dataFolder() + "/canary.txt";
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  const Case cases[] = {
      {"empty", [&] { write(lock, {}); }},
      {"left by a run that ended", [&] { write(lock, "999999\nsomehost\nlorvane\n"); }},
      {"unreadable", [&] { write(lock, "x"); QFile(lock).setPermissions(QFileDevice::Permissions()); }},
      {"link to a file", [&] { ASSERT_TRUE(QFile::link(canary, lock)); }},
      {"dangling link", [&] { ASSERT_TRUE(QFile::link(test::dataFolder() + "/nowhere", lock)); }},
      {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(lock);
    write(canary, "keep me");
    c.make();
    recorder.messages.clear();
    auto program = startProgram(QString(), false, services);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
    QFile kept(canary);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo(lock).isSymLink());
    // While it runs, a second start is refused.
    EXPECT_EQ(startProgram(QString(), false, services), nullptr);
    EXPECT_EQ(recorder.texts(),
              QStringList{"Another copy of Lorvane is already running, please close it before starting a new one."});
    program.reset();
  }
}

TEST_F(StartupTest, ALockThatCannotBeMadeSaysWhy) {
  // A folder of the lock's name stands for a lock file the system will not
  // let us make.
  const QString lock = test::dataFolder() + "/Lorvane.lock";
  ASSERT_TRUE(QDir().mkpath(lock));
  EXPECT_EQ(startProgram(QString(), false, services), nullptr);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(recorder.lastText().startsWith("Could not write to " + test::dataFolder() + ":"))
      << recorder.lastText().toStdString();
  EXPECT_FALSE(recorder.lastText().contains("already running"));
  QDir(lock).removeRecursively();
}

// The real program started twice over one data folder: the second copy
// always says why it does not start, and never runs beside the first.
TEST(RealProgram, ASecondStartAlwaysSaysWhy) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  {
    QFile ini(home.filePath("Lorvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Check]\nUpdates=1\n");
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LORVANE_HOME", home.path());
  const QString lock = home.filePath("Lorvane.lock");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(LORVANE_PROGRAM, QStringList());
    ASSERT_TRUE(first.waitForStarted());
    // The first copy holds the lock once its number is in the file.
    const QByteArray pid = QByteArray::number(first.processId()) + '\n';
    QDeadlineTimer deadline(60000);
    for (;;) {
      QFile f(lock);
      const QByteArray held = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
      if (held == pid) break;
      ASSERT_FALSE(deadline.hasExpired())
          << "the first copy never took the lock: " << held.toStdString() << " / " << pid.toStdString() << " "
          << first.state() << " " << first.readAllStandardError().toStdString();
      QThread::msleep(20);
    }
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(LORVANE_PROGRAM, QStringList());
    second.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(second.waitForStarted());
    QByteArray said;
    while (!said.contains("already running") && second.waitForReadyRead(60000)) said += second.readAll();
    EXPECT_TRUE(said.contains("Another copy of Lorvane is already running")) << said.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    second.kill();
    second.waitForFinished();
    first.kill();
    first.waitForFinished();
  }
}

// One copy runs; a second one is started against it again and again, and
// each time its box shows and is answered with Enter as a user does.
// Starts the program in `first` and waits until it holds the per-user lock.
static ::testing::AssertionResult startHoldingTheLock(QProcess& first) {
  first.start(LORVANE_PROGRAM, QStringList());
  if (!first.waitForStarted()) return ::testing::AssertionFailure() << "the program did not start";
  const QByteArray pid = QByteArray::number(first.processId()) + '\n';
  if (!QTest::qWaitFor(
          [&] {
            QFile f(test::dataFolder() + "/Lorvane.lock");
            return f.open(QIODevice::ReadOnly) && f.readAll() == pid;
          },
          60000))
    return ::testing::AssertionFailure() << "the program did not take the lock";
  return ::testing::AssertionSuccess();
}

TEST(RealProgram, EverySecondStartShowsItsBoxUntilAnswered) {
  test::resetDataFolder();
  writeSetting("Check", "Updates", "1");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  QProcess first;
  first.setProcessEnvironment(env);
  ASSERT_TRUE(startHoldingTheLock(first));

  const QString refusal = "Another copy of Lorvane is already running, please close it before starting a new one.";
  for (int attempt = 1; attempt <= 5; ++attempt) {
    SCOPED_TRACE(attempt);
    QStringList seen;
    // Looks for the box while it waits for an answer; presses Enter on what
    // has the focus in it.
    QTimer look;
    int looks = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box && box->isVisible()) {
        seen << box->text();
        QWidget* focus = QApplication::focusWidget();
        if (focus && box->isAncestorOf(focus))
          QTest::keyClick(focus, Qt::Key_Return);
        else
          QTest::keyClick(box, Qt::Key_Return);
      } else if (++looks > 500) {
        look.stop();  // never shown: the test fails below instead of hanging
      }
    });
    look.start(10);
    EXPECT_EQ(startProgram(QString()), nullptr);
    look.stop();
    EXPECT_EQ(seen, QStringList{refusal});
    EXPECT_EQ(first.state(), QProcess::Running);
  }
  first.kill();
  first.waitForFinished();
}

// Answers the box `process` shows on the suite's desktop with Enter, as a
// user does, and waits for the process to end; a failure (with what xdotool
// said) when it has not ended within a minute. A window just mapped may not
// have the focus yet when the key comes, so the answer is given again until
// the process ends. xdotool stops at the first X error, which a box that
// goes between the key's press and its release gives: the key is let go
// afterwards, or the server would repeat it into every later window.
::testing::AssertionResult answerBoxOf(QProcess& process) {
  struct LetGo {
    ~LetGo() { QProcess::execute("xdotool", {"keyup", "Return"}); }
  } letGo;
  QDeadlineTimer deadline(60000);
  QByteArray said;
  while (!deadline.hasExpired()) {
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(process.processId()),
                              "--name", "^Lorvane$", "windowactivate", "--sync", "key", "Return"});
    if (!xdotool.waitForFinished(10000)) {
      xdotool.kill();
      xdotool.waitForFinished();
    }
    said = xdotool.readAllStandardError();
    if (process.waitForFinished(500)) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the box was not answered: " << said.toStdString();
}

// A second start refused: its box is shown until answered, and then it ends
// with 1, so a launcher or a script can tell it did not run.
TEST(RealProgram, ARefusedSecondStartEndsWithOneOnceAnswered) {
  test::resetDataFolder();
  writeSetting("Check", "Updates", "1");
  QProcess first;
  ASSERT_TRUE(startHoldingTheLock(first));
  QProcess second;
  second.start(LORVANE_PROGRAM, QStringList());
  ASSERT_TRUE(second.waitForStarted());
  // Still waiting for its answer.
  EXPECT_FALSE(second.waitForFinished(1000));
  ASSERT_TRUE(answerBoxOf(second));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_TRUE(second.readAllStandardError().contains("Another copy of Lorvane is already running"));
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished();
}

// A working copy the user may not write: one box names it and the reason,
// and once it is answered the program ends with 1, having opened no window
// it could not save. Run as an ordinary user, who cannot write a read-only
// file (root can).
TEST(RealProgram, AReadOnlyWorkingCopyIsNamedAndTheProgramEnds) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString work = home.filePath("Work.trp");
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), work));
  {
    QFile ini(home.filePath("Lorvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Check]\nUpdates=1\n");
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LORVANE_HOME", home.path());
  QString program = LORVANE_PROGRAM;
  QStringList arguments;
  if (::geteuid() == 0) {
    // The user "nobody" owns the data folder and a copy of the display's
    // cookie.
    const uid_t nobody = 65534;
    const QString cookie = home.filePath("Xauthority");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("XAUTHORITY"), cookie));
    for (const QString& path : {home.path(), work, home.filePath("Lorvane.ini"), cookie})
      ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody, nobody), 0) << path.toStdString();
    env.insert("XAUTHORITY", cookie);
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", program};
    program = "setpriv";
  }
  ASSERT_TRUE(QFile(work).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  QFile original(work);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray before = original.readAll();
  original.close();

  QProcess run;
  run.setProcessEnvironment(env);
  run.start(program, arguments);
  ASSERT_TRUE(run.waitForStarted());
  ASSERT_FALSE(run.waitForFinished(1000))  // waits for its answer
      << run.exitStatus() << " " << run.exitCode() << " " << run.readAllStandardError().toStdString();
  ASSERT_TRUE(answerBoxOf(run)) << run.readAllStandardError().toStdString();
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(run.exitCode(), 1);
  const QString said = QString::fromLocal8Bit(run.readAllStandardError());
  EXPECT_TRUE(said.contains("The working copy \"" + work +
                            "\" cannot be written: there is no permission to write to it. Lorvane keeps the open "
                            "project in it and cannot start without it."))
      << said.toStdString();
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), before);
}

// The same without a second process, for what even root cannot write to:
// one message naming the file and the reason, the start ends with 1, and no
// window, gallery or file is made.
TEST_F(StartupTest, AWorkingCopyThatCannotBeWrittenEndsTheStart) {
  const QString work = AppPaths::workFile();
  struct Case {
    const char* name;
    std::function<void()> make;
    QString reason;
  };
  const Case cases[] = {
      {"folder", [&] { ASSERT_TRUE(QDir().mkpath(work)); }, "it is a folder"},
      {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(work).constData(), 0600), 0); }, "it is not a regular file"},
      {"dangling link", [&] { ASSERT_TRUE(QFile::link(test::dataFolder() + "/gone.trp", work)); },
       "it is a link to a file that does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::resetDataFolder();
    recorder.messages.clear();
    recorder.dialogs.clear();
    c.make();
    const QStringList before = dataFiles();
    test::LogCapture log;
    int exitCode = -1;
    EXPECT_EQ(startProgram(QString(), false, services, &exitCode), nullptr);
    EXPECT_EQ(exitCode, 1);
    const QString said = "The working copy \"" + work + "\" cannot be written: " + c.reason +
                         ". Lorvane keeps the open project in it and cannot start without it.";
    EXPECT_EQ(recorder.texts(), QStringList{said});
    EXPECT_TRUE(log.of("lorvane.app").contains(said)) << log.lines().join("|").toStdString();
    EXPECT_TRUE(recorder.dialogs.isEmpty());
    QStringList after = dataFiles();
    after.removeAll("Lorvane.lock");  // the lock, let go
    EXPECT_EQ(after, before);
  }
  // Put right, it starts, and a start that runs answers 0.
  test::resetDataFolder();
  recorder.messages.clear();
  int exitCode = -1;
  auto program = startProgram(QString(), false, services, &exitCode);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
}

TEST_F(StartupTest, AnUnusableBarcodeEngineEndsTheStart) {
  struct Case {
    BarcodeEngineCheck check;
    const char* message;
  };
  const Case cases[] = {
      {BarcodeEngineCheck::NotCreated,
       "The barcode library (zint) could not be loaded, please re-install Lorvane to correct this problem"},
      {BarcodeEngineCheck::WrongVersion,
       "The barcode library (zint) has an invalid version, please re-install Lorvane to correct this problem"},
  };
  for (const Case& c : cases) {
    recorder.messages.clear();
    engine = c.check;
    int exitCode = -1;
    EXPECT_EQ(startProgram(QString(), false, services, &exitCode), nullptr);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(recorder.texts(), QStringList{c.message});
    EXPECT_FALSE(QFile::exists(AppPaths::workFile()));
  }
  // The lock went with the refused start: the next one runs.
  engine = BarcodeEngineCheck::Ready;
  recorder.messages.clear();
  auto program = startProgram(QString(), false, services);
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
}

TEST_F(StartupTest, AnAcceptedUpdateEndsBeforeAnyWindowOpens) {
  takeUpdate = true;
  int exitCode = -1;
  EXPECT_EQ(startProgram(QString(), false, services, &exitCode), nullptr);
  EXPECT_EQ(exitCode, 0);  // the user's choice, not a failure
  EXPECT_TRUE(recorder.dialogs.isEmpty());
  EXPECT_FALSE(QFile::exists(AppPaths::workFile()));
}

TEST_F(StartupTest, StartShowsTheStoredZoomAndTheNewProject) {
  struct Case {
    const char* stored;
    const char* shown;
    double factor;
  };
  const Case cases[] = {{"1.5", "150%", 1.5}, {"10", "1000%", 10}, {"25", "100%", 1}, {"abc", "100%", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    test::resetDataFolder();
    recorder.dialogs.clear();
    writeSetting("Last", "ZoomFactor", c.stored);
    auto program = startProgram(QString(), false, services);
    ASSERT_NE(program, nullptr);
    MainWindow* frame = program->mainWindow.get();
    EXPECT_EQ(recorder.dialogs, QStringList{"NewLabelGallery"});
    EXPECT_EQ(frame->zoomBox()->count(), 46);
    EXPECT_EQ(frame->zoomBox()->currentText(), c.shown);
    EXPECT_DOUBLE_EQ(frame->viewSettings().zoomFactor(), c.factor);
    EXPECT_EQ(frame->lastZoom(), 0);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "New Project");
    EXPECT_TRUE(QDir(AppPaths::tempFolder()).exists());
  }
}

TEST_F(StartupTest, OpensTheProjectNamedOnTheCommandLine) {
  QDir(test::dataFolder()).mkpath("my labels");
  const QString path = test::dataFolder() + "/my labels/shelf edge.tri";
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), path));
  struct Case {
    QStringList arguments;
    const char* newButton;
  };
  const Case cases[] = {{{path}, "New Project"}, {{"-X", path}, "Change template"}, {{path, "-x"}, "Change template"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join('|').toStdString());
    const CommandLine line = parseCommandLine(QStringList{"lorvane"} + c.arguments);
    ASSERT_EQ(line.answer, "");
    auto program = startProgram(line.project, line.keepWorkingCopy, services);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->project->file(), path);
    EXPECT_EQ(program->mainWindow->windowTitle(), path);
    EXPECT_EQ(toolbarCaption(program->mainWindow->newProjectButton()), c.newButton);
    EXPECT_TRUE(recorder.dialogs.isEmpty());  // no gallery
    EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
  }
}

// A named file that cannot be opened is named in a message and in the log;
// the program then starts as without a file, on the last run's work.
TEST_F(StartupTest, AProjectFileThatCannotBeReadIsNamedAndTheWorkGoesOn) {
  {
    auto program = startProgram(QString(), false, services);  // makes the working copy
    ASSERT_NE(program, nullptr);
  }
  const QString folder = test::dataFolder() + "/labels";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString locked = folder + "/locked.tri";
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), locked));
  ASSERT_TRUE(QFile(locked).setPermissions(QFileDevice::Permissions()));
  const bool root = ::geteuid() == 0;  // root reads every file
  struct Case {
    QString path;
    QString reason;
  };
  const Case cases[] = {
      {folder + "/missing.tri", "the file does not exist"},
      {folder, "it is a folder"},
      {locked, root ? QString() : "the file cannot be read (Permission denied)"},
  };
  for (const Case& c : cases) {
    if (c.reason.isEmpty()) continue;
    SCOPED_TRACE(c.path.toStdString());
    recorder.messages.clear();
    recorder.dialogs.clear();
    test::LogCapture log;
    auto program = startProgram(c.path, false, services);
    ASSERT_NE(program, nullptr);
    const QString said = "The project file \"" + c.path + "\" cannot be opened: " + c.reason + ".";
    EXPECT_EQ(recorder.texts(), QStringList{said});
    EXPECT_TRUE(log.of("lorvane.app").contains(said)) << log.lines().join("|").toStdString();
    EXPECT_TRUE(recorder.dialogs.isEmpty());  // the working copy is resumed, no gallery
    EXPECT_EQ(program->project->file(), AppPaths::workFile());
    EXPECT_TRUE(program->mainWindow->isVisible());
  }
}

TEST_F(StartupTest, TheMainWindowComesBackWhereTheUserLeftIt) {
  const QRect placed(40, 50, 640, 420);
  {
    auto program = startProgram(QString(), false, services);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->mainWindow->isMaximized());  // the first start fills the screen
    program->mainWindow->showNormal();
    program->mainWindow->setGeometry(placed);
  }  // the program ends
  auto program = startProgram(QString(), false, services);
  ASSERT_NE(program, nullptr);
  EXPECT_FALSE(program->mainWindow->isMaximized());
  EXPECT_EQ(program->mainWindow->geometry(), placed);
}

}  // namespace
}  // namespace lorvane
