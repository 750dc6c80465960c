// The project commands of the main window: new, open, save and resume, and
// what they show of the project (caption, Save button, designer).
#include <cerrno>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "Version.h"
#include "pagesetup/PageLayout.h"
#include "pagesetup/NewLabelGallery.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "app/DesignerWindow.h"
#include "app/MainWindow.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "datasource/engine/DataImport.h"
#include "store/DisplayUnit.h"
#include "store/Project.h"
#include "store/ProjectFileNames.h"
#include "store/ProjectFiles.h"
#include "store/ProjectRowLimits.h"
#include "store/SchemaUpgrade.h"
#include "store/StoreDatabase.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {

constexpr const char* kModule = "MainWindow";
const QString kProjectFilter = QStringLiteral("Tri (*.tri *.Tri *.TRI)");

// Hourglass while a project command works.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Last folder of the project dialogs, when it still exists.
QString lastFolder() {
  const QString folder = readSetting("Dir", "Default", "C:");
  return QFileInfo(folder).isDir() ? folder : QString();
}

// The folder part of a path with its trailing separator, or "" when the
// path has no folder.
QString folderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash >= 1 ? path.left(slash + 1) : QString();
}

bool sameFile(const QString& a, const QString& b) {
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QString tooManyItemsMessage() {
  return "The project file holds a label of more than " + QLocale(QLocale::English).toString(kMostItemsOnALabel) +
         " items, more than " + kAppTitle + " can show; it is not opened.";
}

// Replaces each file the project names (its data source's file, its
// pictures) by what `rename` makes of it, in one step.
void renameProjectFiles(Database& db, const std::function<QString(const QString&)>& rename) {
  WriteScope step(db);
  renameDataSourceFile(db, rename);
  renamePictureFiles(db, rename);
  step.commit();
}

// Makes a staged copy of a file to open ready to become the working copy;
// its path, or "" once the user was told, in one message, why the file is
// refused. The working copy is not touched either way. The copy of a
// project file (`projectFile`) names its files by their full paths, as they
// are found from where it was opened. `notice`, when given, receives what
// the user is to be told once the copy is open.
QString preparedCopyOf(const QString& staged, const QString& projectFile = QString(), QString* notice = nullptr) {
  std::function<void(Database&)> fullNames;
  if (!projectFile.isEmpty()) {
    const QString opened = QFileInfo(projectFile).absoluteFilePath();
    fullNames = [opened](Database& db) {
      renameProjectFiles(db, [&opened](const QString& stored) { return fileNamedInProject(stored, opened); });
    };
  }
  const PreparedProject prepared = PrepareProjectCopy(staged, fullNames);
  const ProjectFileCheck check = prepared.check;
  if (check == ProjectFileCheck::Project) {
    if (notice) *notice = prepared.notice;
    return prepared.path;
  }
  switch (check) {
    case ProjectFileCheck::NotADatabase:
      showMessageBox(MessagePrefix(6) + "Unrecognized Project file.", MessageButtons::OK, MessageIcon::Information);
      break;
    case ProjectFileCheck::InvalidProjectVersion:
      showMessageBox("Invalid Project Version", MessageButtons::OK, MessageIcon::Information);
      break;
    case ProjectFileCheck::TooManyItems:
      showMessageBox(tooManyItemsMessage(), MessageButtons::OK, MessageIcon::Information);
      break;
    default:
      // A file the upgrade could not bring to this version, or whose tables
      // could not be read, says why.
      showMessageBox(prepared.reason.isEmpty() ? QString("Invalid Project File")
                                               : "Invalid Project File\r\n\r\n" + prepared.reason,
                     MessageButtons::OK, MessageIcon::Information);
      break;
  }
  return QString();
}

// Opens the working copy as the project of `path` and tells the user what
// went wrong on the way; true when the project is open.
bool openProject(Project& project, const QString& path, bool fromOutside = false) {
  const ProjectOpening opening = OpenProject(project, path, fromOutside);
  for (const Failure& failure : opening.failures) showFailure(failure);
  return opening.opened;
}

}  // namespace

