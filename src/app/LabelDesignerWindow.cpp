#include "app/LabelDesignerWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "sourcewindows/DataSourceDialog.h"
#include "datasource/engine/FieldLookup.h"
#include "designer/LabelDesigner.h"
#include "dialogs/ItemDialogs.h"
#include "dialogs/LabelPropertiesDialog.h"
#include "dialogs/PropertyDialog.h"
#include "pagesetup/PageSetupDialog.h"
#include "store/EditHistory.h"
#include "store/Project.h"
#include "platform/Twips.h"
#include "app/DesignerWindow.h"
#include "app/MainWindow.h"
#include "web/LaunchURL.h"
#include "web/WebAddress.h"
#include "web/AboutDialog.h"
#include "web/HelpIcon.h"

namespace lorvane {

namespace {

std::unique_ptr<QDialog> makeDesignerDialog(Project& project, DesignerDialog which, QWidget* parent,
                                           const ViewSettings& view);

// What the designer's item controls are made with: the barcode's "?" is the
// help icon, opening the help window with the barcode's reason.
ItemControlServices itemControlServices() {
  ItemControlServices services;
  services.helpIcon = [](QWidget* parent) {
    auto* icon = new HelpIcon(parent);
    return HelpIconParts{icon, [icon = QPointer<HelpIcon>(icon)](const QString& text) {
                           if (icon) icon->setInfo(text);
                         }};
  };
  return services;
}

// The designer as the main window's document, and the main window as the
// designer's host.
class LabelDesignerWindow : public DesignerWindow, public DesignerFrame {
 public:
  explicit LabelDesignerWindow(MainWindow& frame) : frame_(frame), history_(frame.project()) {
    designer_ = new LabelDesigner(history_, frame_.viewSettings(), this, itemControlServices());
    // Items show field references as the imported rows fill them.
    designer_->fieldValues = [this](const QString& text) {
      return lookupFirstRowValue(frame_.project().database(), text);
    };
    DesignerDialogHooks& dialogs = designer_->dialogs;
    dialogs.create = [this](DesignerDialog which, QWidget* parent) {
      std::unique_ptr<QDialog> dialog = makeDesignerDialog(frame_.project(), which, parent, frame_.viewSettings());
      // A changed sheet layout marks the project modified.
      if (auto* pageSetup = qobject_cast<PageSetupDialog*>(dialog.get()))
        QObject::connect(pageSetup, &PageSetupDialog::layoutChanged, pageSetup, [this] { frame_.markModified(); });
      // So does a new data source, or rows imported again.
      if (auto* connection = qobject_cast<DataSourceDialog*>(dialog.get()))
        QObject::connect(connection, &DataSourceDialog::projectChanged, connection, [this] { frame_.markModified(); });
      // The property dialogs read the open project's fonts, fixed texts and data source.
      if (auto* properties = qobject_cast<PropertyDialog*>(dialog.get())) {
        PropertyDialogServices services = properties->services();
        services.project = &frame_.project();
        services.markProjectChanged = [this] { frame_.markModified(); };
        properties->setServices(std::move(services));
      }
      return dialog;
    };
    dialogs.openTutorialPage = [] { LaunchURLInNewWindow(WebServerAddress() + QStringLiteral("/tutorial/")); };
    // Nothing is asked or saved: the working copy already holds every edit.
    dialogs.exitNow = [] { QCoreApplication::exit(0); };
    // The designer's menus stand in the main window's bar while it is shown.
    frame_.menuBar()->clear();
    for (QMenu* menu : designer_->menus()) frame_.menuBar()->addMenu(menu);
  }
  ~LabelDesignerWindow() override {
    // The command that replaces the designer may come from its own menus
    // (File > Open, File > New), whose mouse handling is not over until the
    // command is: the menus, with their entries, go once it is.
    for (QMenu* menu : designer_->menus()) {
      menu->setParent(nullptr, menu->windowFlags());
      menu->deleteLater();
    }
    delete designer_;
  }

