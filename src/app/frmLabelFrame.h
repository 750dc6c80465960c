#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "output/PreviewMode.h"
#include "output/ScanToPrint.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QWidget;

namespace lorvane {

class DesignerWindow;
class NewLabelGallery;

// The main window: three toolbars across the top (project, print preview,
// designer), the zoom box and the item selector, and the designer as its one
// document window. It also runs the project commands (new, open, save,
// resume) and keeps its caption in step with the project.
class frmLabelFrame : public QMainWindow {
  Q_OBJECT
 public:
  // `commandLine` is the program's arguments joined by blanks; "-X" (in any
  // letter case) keeps working on the existing working copy.
  explicit frmLabelFrame(const QString& commandLine = QString(), QWidget* parent = nullptr);
  ~frmLabelFrame() override;

  // Makes the designer window for a freshly opened project. Installed by the
  // program's start; without one the document area stays empty.
  using DesignerFactory = std::function<std::unique_ptr<DesignerWindow>(frmLabelFrame&)>;
  static void setDesignerFactory(DesignerFactory factory);

  // Opens the project of the command line, else resumes the working copy,
  // else asks for a new label.
  void MDIForm_Load();
  void MDIForm_Activate();
  void MDIForm_Resize();
  void MDIForm_QueryUnload();

  // Zoom.
  void cmbZoom_Click();
  void cmbZoom_KeyDown(int keyCode);
  void cmbZoom_GotFocus();
  void cmdZoomIn_Click();
  void cmdZoomOut_Click();
  void cmdActualSize_Click();
  long lastZoom() const { return m_lLastZoom; }

  // Item selector and the insert buttons.
  void cmbComponent_Click();
  void cmdInsertBarcode_Click();
  void cmdInsertText_Click();
  void cmdInsertPicture_Click();
  // The selector is a sorted list led by a blank entry; the designer refills
  // it whenever it rebuilds the label.
  void ClearComponentList();
  void AddComponentEntry(const QString& text, long itemIndex);

  // Project commands. iButtonIndex: 1 new, 2 open, 3 save, 10 resume.
  void ButtonClick(int iButtonIndex, bool bSaveAs, bool bBrowseForFile, const QString& sFileName);
  void cmdNewDocument_Click();
  void cmdOpenDocument_Click();
  void cmdSaveDocument_Click();
  // mode: 0 opened from a file, 1 new, 10 resumed.
  void ShowProject(int mode);
  // Closes every window opened after the main window.
  void UnloadAllForms();
  // Marks the project modified: caption with " *", Save enabled.
  void SetSaveButton();
  void setSaveEnabled(bool enabled);

  // Preview toolbar: the page box and the toolbar's own keys.
  void txtXOf_KeyDown(int keyCode);
  void txtXOf_GotFocus();
  void txtXOf_MouseUp();
  void PicToolbarPrintPreview_KeyDown(int keyCode);
  // Preview mode, and printing on a scan from the designer's keys.
  PreviewMode& previewMode() { return mode_; }
  ScanToPrint& scanToPrint() { return scan_; }

  // Puts a designer window into the document area (replacing any other).
  void installDesigner(std::unique_ptr<DesignerWindow> designer);

  bool keepWorkingCopy() const { return keepWorkingCopy_; }
  DesignerWindow* designer() const { return designer_.get(); }