QString ChangedOnDiskQuestion(const QString& file) {
  return file + " was changed on disk after it was opened or last saved here, perhaps by another copy of " +
         kAppTitle + ".\r\nReplace it with this project and lose those changes, save this project under another "
                     "name, or cancel?";
}

namespace {

// How a save ended; a save the user called off keeps the project's name.
enum class SaveOutcome { Saved, Cancelled, Failed };
SaveOutcome SaveProjectTo(MainWindow& frame, bool saveAs);
bool keepOrSaveUnsavedWork(MainWindow& frame);

}  // namespace

void MainWindow::openStartupProject() {
  guarded("openStartupProject", kModule, [&] {
    QString fileName = commandLine_;
    fileName.remove('"');
    if (fileExists(fileName) && QFileInfo(fileName).isFile()) {
      if (WorkingCopyHoldsUnsavedWork()) {
        // The last run left work no file has: it comes back first, and the
        // user says whether it goes, as File > Open would ask.
        runProjectCommand(ProjectCommand::Resume, false, false, QString());
        if (project_.database()) {
          if (!keepOrSaveUnsavedWork(*this)) return;
          runProjectCommand(ProjectCommand::Open, false, false, fileName);
          if (!project_.database()) runProjectCommand(ProjectCommand::Resume, false, false, QString());
          return;
        }
      }
      runProjectCommand(ProjectCommand::Open, false, false, fileName);
      // A file that would not open leaves the last run's work to go on with.
      if (project_.database()) return;
    }
    if (fileExists(AppPaths::workFile()))
      runProjectCommand(ProjectCommand::Resume, false, false, QString());
    else
      runProjectCommand(ProjectCommand::New, false, false, QString());
  });
}

