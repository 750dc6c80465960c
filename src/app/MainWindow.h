#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "base/ViewSettings.h"
#include "output/PreviewMode.h"
#include "output/PrintCommand.h"
#include "output/PrinterMetrics.h"
#include "output/ScanToPrint.h"
#include "store/ItemKind.h"
#include "store/ProjectFiles.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace lorvane {

class DesignerWindow;
class NewLabelGallery;
class Project;

// What Save asks before it replaces a project file that changed on disk
// since the project was opened from it or saved to it.
QString ChangedOnDiskQuestion(const QString& file);

// The main window: three toolbars across the top (project, print preview,
// designer), the zoom box and the item selector, and the designer as its one
// document window. It also runs the project commands (new, open, save,
// resume) and keeps its caption in step with the project.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `projectFile` is the project named on the command line (empty for
  // none); `keepWorkingCopy` ("-X") keeps working on the existing working
  // copy, so New Project only changes its label stock.
  // `project` is the open project the window works on; it outlives the window.
  explicit MainWindow(Project& project, const QString& projectFile = QString(), bool keepWorkingCopy = false,
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // Makes the designer window for a freshly opened project. Handed over by
  // the program's start right after the window is made; without one the
  // document area stays empty.
  using DesignerFactory = std::function<std::unique_ptr<DesignerWindow>(MainWindow&)>;
  void setDesignerFactory(DesignerFactory factory) { designerFactory_ = std::move(factory); }

  // Opens the project of the command line, else resumes the working copy,
  // else asks for a new label.
  void openStartupProject();
  void updateProjectButtons();
  void placeRightAlignedControls();
  void shutDown();

  // Zoom.
  void applyZoom();
  void handleZoomBoxKey(int keyCode);
  void selectZoomText();
  void zoomIn();
  void zoomOut();
  void zoomToActualSize();
  long lastZoom() const { return lastZoom_; }
  // The zoom and display unit the designer, its dialogs and the preview
  // show the label in; kept from one project to the next.
  ViewSettings& viewSettings() { return view_; }

  // Item selector and the insert buttons.
  void selectChosenItem();
  // The Add buttons: a new item of the kind on the label.
  void insertItem(ItemKind kind);
  // The selector is a sorted list led by a blank entry; the designer refills
  // it whenever it rebuilds the label.
  void clearItemSelector();
  void addItemSelectorEntry(const QString& text, long itemIndex);

  // Project commands: a new project from the gallery, a project file opened
  // (chosen by the user when browseForFile, else filePath), the project
  // saved (always asking for the file when saveAs), or the last run's
  // working copy resumed.
  enum class ProjectCommand { New, Open, Save, Resume };
  void runProjectCommand(ProjectCommand command, bool saveAs, bool browseForFile, const QString& filePath);
  void startNewProject();
  void chooseAndOpenProject();
  void saveProject();
  // How the project now open came to be: it sets the caption and the Save button.
  enum class OpenedProject { FromFile, New, Resumed };
  void showOpenedProject(OpenedProject how);
  // Closes every window opened after the main window.
  void closeOtherWindows();
  // Marks the project modified: caption with " *", Save enabled.
  void markModified();
  void setSaveEnabled(bool enabled);

  // Preview toolbar: the page box and the toolbar's own keys.
  void handlePageBoxKey(int keyCode);
  void selectPageBoxOnFocus();
  void selectPageBoxOnClick();
  void handlePreviewToolbarKey(int keyCode);
  // Preview mode, and printing on a scan from the designer's keys.
  PreviewMode& previewMode() { return mode_; }
  ScanToPrint& scanToPrint() { return scan_; }
  // Makes the print job of each copy Print and a scan send; the
  // application's printer when empty. Tests hand in their own.
  void setPrintJobFactory(PrintJobFactory factory) { printJobFactory_ = std::move(factory); }
  // The printers Print, a scan and Save as Image use: the window's own, kept
  // for the session, until a test hands in its own (nullptr: the own again).
  PrinterSystem& printers() { return printers_ ? *printers_ : ownPrinters_; }
  void setPrinters(PrinterSystem* printers) { printers_ = printers; }
  // How project files are copied and replaced; the system's own steps until
  // a test hands in failing ones.
  void setFileSteps(ProjectFileSteps steps) { fileSteps_ = std::move(steps); }
  const ProjectFileSteps& fileSteps() const { return fileSteps_; }

  // Puts a designer window into the document area (replacing any other).
  void installDesigner(std::unique_ptr<DesignerWindow> designer);

  bool keepWorkingCopy() const { return keepWorkingCopy_; }
  Project& project() const { return project_; }
  DesignerWindow* designer() const { return designer_.get(); }

  // Controls, for the commands that later parts attach and for tests.
  QComboBox* zoomBox() const { return zoomBox_; }
  QComboBox* itemSelector() const { return itemSelector_; }
  QAbstractButton* newProjectButton() const { return newProjectButton_; }
  QAbstractButton* openProjectButton() const { return openProjectButton_; }
  QAbstractButton* saveProjectButton() const { return saveProjectButton_; }
  QAbstractButton* refreshButton() const { return refreshButton_; }
  QAbstractButton* zoomInButton() const { return zoomInButton_; }
  QAbstractButton* zoomOutButton() const { return zoomOutButton_; }
  QAbstractButton* actualSizeButton() const { return actualSizeButton_; }
  // The item kind's Insert button on the designer's toolbar; null for a kind
  // without one.
  QAbstractButton* insertButton(ItemKind kind) const;
  QAbstractButton* addPictureButton() const { return insertButton(ItemKind::Picture); }
  QAbstractButton* addTextButton() const { return insertButton(ItemKind::Text); }
  QAbstractButton* addBarcodeButton() const { return insertButton(ItemKind::Barcode); }
  QAbstractButton* printPreviewButton() const { return printPreviewButton_; }
  QAbstractButton* saveAsImageButton() const { return saveAsImageButton_; }
  QAbstractButton* printButton() const { return printButton_; }
  QAbstractButton* pageSetupButton() const { return pageSetupButton_; }
  QAbstractButton* closePreviewButton() const { return closePreviewButton_; }
  QAbstractButton* firstPageButton() const { return firstPageButton_; }
  QAbstractButton* previousPageButton() const { return previousPageButton_; }
  QAbstractButton* nextPageButton() const { return nextPageButton_; }
  QAbstractButton* lastPageButton() const { return lastPageButton_; }
  QAbstractButton* customPrintingButton() const { return customPrintingButton_; }
  QLabel* scanBufferLabel() const { return scanBufferLabel_; }
  QLineEdit* pageBox() const { return pageBox_; }
  QLabel* pageCountLabel() const { return pageCountLabel_; }
  QWidget* projectToolbar() const { return projectToolbar_; }
  QWidget* printPreviewToolbar() const { return printPreviewToolbar_; }
  QWidget* designToolbar() const { return designToolbar_; }
  // The print preview's pop-up menu of label manipulations; empty until the
  // preview fills it.
  QMenu* labelActionsMenu() const { return labelActionsMenu_; }
  // Where the designer (or the print preview) shows itself.
  QWidget* documentArea() const { return documentArea_; }
  // The print preview's scrolled place in the document area, shown in
  // preview mode.
  QScrollArea* previewArea() const { return previewArea_; }

 protected:
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildMenus();
  // The three toolbar strips, stacked in `column`, and the controls on them.
  void makeToolbarStrips(QWidget* central, QVBoxLayout* column);
  void buildToolbars();
  void setCaption(const QString& caption);
  // Caption with " *" and Save enabled, while the project holds changes.
  void showModified();
  void unloadDesigner();
  void loadDesigner();
  // Preview mode, printing, Save as Image and the scan buffer.
  void buildOutputCommands();
  void connectDesigner();
  void setScanBuffer(const QString& text);

  Project& project_;
  QString commandLine_;  // the project file named on the command line
  bool keepWorkingCopy_ = false;
  DesignerFactory designerFactory_;
  PrintJobFactory printJobFactory_;
  QtPrinterSystem ownPrinters_;
  PrinterSystem* printers_ = nullptr;
  ProjectFileSteps fileSteps_;
  long lastZoom_ = 0;
  std::unique_ptr<DesignerWindow> designer_;
  // The New Label gallery; kept after a Cancel so it shows again as it was.
  NewLabelGallery* gallery_ = nullptr;

  QWidget* projectToolbar_ = nullptr;
  QWidget* printPreviewToolbar_ = nullptr;
  QWidget* designToolbar_ = nullptr;
  QWidget* documentArea_ = nullptr;

  QAbstractButton* newProjectButton_ = nullptr;
  QAbstractButton* openProjectButton_ = nullptr;
  QAbstractButton* saveProjectButton_ = nullptr;
  QAbstractButton* refreshButton_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QAbstractButton* zoomOutButton_ = nullptr;
  QAbstractButton* zoomInButton_ = nullptr;
  QAbstractButton* actualSizeButton_ = nullptr;

  QAbstractButton* printButton_ = nullptr;
  QAbstractButton* pageSetupButton_ = nullptr;
  QAbstractButton* firstPageButton_ = nullptr;
  QAbstractButton* previousPageButton_ = nullptr;
  QAbstractButton* nextPageButton_ = nullptr;
  QAbstractButton* lastPageButton_ = nullptr;
  QLineEdit* pageBox_ = nullptr;
  QLabel* pageCountLabel_ = nullptr;
  QAbstractButton* customPrintingButton_ = nullptr;
  QAbstractButton* closePreviewButton_ = nullptr;

  std::map<ItemKind, QAbstractButton*> insertButtons_;
  QAbstractButton* printPreviewButton_ = nullptr;
  QAbstractButton* saveAsImageButton_ = nullptr;
  QComboBox* itemSelector_ = nullptr;
  QLabel* scanBufferLabel_ = nullptr;
  QMenu* labelActionsMenu_ = nullptr;
  QScrollArea* previewArea_ = nullptr;
  QWidget* previewHost_ = nullptr;

  ViewSettings view_;
  // Declared last: the preview window goes before the controls it uses.
  PreviewMode mode_{project_, view_};
  ScanToPrint scan_{mode_};
};

}  // namespace lorvane