  // Controls, for the commands that later parts attach and for tests.
  QComboBox* cmbZoom() const { return cmbZoom_; }
  QComboBox* cmbComponent() const { return cmbComponent_; }
  QAbstractButton* cmdNewDocument() const { return cmdNewDocument_; }
  QAbstractButton* cmdOpenDocument() const { return cmdOpenDocument_; }
  QAbstractButton* cmdSaveDocument() const { return cmdSaveDocument_; }
  QAbstractButton* cmdRefresh() const { return cmdRefresh_; }
  QAbstractButton* cmdZoomIn() const { return cmdZoomIn_; }
  QAbstractButton* cmdZoomOut() const { return cmdZoomOut_; }
  QAbstractButton* cmdActualSize() const { return cmdActualSize_; }
  QAbstractButton* cmdInsertPicture() const { return cmdInsertPicture_; }
  QAbstractButton* cmdInsertText() const { return cmdInsertText_; }
  QAbstractButton* cmdInsertBarcode() const { return cmdInsertBarcode_; }
  QAbstractButton* cmdPrintPreview() const { return cmdPrintPreview_; }
  QAbstractButton* cmdSaveAsImage() const { return cmdSaveAsImage_; }
  QAbstractButton* cmdPrint() const { return cmdPrint_; }
  QAbstractButton* cmdPageLayout() const { return cmdPageLayout_; }
  QAbstractButton* cmdClose() const { return cmdClose_; }
  QAbstractButton* cmdFirstPage() const { return cmdFirstPage_; }
  QAbstractButton* cmdPrevPage() const { return cmdPrevPage_; }
  QAbstractButton* cmdNextPage() const { return cmdNextPage_; }
  QAbstractButton* cmdLastPage() const { return cmdLastPage_; }
  QAbstractButton* cmdCustomPrinting() const { return cmdCustomPrinting_; }
  QLabel* lblBuffer() const { return lblBuffer_; }
  QLineEdit* txtXOf() const { return txtXOf_; }
  QLabel* lblOfX() const { return lblOfX_; }
  QWidget* picMainToolbar() const { return picMainToolbar_; }
  QWidget* picToolbarPrintPreview() const { return picToolbarPrintPreview_; }
  QWidget* picToolbarLayout() const { return picToolbarLayout_; }
  // The print preview's pop-up menu of label manipulations; empty until the
  // preview fills it.
  QMenu* mnuLabelManipulation() const { return mnuLabelManipulation_; }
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
  void buildMainToolbar();
  void buildPreviewToolbar();
  void buildLayoutToolbar();
  void setCaption(const QString& caption);
  void unloadDesigner();
  void loadDesigner();
  // Preview mode, printing, Save as Image and the scan buffer.
  void buildOutputCommands();
  void connectDesigner();
  void setScanBuffer(const QString& text);
  static DesignerFactory& designerFactory();

  QString commandLine_;
  bool keepWorkingCopy_ = false;
  long m_lLastZoom = 0;
  std::unique_ptr<DesignerWindow> designer_;
  // The New Label gallery; kept after a Cancel so it shows again as it was.
  NewLabelGallery* gallery_ = nullptr;

  QWidget* picMainToolbar_ = nullptr;
  QWidget* picToolbarPrintPreview_ = nullptr;
  QWidget* picToolbarLayout_ = nullptr;
  QWidget* documentArea_ = nullptr;

  QAbstractButton* cmdNewDocument_ = nullptr;
  QAbstractButton* cmdOpenDocument_ = nullptr;
  QAbstractButton* cmdSaveDocument_ = nullptr;
  QAbstractButton* cmdRefresh_ = nullptr;
  QComboBox* cmbZoom_ = nullptr;
  QAbstractButton* cmdZoomOut_ = nullptr;
  QAbstractButton* cmdZoomIn_ = nullptr;
  QAbstractButton* cmdActualSize_ = nullptr;

  QAbstractButton* cmdPrint_ = nullptr;
  QAbstractButton* cmdPageLayout_ = nullptr;
  QAbstractButton* cmdFirstPage_ = nullptr;
  QAbstractButton* cmdPrevPage_ = nullptr;
  QAbstractButton* cmdNextPage_ = nullptr;
  QAbstractButton* cmdLastPage_ = nullptr;
  QLineEdit* txtXOf_ = nullptr;
  QLabel* lblOfX_ = nullptr;
  QAbstractButton* cmdCustomPrinting_ = nullptr;
  QAbstractButton* cmdClose_ = nullptr;

  QAbstractButton* cmdInsertPicture_ = nullptr;
  QAbstractButton* cmdInsertText_ = nullptr;
  QAbstractButton* cmdInsertBarcode_ = nullptr;
  QAbstractButton* cmdPrintPreview_ = nullptr;
  QAbstractButton* cmdSaveAsImage_ = nullptr;
  QComboBox* cmbComponent_ = nullptr;
  QLabel* lblBuffer_ = nullptr;
  QMenu* mnuLabelManipulation_ = nullptr;
  QScrollArea* previewArea_ = nullptr;
  QWidget* previewHost_ = nullptr;

  // Declared last: the preview window goes before the controls it uses.
  PreviewMode mode_;
  ScanToPrint scan_{mode_};
};

}  // namespace lorvane