void MainWindow::runProjectCommand(ProjectCommand command, bool saveAs, bool browseForFile, const QString& filePath) {
  BusyCursor busy;
  guarded("runProjectCommand", kModule, [&] {
    const QString work = AppPaths::workFile();
    switch (command) {
      case ProjectCommand::New: {
        if (!gallery_) {
          gallery_ = new NewLabelGallery(this);
          applyAppIcon(gallery_);
        }
        NewLabelGallery& g = *gallery_;
        // Without a working copy there is nothing to go back to.
        g.cancelButton()->setEnabled(fileExists(work));
        QApplication::restoreOverrideCursor();
        runModal(g);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (g.result() != QDialog::Accepted) {
          openProject(project_, project_.file());
          return;
        }
        const LabelStockValues stock = LabelStockFromTexts(g.SelectedValues());

        // The template is copied in full before anything of the current
        // project is let go.
        QString staged;
        if (!keepWorkingCopy_) {
          // A damaged template is no better than a damaged project file.
          staged = preparedCopyOf(StageFileCopy(AppPaths::templateFile(), work, fileSteps_));
          if (staged.isEmpty()) return;
        }
        const QString previous = project_.file();
        closeOtherWindows();
        unloadDesigner();
        showOutcome(closeProjectDatabase(project_));
        if (!keepWorkingCopy_ && !CommitStagedCopy(staged, work, fileSteps_)) {
          showMessageBox("Unable to create a new project, make sure the project file is not in use", MessageButtons::OK,
                 MessageIcon::Information);
          if (openProject(project_, previous)) loadDesigner();
          return;
        }
        // The prepared copy is in range; a kept working copy is brought there.
        if (!openProject(project_, work, keepWorkingCopy_)) return;
        if (stock.cols > 0) ApplyLabelStock(project_.db(), stock);
        showOpenedProject(OpenedProject::New);
        return;
      }
      case ProjectCommand::Open: {
        QString fileName = filePath;
        if (browseForFile) {
          fileName = prompt().openFileName(this, "Open Project", lastFolder(), kProjectFilter);
          if (!fileName.isEmpty() && !fileExists(fileName)) fileName.clear();
        }
        if (fileName.isEmpty()) return;
        // A pipe or a device is never read: it could wait for ever or never end.
        if (fileExists(fileName) && !QFileInfo(fileName).isFile()) {
          showMessageBox("Invalid Project File", MessageButtons::OK, MessageIcon::Information);
          return;
        }
        // Nor is a file whose log beside it cannot be read with it.
        if (const QString reason = UnreadableFileBeside(fileName); !reason.isEmpty()) {
          showMessageBox("Invalid Project File\r\n\r\n" + reason, MessageButtons::OK, MessageIcon::Information);
          return;
        }
        // The chosen file is copied in full before the working copy is
        // replaced, so a file that cannot be read leaves the project open.
        FileStamp read;
        // A file that is not a project, or that could not be brought up to
        // this version whole, never replaces the working copy: the current
        // project stays open as it was.
        QString notice;
        const QString staged = preparedCopyOf(StageFileCopy(fileName, work, fileSteps_, &read), fileName, &notice);
        if (staged.isEmpty()) return;
        const QString previous = project_.file();
        showOutcome(closeProjectDatabase(project_));
        closeOtherWindows();
        unloadDesigner();
        if (!CommitStagedCopy(staged, work, fileSteps_)) {
          if (openProject(project_, previous)) loadDesigner();
          throw AppError(75, "Path/File access error: '" + work + "'");
        }
        if (openProject(project_, fileName)) {
          project_.rememberFileOnDisk(read);
          writeSetting("Dir", "Default", folderOf(QFileInfo(fileName).absoluteFilePath()));
          showOpenedProject(OpenedProject::FromFile);
          if (!notice.isEmpty()) showMessageBox(notice, MessageButtons::OK, MessageIcon::Information);
        }
        return;
      }
      case ProjectCommand::Save: {
        const QString previous = project_.file();
        const bool wasDirty = project_.modified();
        switch (SaveProjectTo(*this, saveAs)) {
          case SaveOutcome::Saved: openProject(project_, project_.file()); break;
          case SaveOutcome::Cancelled:
            if (!project_.database()) openProject(project_, previous);
            project_.setFile(previous);
            break;
          case SaveOutcome::Failed:
            // The working copy opens again under the project's own name, so
            // that the next save goes to the same file.
            openProject(project_, previous.isEmpty() ? work : previous);
            // The changes are still not in any project file.
            if (wasDirty) markModified();
            break;
        }
        return;
      }
      case ProjectCommand::Resume:
        if (openProject(project_, work, true)) {
          // In keep-working-copy mode a resumed project starts without imported rows.
          if (keepWorkingCopy_) showOutcome(ClearDataSourceOnResume(project_.db()));
          showOpenedProject(OpenedProject::Resumed);
        }
        return;
    }
  });
}

