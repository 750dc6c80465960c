#include "app/LabelDesignerWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMenuBar>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "datasource/DataSourceDialog.h"
#include "designer/LabelDesigner.h"
#include "dialogs/BarcodePropertiesDialog.h"
#include "dialogs/LabelPropertiesDialog.h"
#include "dialogs/PicturePropertiesDialog.h"
#include "dialogs/TextPropertiesDialog.h"
#include "pagesetup/PageSetupDialog.h"
#include "platform/Twips.h"
#include "app/DesignerWindow.h"
#include "app/MainWindow.h"
#include "web/LaunchURL.h"
#include "web/WebAddress.h"
#include "web/AboutDialog.h"

namespace lorvane {

namespace {

// The designer as the main window's document, and the main window as the
// designer's host.
class LabelDesignerWindow : public DesignerWindow, public DesignerFrame {
 public:
  explicit LabelDesignerWindow(MainWindow& frame) : frame_(frame) {
    designer_ = new LabelDesigner(this);
    // The designer's menus stand in the main window's bar while it is shown.
    frame_.menuBar()->clear();
    for (QMenu* menu : designer_->menus()) frame_.menuBar()->addMenu(menu);
  }
  ~LabelDesignerWindow() override { delete designer_; }

  // DesignerWindow
  QWidget* widget() override { return designer_; }
  void InsertObject(const QString& itemType) override { designer_->InsertObject(itemType); }
  void HighlightSelectedComponent(const QString& itemName, long index, bool gainsFocus) override {
    designer_->HighlightSelectedComponent(itemName, index, gainsFocus);
  }
  void SetObjectToResizeToNothing() override { designer_->SetObjectToResizeToNothing(); }
  void HideHighlight() override { designer_->HideHighlight(); }
  void LinesVisible(bool visible) override { designer_->LinesVisible(visible); }
  void LoadLayout() override { designer_->LoadLayout(); }
  void SetSelectedItemsFocus() override { designer_->SetSelectedItemsFocus(); }
  void ResizeFormLayout() override { designer_->ResizeFormLayout(); }
  void CreateChoosePictureBoxesX() override { designer_->CreateChoosePictureBoxesX(); }
  void InitializeForm() override { designer_->InitializeForm(); }
  double LabelWidth() const override { return designer_->labelSurface()->realWidth(); }
  double LabelHeight() const override { return designer_->labelSurface()->realHeight(); }
  void setSaveEnabled(bool enabled) override { designer_->setSaveEnabled(enabled); }
  bool sizeBoxHasFocus() const override {
    const QWidget* w = QApplication::focusWidget();
    return w && (w == designer_->widthEdit() || w == designer_->heightEdit() || w == designer_->xPositionBox() ||
                  w == designer_->yPositionBox());
  }
  void saveTempPictures() override { designer_->saveTempPictures(); }
  void setKeyPreview(std::function<void(int keyAscii)> handler) override {
    if (!handler) {
      designer_->keyInterceptor = nullptr;
      return;
    }
    designer_->keyInterceptor = [handler = std::move(handler)](const QString& key) {
      for (const QChar c : key) handler(c.unicode());
      return false;  // the control with the focus still gets the key
    };
  }

  // DesignerFrame
  QComboBox* itemSelector() override { return frame_.itemSelector(); }
  void clearItemSelector() override { frame_.clearItemSelector(); }
  void addItemSelectorEntry(const QString& text, long itemIndex) override { frame_.addItemSelectorEntry(text, itemIndex); }
  void setOutputCommandsEnabled(bool enabled) override {
    frame_.printPreviewButton()->setEnabled(enabled);
    frame_.saveAsImageButton()->setEnabled(enabled);
  }
  void markModified() override { frame_.markModified(); }
  double chromeHeight() override {
    return frame_.documentArea()->mapToGlobal(QPoint(0, 0)).y() * TwipsPerPixelY(frame_);
  }
  double documentLeft() override {
    return frame_.documentArea()->mapToGlobal(QPoint(0, 0)).x() * TwipsPerPixelX(frame_);
  }
  void startNewProject() override { frame_.startNewProject(); }
  void openProjectFile() override { frame_.chooseAndOpenProject(); }
  void saveProjectFile() override { frame_.saveProject(); }
  void saveProjectAs() override { frame_.runProjectCommand(MainWindow::ProjectCommand::Save, true, false, QString()); }
  void showPrintPreview() override { frame_.printPreviewButton()->click(); }

 private:
  MainWindow& frame_;
  LabelDesigner* designer_ = nullptr;
};

std::unique_ptr<QDialog> makeDesignerDialog(const QString& name, QWidget* parent) {
  if (name == QLatin1String("PageSetupDialog")) {
    return std::make_unique<PageSetupDialog>(parent);
  }
  if (name == QLatin1String("AboutDialog")) return std::make_unique<AboutDialog>(parent);
  if (name == QLatin1String("DataSourceDialog")) return std::make_unique<DataSourceDialog>(parent);
  // The property dialogs edit the designer's preview copies; the label
  // dialog writes the label and its outline and records through the designer.
  if (auto* designer = dynamic_cast<LabelDesigner*>(parent)) {
    if (name == QLatin1String("BarcodePropertiesDialog") && designer->barcodePreview())
      return std::make_unique<BarcodePropertiesDialog>(*designer->barcodePreview(), parent);
    if (name == QLatin1String("TextPropertiesDialog") && designer->textPreview())
      return std::make_unique<TextPropertiesDialog>(*designer->textPreview(), parent);
    if (name == QLatin1String("PicturePropertiesDialog") && designer->picturePreview())
      return std::make_unique<PicturePropertiesDialog>(*designer->picturePreview(), parent);
    if (name == QLatin1String("LabelPropertiesDialog") && designer->labelSurface()) {
      auto target = std::make_unique<LabelControls<LabelSurface, LabelOutline>>(
          *designer->labelSurface(), designer->labelOutline(),
          [designer](LabelSurface& label, int lockState, const QString& description) {
            designer->UpdateObject(&label, lockState, description);
          });
      return std::make_unique<LabelPropertiesDialog>(std::move(target), parent);
    }
  }
  return nullptr;
}

}  // namespace

void InstallLabelDesigner() {
  MainWindow::setDesignerFactory(
      [](MainWindow& frame) -> std::unique_ptr<DesignerWindow> { return std::make_unique<LabelDesignerWindow>(frame); });
  DesignerDialogHooks& hooks = designerDialogHooks();
  hooks.create = makeDesignerDialog;
  hooks.openTutorialPage = [] { LaunchURLInNewWindow(WebServerAddress() + QStringLiteral("/tutorial/")); };
  // Nothing is asked or saved: the working copy already holds every edit.
  hooks.exitNow = [] { QCoreApplication::exit(0); };
}

}  // namespace lorvane
