#include "app/Startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Version.h"
#include "sourcewindows/DataSourceDialog.h"
#include "output/SaveAsImage.h"
#include "platform/AppPaths.h"
#include "platform/UserWindows.h"
#include "platform/InstanceLock.h"
#include "platform/Log.h"
#include "windowkit/Prompt.h"
#include "platform/SafeFiles.h"
#include "platform/Settings.h"
#include "platform/barcode/BarcodeEngine.h"
#include "app/ConsentWindow.h"
#include "app/DesignerWindow.h"
#include "app/LabelDesignerWindow.h"
#include "app/ZoomControl.h"
#include "app/MainWindow.h"
#include "base/ErrorReporter.h"
#include "store/Project.h"
#include "store/ProjectFiles.h"
#include "base/CommonUtils.h"
#include "web/UpdateCheck.h"
#include "web/ErrorReportDialog.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {

// The main window comes back where the user left it; the first time it
// fills the screen.
const char* const kPlacementSection = "Window";
const char* const kPlacementKey = "Placement";

void showMainWindow(MainWindow* frame) {
  const QByteArray placement = QByteArray::fromBase64(readSetting(kPlacementSection, kPlacementKey).toLatin1());
  if (!placement.isEmpty() && frame->restoreGeometry(placement)) frame->show();
  else frame->showMaximized();
}

// The system's words for a failed write, as a reader would say them.
QString writeErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "there is no permission to write to it";
    case EROFS: return "it is on a read-only file system";
    default: return QString::fromLocal8Bit(std::strerror(error));
  }
}

}  // namespace

QString workingCopyProblem(const QString& path) {
  const QFileInfo info(path);
  if (info.exists() || info.isSymLink()) {
    if (info.isDir()) return "it is a folder";
    if (!info.exists()) return "it is a link to a file that does not exist";
    if (!info.isFile()) return "it is not a regular file";
    // Opened for writing without changing a byte of it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return writeErrorText(errno);
    ::close(fd);
  }
  // Saving and every edit write files beside it (journal, staged copies).
  QByteArray probe = QFile::encodeName(info.absolutePath() + "/.write-test-XXXXXX");
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return "its folder " + info.absolutePath() + " cannot be written (" + writeErrorText(errno) + ")";
  ::close(fd);
  ::unlink(probe.constData());
  return QString();
}

StartupServices standardStartupServices() {
  // The server is asked once the window is up, so a slow one holds up
  // nothing.
  return {CheckBarcodeEngine,
          [] {
            startUpdateCheck();
            return false;
          },
          connectErrorReportWindow, makeLabelDesigner};
}

RunningProgram::~RunningProgram() {
  // Closing the window and Exit both end here.
  if (mainWindow) writeSetting(kPlacementSection, kPlacementKey, QString::fromLatin1(mainWindow->saveGeometry().toBase64()));
  mainWindow.reset();
  project.reset();
  if (windows) setUserWindows(previousWindows);
}

bool confirmBarcodeEngine(const std::function<BarcodeEngineCheck()>& check) {
  const BarcodeEngineCheck result = check ? check() : BarcodeEngineCheck::Ready;
  if (result == BarcodeEngineCheck::NotCreated) {
    showMessageBox(QString("The barcode library (zint) could not be loaded, please re-install ") + "Lorvane" +
               " to correct this problem",
           MessageButtons::OK, MessageIcon::Information);
    return false;
  }
  if (result != BarcodeEngineCheck::Ready) {
    showMessageBox(QString("The barcode library (zint) has an invalid version, please re-install ") + "Lorvane" +
               " to correct this problem",
           MessageButtons::OK, MessageIcon::Information);
    return false;
  }
  return true;
}

QString projectFileToOpen(const QString& path) {
  if (path.isEmpty()) return path;
  const QFileInfo info(path);
  QString reason;
  if (!info.exists()) {
    reason = "the file does not exist";
  } else if (info.isDir()) {
    reason = "it is a folder";
  } else {
    // Opened without waiting: a pipe or a device named here never holds up
    // the start.
    QString wrong;
    const int fd = openRegularFileForReading(path, &wrong);
    if (fd < 0) reason = wrong.startsWith("it is") ? wrong : "the file cannot be read (" + wrong + ")";
    else ::close(fd);
  }
  if (reason.isEmpty()) return path;
  const QString message = "The project file \"" + path + "\" cannot be opened: " + reason + ".";
  qCWarning(logApp).noquote() << message;
  showMessageBox(message, MessageButtons::OK, MessageIcon::Information);
  return QString();
}