namespace {

// Asks for the target when the project has no file of its own (or for Save
// As), then writes the working copy there.
SaveOutcome SaveProjectTo(MainWindow& frame, bool saveAs) {
  Project& project = frame.project();
  return guarded("SaveProject", kModule, SaveOutcome::Failed, [&] {
    const QString work = AppPaths::workFile();
    const QString before = project.file();
    for (;;) {
      if (!QFileInfo(project.file()).isFile()) project.setFile(work);
      QString target;
      if (sameFile(project.file(), work) || saveAs) {
        QString chosen = prompt().saveFileName(&frame, "Save Project", lastFolder(), kProjectFilter);
        if (chosen.isEmpty()) {
          project.setFile(before);
          return SaveOutcome::Cancelled;
        }
        if (QFileInfo(chosen).suffix().isEmpty()) chosen += ".tri";
        if (!IsPathWritable(chosen)) {
          if (showMessageBox("Unable to save project to this location, do you want to select another loaction?",
                     MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes) {
            saveAs = true;
            continue;
          }
          project.setFile(before);
          return SaveOutcome::Cancelled;
        }
        if (fileExists(chosen) &&
            showMessageBox("Do you want to overwrite this Project?", MessageButtons::YesNo, MessageIcon::Question) != MessageAnswer::Yes) {
          project.setFile(before);
          return SaveOutcome::Cancelled;
        }
        target = chosen;
      } else {
        target = project.file();
        // Another copy of the program, or another program, wrote the file
        // since: replacing it would lose that without a word.
        if (project.fileChangedOnDisk()) {
          const MessageAnswer answer = showMessageBox(ChangedOnDiskQuestion(target), MessageButtons::ReplaceSaveAsCancel,
                                                      MessageIcon::Exclamation);
          if (answer == MessageAnswer::SaveAs) {
            saveAs = true;
            continue;
          }
          if (answer != MessageAnswer::Replace) return SaveOutcome::Cancelled;
        }
      }

      if (!fileExists(work)) {
        qCWarning(logStore).noquote() << "saving the project to" << target << "failed: no working copy" << work;
        showMessageBox("Failed to Save Project to " + target, MessageButtons::OK, MessageIcon::Information);
        return SaveOutcome::Failed;
      }
      if (DesignerWindow* designer = frame.designer()) {
        writeSetting("Label", "DefaultWidth", formatNumber(designer->labelWidth()));
        writeSetting("Label", "DefaultHeight", formatNumber(designer->labelHeight()));
      }
      const QString folder = folderOf(QFileInfo(target).absoluteFilePath());
      if (!folder.isEmpty() && QFileInfo(folder).isDir()) writeSetting("Dir", "Default", folder);

      // The project file names the files below its folder relative to it,
      // so that it finds them wherever the folder is put.
      const QString saved = QFileInfo(target).absoluteFilePath();
      const ProjectWriting writing = WriteProjectFile(project, target, frame.fileSteps(), [&saved](Database& db) {
        renameProjectFiles(db, [&saved](const QString& path) { return nameStoredInProject(path, saved); });
      });
      for (const Failure& failure : writing.failures) showFailure(failure);
      const ProjectWrite written = writing.result;
      if (written != ProjectWrite::Written)
        qCWarning(logStore).noquote() << "saving the project to" << target << "failed:"
                                      << (written == ProjectWrite::AccessDenied ? "no write permission" : "write error");
      switch (written) {
        case ProjectWrite::Written:
          project.setFile(target);
          project.rememberFileOnDisk(writing.written);
          frame.setWindowTitle(target);
          frame.setSaveEnabled(false);
          project.setModified(false);
          RememberUnsavedWork(false);
          return SaveOutcome::Saved;
        case ProjectWrite::AccessDenied:
          if (showMessageBox("Unabel to save to this location, you may not have write permission to this location, do you "
                     "want to select another location?",
                     MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes) {
            saveAs = true;
            continue;
          }
          return SaveOutcome::Failed;
        case ProjectWrite::DiskFull:
          // Said as it is: the disk, not a permission, is the trouble.
          if (showMessageBox(WriteFailureText(ENOSPC, QFileInfo(target).absolutePath()) +
                         " Do you want to select another location?",
                     MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes) {
            saveAs = true;
            continue;
          }
          return SaveOutcome::Failed;
        case ProjectWrite::NoWorkingCopy:
        case ProjectWrite::Failed:
          showMessageBox("Failed to Save Project to " + target, MessageButtons::OK, MessageIcon::Information);
          return SaveOutcome::Failed;
      }
    }
  });
}

}  // namespace

void MainWindow::startNewProject() {
  guarded("startNewProject", kModule, [&] {
    if (project_.modified()) {
      const MessageAnswer answer =
          showMessageBox("Do you Want to Save the Existing Project", MessageButtons::YesNoCancel, MessageIcon::Question);
      if (answer == MessageAnswer::Cancel) return;
      const QString before = project_.file();
      if (answer == MessageAnswer::Yes && SaveProjectTo(*this, false) != SaveOutcome::Saved) {
        if (!project_.database()) openProject(project_, before.isEmpty() ? AppPaths::workFile() : before);
        return;
      }
    }
    runProjectCommand(ProjectCommand::New, false, false, QString());
  });
}

namespace {

// Asks whether the changes of the open project are saved before another
// project replaces it: Yes saves (and the project stays open under its new
// name), No lets them go, Cancel keeps everything. True when the caller may
// go on.
bool keepOrSaveUnsavedWork(MainWindow& frame) {
  Project& project = frame.project();
  const MessageAnswer answer =
      showMessageBox("Do you Want to Save the Existing Project", MessageButtons::YesNoCancel, MessageIcon::Question);
  if (answer == MessageAnswer::Cancel) return false;
  if (answer == MessageAnswer::Yes) {
    const QString before = project.file();
    if (SaveProjectTo(frame, false) != SaveOutcome::Saved) {
      if (!project.database()) openProject(project, before.isEmpty() ? AppPaths::workFile() : before);
      return false;
    }
    openProject(project, project.file());
  }
  return true;
}

}  // namespace

void MainWindow::chooseAndOpenProject() {
  guarded("chooseAndOpenProject", kModule, [&] {
    if (project_.modified() && !keepOrSaveUnsavedWork(*this)) return;
    runProjectCommand(ProjectCommand::Open, false, true, QString());
  });
}

void MainWindow::saveProject() {
  guarded("saveProject", kModule, [&] {
    runProjectCommand(ProjectCommand::Save, false, false, QString());
  });
}

void MainWindow::showOpenedProject(OpenedProject how) {
  guarded("showOpenedProject", kModule, [&] {
    project_.setModified(false);
    // A resumed working copy keeps its mark: its changes are still in no file.
    if (how != OpenedProject::Resumed) RememberUnsavedWork(false);
    switch (how) {
      case OpenedProject::New:
        setCaption("New Project");
        setSaveEnabled(false);
        break;
      case OpenedProject::FromFile:
        setCaption(project_.file());
        setSaveEnabled(false);
        break;
      case OpenedProject::Resumed:
        // Its changes are still in no project file, yet it has no name.
        project_.setModified(true);
        setCaption(QString());
        setSaveEnabled(true);
        break;
    }
    AppendPageLayout(project_.db());
    loadDesigner();
  });
}

void MainWindow::markModified() {
  RememberUnsavedWork(true);
  // Every change shows in the caption, the first one through the project's signal.
  if (project_.modified())
    showModified();
  else
    project_.setModified(true);
}

void MainWindow::showModified() {
  setCaption(sameFile(project_.file(), AppPaths::workFile()) ? QString("New Project *") : project_.file() + " *");
  setSaveEnabled(true);
}

void MainWindow::setSaveEnabled(bool enabled) {
  saveProjectButton_->setEnabled(enabled);
  if (designer_) designer_->setSaveEnabled(enabled);
}

void MainWindow::setCaption(const QString& caption) { setWindowTitle(caption); }

void MainWindow::loadDesigner() {
  unloadDesigner();
  showOutcome(SetUnits(project_.db(), view_));
  if (designerFactory_) designer_ = designerFactory_(*this);
  if (!designer_) return;
  connectDesigner();
  designer_->relayout();
  designer_->createSelectionHandles();
  designer_->resetDesigner();
  // No events run while the designer is made: a close or a command let in
  // here would find it half made.
  if (QWidget* w = designer_->widget()) {
    documentArea_->layout()->addWidget(w);
    w->show();
  }
  designer_->setSaveEnabled(saveProjectButton_->isEnabled());
}

void MainWindow::unloadDesigner() {
  if (designer_ && designer_->widget() && documentArea_) {
    designer_->widget()->hide();
    documentArea_->layout()->removeWidget(designer_->widget());
  }
  designer_.reset();
}

void MainWindow::installDesigner(std::unique_ptr<DesignerWindow> designer) {
  unloadDesigner();
  designer_ = std::move(designer);
  if (designer_) connectDesigner();
}

void MainWindow::closeOtherWindows() {
  guarded("closeOtherWindows", kModule, [&] {
    // Windows opened after the main window close, newest first; the gallery
    // goes with them. A window is hidden as it closes, so no events need to
    // run in between (which would let in input while the project changes).
    for (int pass = 0; pass < 15; ++pass) {
      QWidget* newest = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->isWindow()) newest = w;
      if (!newest) break;
      newest->close();
    }
    delete gallery_;
    gallery_ = nullptr;
  });
}

}  // namespace lorvane
