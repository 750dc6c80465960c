// The main window's side of label output: preview mode on the preview
// toolbar, printing, Save as Image and the key buffer of printing on a scan.

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "output/SheetPreview.h"
#include "app/DesignerWindow.h"
#include "app/MainWindow.h"
#include "store/Project.h"
#include "base/ErrorReporter.h"
#include "sourcewindows/DataSourceDialog.h"
#include "datasource/engine/Refresh.h"

namespace lorvane {

namespace {

constexpr const char* kModule = "MainWindow";

// Holds the print preview inside the scroll area and takes the size the
// preview gives itself, so the whole sheet can be scrolled to.
class PreviewHost : public QWidget {
 public:
  explicit PreviewHost(QWidget* parent) : QWidget(parent) { setObjectName("previewHost"); }

 protected:
  void childEvent(QChildEvent* e) override {
    if (e->added() && e->child()->isWidgetType()) e->child()->installEventFilter(this);
    QWidget::childEvent(e);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Resize && watched->parent() == this)
      resize(static_cast<QWidget*>(watched)->size());
    return QWidget::eventFilter(watched, e);
  }
};

// Keys and clicks of the page box and of the preview toolbar. It knows the
// two by the pointers it was given: the window's children are destroyed
// after the window's own part, and their last events still pass here.
class PreviewToolbarInput : public QObject {
 public:
  PreviewToolbarInput(MainWindow& frame)
      : QObject(&frame), frame_(frame), pageBox_(frame.pageBox()), toolbar_(frame.printPreviewToolbar()) {
    pageBox_->installEventFilter(this);
    toolbar_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == pageBox_) {
      switch (e->type()) {
        case QEvent::KeyPress: {
          const int key = static_cast<QKeyEvent*>(e)->key();
          if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            frame_.handlePageBoxKey(Qt::Key_Return);
            return true;
          }
          break;
        }
        case QEvent::FocusIn:
          // After the click that gave the focus has placed the cursor.
          QTimer::singleShot(0, &frame_, [frame = &frame_] { frame->selectPageBoxOnFocus(); });
          break;
        case QEvent::MouseButtonRelease:
          QTimer::singleShot(0, &frame_, [frame = &frame_] { frame->selectPageBoxOnClick(); });
          break;
        default: break;
      }
    } else if (watched == toolbar_ && e->type() == QEvent::KeyPress) {
      // Keys the toolbar's controls leave alone (Esc among them) end here.
      frame_.handlePreviewToolbarKey(static_cast<QKeyEvent*>(e)->key());
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  MainWindow& frame_;
  QObject* pageBox_;
  QObject* toolbar_;
};

}  // namespace

void MainWindow::buildOutputCommands() {
  // The preview shares the document area with the designer; only one of
  // them shows at a time.
  previewArea_ = new QScrollArea(documentArea_);
  previewArea_->setObjectName("previewArea");
  previewArea_->setWidgetResizable(false);
  previewHost_ = new PreviewHost(previewArea_);
  previewArea_->setWidget(previewHost_);
  documentArea_->layout()->addWidget(previewArea_);
  previewArea_->hide();
  printPreviewToolbar_->setFocusPolicy(Qt::ClickFocus);

  PreviewModeHooks& h = mode_.hooks();
  h.setScanBuffer = [this](const QString& text) { setScanBuffer(text); };
  h.saveTempPictures = [this] {
    if (designer_) designer_->saveTempPictures();
  };
  h.loadLayout = [this] {
    if (designer_) designer_->reloadItems();
  };
  h.showDesigner = [this](bool show) {
    // A designer not yet placed in the document area stays where it is.
    if (designer_ && designer_->widget() && designer_->widget()->parentWidget()) designer_->widget()->setVisible(show);
    previewArea_->setVisible(!show);
  };
  h.showDesignToolbars = [this](bool show) {
    projectToolbar_->setVisible(show);
    designToolbar_->setVisible(show);
  };
  h.showPreviewToolbar = [this](bool show) { printPreviewToolbar_->setVisible(show); };
  // The bar holds File, Edit, Tools and Help, the designer's while it is in.
  h.showMenus = [this](bool show) {
    for (QAction* menu : menuBar()->actions()) menu->setVisible(show);
  };
  h.documentArea = [this] { return previewHost_; };
  h.setNavigator = [this](const PageNavigator& n) {
    pageBox_->setText(n.pageText);
    pageCountLabel_->setText(n.ofCaption);
    pageCountLabel_->setProperty("Tag", n.ofTag);
    pageCountLabel_->adjustSize();
    firstPageButton_->setEnabled(n.firstPrevEnabled);
    previousPageButton_->setEnabled(n.firstPrevEnabled);
    nextPageButton_->setEnabled(n.nextLastEnabled);
    lastPageButton_->setEnabled(n.nextLastEnabled);
  };
  h.focusPageBox = [this] { pageBox_->setFocus(); };
  h.scrollTopLeft = [this] {
    previewArea_->horizontalScrollBar()->setValue(0);
    previewArea_->verticalScrollBar()->setValue(0);
  };
  h.manipulationMenu = [this] { return labelActionsMenu_; };
  h.markModified = [this] { markModified(); };
  // A failed refresh before output opens the connection dialog.
  const auto refreshBeforeOutput = [this](bool force) {
    refreshImportedRows(project_.database(), force,
                        [this] { showDataSourceDialog(project_.database(), this, [this] { markModified(); }); });
  };
  h.refreshImport = refreshBeforeOutput;

  ScanHooks& s = scan_.hooks();
  s.buffer = [this] { return scanBufferLabel_->text(); };
  s.setBuffer = [this](const QString& text) { setScanBuffer(text); };
  s.sizeBoxHasFocus = [this] { return designer_ && designer_->sizeBoxHasFocus(); };
  // The designer enables Print Preview exactly when the label holds an item.
  s.printPreviewEnabled = [this] { return printPreviewButton_->isEnabled(); };
  s.refreshImport = refreshBeforeOutput;
  s.makePrintJob = [this] { return printJobFactory_ ? printJobFactory_() : nullptr; };
  s.printers = [this]() -> PrinterSystem& { return printers(); };

  new PreviewToolbarInput(*this);
}

void MainWindow::connectDesigner() {
  designer_->setKeyPreview([this](int keyAscii) { scan_.keyTyped(keyAscii); });
}

void MainWindow::setScanBuffer(const QString& text) {
  scanBufferLabel_->setText(text);
  // The buffer keeps to the toolbar's right edge as it grows.
  placeRightAlignedControls();
}

void MainWindow::handlePageBoxKey(int keyCode) {
  guarded("handlePageBoxKey", kModule, [&] {
    if (keyCode == Qt::Key_Return) pageBox_->setText(mode_.pageBoxKeyPressed(keyCode, pageBox_->text()));
  });
}

void MainWindow::selectPageBoxOnFocus() {
  guarded("selectPageBoxOnFocus", kModule, [&] {
    pageBox_->selectAll();
  });
}

void MainWindow::selectPageBoxOnClick() {
  guarded("selectPageBoxOnClick", kModule, [&] {
    pageBox_->selectAll();
  });
}

void MainWindow::handlePreviewToolbarKey(int keyCode) {
  guarded("handlePreviewToolbarKey", kModule, [&] {
    mode_.toolbarKeyPressed(keyCode);
  });
}

}  // namespace lorvane