std::unique_ptr<RunningProgram> startProgram(const QString& projectFile, bool keepWorkingCopy,
                                             const StartupServices& services, int* exitCode) {
  // A start that ends before its window says so with 1, except for the user
  // who took the update offer.
  int ignored = 0;
  int& endedWith = exitCode ? *exitCode : ignored;
  endedWith = 1;
  auto program = std::make_unique<RunningProgram>();
  program->windows = std::make_unique<ProgramWindows>();
  program->previousWindows = setUserWindows(program->windows.get());
  try {
    // One running copy per user: the lock lives in the data folder and goes
    // with the process, so a run that ended, however, does not block the
    // next one.
    const QString folder = AppPaths::dataFolder();
    program->instanceLock = std::make_unique<InstanceLock>(folder + "/Lorvane.lock");
    const InstanceLock::Result locked = program->instanceLock->tryLock();
    if (locked != InstanceLock::Result::Locked) {
      QString message;
      if (locked == InstanceLock::Result::HeldByAnother)
        message = QString("Another copy of ") + kAppTitle +
                  " is already running, please close it before starting a new one.";
      else
        message = WriteFailureText(program->instanceLock->errorCode(), folder, program->instanceLock->errorText());
      program->instanceLock.reset();
      // Also in the log, for a start that nobody watches.
      qCWarning(logApp).noquote() << message;
      showMessageBox(message, MessageButtons::OK, MessageIcon::Information);
      return nullptr;
    }

    // What a killed run left half written goes before anything is opened:
    // copies of the project, and images in the folder of the last Save as
    // Image.
    RemoveLeftoversOfKilledRuns();
    RemoveAbandonedImageFiles(readSetting("Dir", "Images"));

    if (!confirmBarcodeEngine(services.checkBarcodeEngine)) return nullptr;

    // A stored zoom the zoom box could never have written is not trusted.
    const double zoomFactor = storedZoomFactor(readSetting("Last", "ZoomFactor", "1"));

    // A named file that is not there starts the program as if none were
    // named, after saying so.
    const QString project = projectFileToOpen(projectFile);

    program->errorReporter = std::make_unique<ErrorReporter>();
    if (services.installErrorReportWindow) services.installErrorReportWindow(*program->errorReporter);
    if (services.runUpdateCheck && services.runUpdateCheck()) {
      endedWith = 0;
      return nullptr;
    }

    // Every edit goes straight to the working copy: a program that could not
    // write it would lose the work, so it does not start.
    const QString work = AppPaths::workFile();
    if (const QString problem = workingCopyProblem(work); !problem.isEmpty()) {
      const QString message = "The working copy \"" + work + "\" cannot be written: " + problem + ". " + kAppTitle +
                              " keeps the open project in it and cannot start without it.";
      qCWarning(logApp).noquote() << message;
      showMessageBox(message, MessageButtons::OK, MessageIcon::Information);
      return nullptr;
    }

    program->project = std::make_unique<Project>();
    program->windows->setProject(program->project.get());
    program->mainWindow = std::make_unique<MainWindow>(*program->project, project, keepWorkingCopy);
    MainWindow* frame = program->mainWindow.get();
    frame->viewSettings().setZoomFactor(zoomFactor);
    frame->setDesignerFactory(services.makeDesigner);
    applyAppIcon(frame);
    QObject::connect(program->errorReporter.get(), &ErrorReporter::newProjectWanted, frame, [frame] {
      frame->runProjectCommand(MainWindow::ProjectCommand::New, false, false, QString());
    }, Qt::DirectConnection);
    frame->openStartupProject();

    QDir().mkpath(AppPaths::tempFolder());
    fillZoomBox(frame->zoomBox());
    // The box shows the stored zoom; it is applied with the first zoom change.
    frame->zoomBox()->setEditText(zoomFactorText(zoomFactor));
    showMainWindow(frame);
    frame->updateProjectButtons();
  } catch (...) {
    ReportError("startProgram", "Startup");
    // A window that exists is shown, so the program never runs unseen.
    if (program->mainWindow) showMainWindow(program->mainWindow.get());
    else return nullptr;
  }
  endedWith = 0;
  return program;
}

}  // namespace lorvane