  // DesignerWindow
  QWidget* widget() override { return designer_; }
  void insertItem(ItemKind kind) override { designer_->insertItem(kind); }
  void selectFromItemSelector(const QString& itemName, long index, bool gainsFocus) override {
    designer_->selectFromItemSelector(itemName, index, gainsFocus);
  }
  void clearSelection() override { designer_->clearSelection(); }
  void hideSelectionHandles() override { designer_->hideSelectionHandles(); }
  void showDimensionLines(bool visible) override { designer_->showDimensionLines(visible); }
  void reloadItems() override { designer_->reloadItems(); }
  void showSelectionDetails() override { designer_->showSelectionDetails(); }
  void relayout() override { designer_->relayout(); }
  void createSelectionHandles() override { designer_->createSelectionHandles(); }
  void resetDesigner() override { designer_->resetDesigner(); }
  double labelWidth() const override { return designer_->labelSurface()->realWidth(); }
  double labelHeight() const override { return designer_->labelSurface()->realHeight(); }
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
  QPointF documentOrigin() override {
    const QPoint origin = frame_.documentArea()->mapToGlobal(QPoint(0, 0));
    return {origin.x() * TwipsPerPixelX(frame_), origin.y() * TwipsPerPixelY(frame_)};
  }
  void runFileCommand(FileCommand command) override {
    switch (command) {
      case FileCommand::NewProject: frame_.startNewProject(); break;
      case FileCommand::OpenProject: frame_.chooseAndOpenProject(); break;
      case FileCommand::SaveProject: frame_.saveProject(); break;
      case FileCommand::SaveProjectAs: frame_.runProjectCommand(MainWindow::ProjectCommand::Save, true, false, QString()); break;
      case FileCommand::PrintPreview: frame_.printPreviewButton()->click(); break;
    }
  }

 private:
  MainWindow& frame_;
  // The label's edit history, which the designer follows; it outlives it.
  EditHistory history_;
  LabelDesigner* designer_ = nullptr;
};

std::unique_ptr<QDialog> makeDesignerDialog(Project& project, DesignerDialog which, QWidget* parent,
                                           const ViewSettings& view) {
  switch (which) {
    case DesignerDialog::PageSetup: return std::make_unique<PageSetupDialog>(project, view, parent);
    case DesignerDialog::About: return std::make_unique<AboutDialog>(parent);
    case DesignerDialog::DataSource: return std::make_unique<DataSourceDialog>(project.database(), parent);
    case DesignerDialog::ItemProperties:
    case DesignerDialog::LabelProperties: break;
  }
  // The property dialogs edit the designer's preview copies; the label
  // dialog writes the label and its outline and records through the designer.
  if (auto* designer = dynamic_cast<LabelDesigner*>(parent)) {
    if (which == DesignerDialog::ItemProperties) {
      const std::optional<ItemKind> kind = LabelDesigner::kindOf(designer->selection().current());
      ItemWidget* preview = kind ? designer->itemPreview(*kind) : nullptr;
      return preview ? makeItemPropertiesDialog(*preview, parent) : nullptr;
    }
    if (which == DesignerDialog::LabelProperties && designer->labelSurface()) {
      auto target = std::make_unique<LabelControls<LabelSurface, LabelOutline>>(
          *designer->labelSurface(), designer->labelOutline(),
          [designer](LabelSurface& label, int lockState, const QString& description) {
            designer->recordItemChange(&label, lockState, description);
          });
      PropertyDialogServices services;
      services.project = &project;
      return std::make_unique<LabelPropertiesDialog>(std::move(target), parent, std::move(services));
    }
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<DesignerWindow> makeLabelDesigner(MainWindow& frame) {
  return std::make_unique<LabelDesignerWindow>(frame);
}

void InstallLabelDesigner(MainWindow& frame) { frame.setDesignerFactory(makeLabelDesigner); }

}  // namespace lorvane
