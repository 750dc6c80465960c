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

#include "output/PrintCommand.h"
#include "output/SaveAsImage.h"
#include "output/SheetPreview.h"
#include "app/DesignerWindow.h"
#include "app/frmLabelFrame.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {

constexpr const char* kModule = "frmLabelFrame";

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

// Keys and clicks of the page box and of the preview toolbar.
class PreviewToolbarInput : public QObject {
 public:
  PreviewToolbarInput(frmLabelFrame& frame) : QObject(&frame), frame_(frame) {
    frame.txtXOf()->installEventFilter(this);
    frame.picToolbarPrintPreview()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == frame_.txtXOf()) {
      switch (e->type()) {
        case QEvent::KeyPress: {
          const int key = static_cast<QKeyEvent*>(e)->key();
          if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            frame_.txtXOf_KeyDown(13);
            return true;
          }
          break;
        }
        case QEvent::FocusIn:
          // After the click that gave the focus has placed the cursor.
          QTimer::singleShot(0, &frame_, [frame = &frame_] { frame->txtXOf_GotFocus(); });
          break;
        case QEvent::MouseButtonRelease:
          QTimer::singleShot(0, &frame_, [frame = &frame_] { frame->txtXOf_MouseUp(); });
          break;
        default: break;
      }
    } else if (watched == frame_.picToolbarPrintPreview() && e->type() == QEvent::KeyPress) {
      // Keys the toolbar's controls leave alone (Esc among them) end here.
      frame_.PicToolbarPrintPreview_KeyDown(static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape ? 27 : 0);
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  frmLabelFrame& frame_;
};

}  // namespace

void frmLabelFrame::buildOutputCommands() {
  // The preview shares the document area with the designer; only one of
  // them shows at a time.
  previewArea_ = new QScrollArea(documentArea_);
  previewArea_->setObjectName("previewArea");
  previewArea_->setWidgetResizable(false);
  previewHost_ = new PreviewHost(previewArea_);
  previewArea_->setWidget(previewHost_);
  documentArea_->layout()->addWidget(previewArea_);
  previewArea_->hide();
  picToolbarPrintPreview_->setFocusPolicy(Qt::ClickFocus);

  PreviewModeHooks& h = mode_.hooks();
  h.setScanBuffer = [this](const QString& text) { setScanBuffer(text); };
  h.saveTempPictures = [this] {
    if (designer_) designer_->saveTempPictures();
  };
  h.loadLayout = [this] {
    if (designer_) designer_->LoadLayout();
  };
  h.showDesigner = [this](bool show) {
    // A designer not yet placed in the document area stays where it is.
    if (designer_ && designer_->widget() && designer_->widget()->parentWidget()) designer_->widget()->setVisible(show);
    previewArea_->setVisible(!show);
  };
  h.showDesignToolbars = [this](bool show) {
    picMainToolbar_->setVisible(show);
    picToolbarLayout_->setVisible(show);
  };
  h.showPreviewToolbar = [this](bool show) { picToolbarPrintPreview_->setVisible(show); };
  // The bar holds File, Edit, Tools and Help, the designer's while it is in.
  h.showMenus = [this](bool show) {
    for (QAction* menu : menuBar()->actions()) menu->setVisible(show);
  };
  h.documentArea = [this] { return previewHost_; };
  h.setNavigator = [this](const PageNavigator& n) {
    txtXOf_->setText(n.pageText);
    lblOfX_->setText(n.ofCaption);
    lblOfX_->setProperty("Tag", n.ofTag);
    lblOfX_->adjustSize();
    cmdFirstPage_->setEnabled(n.firstPrevEnabled);
    cmdPrevPage_->setEnabled(n.firstPrevEnabled);
    cmdNextPage_->setEnabled(n.nextLastEnabled);
    cmdLastPage_->setEnabled(n.nextLastEnabled);
  };
  h.focusPageBox = [this] { txtXOf_->setFocus(); };
  h.setMainWindowEnabled = [this](bool enabled) { setEnabled(enabled); };
  h.scrollTopLeft = [this] {
    previewArea_->horizontalScrollBar()->setValue(0);
    previewArea_->verticalScrollBar()->setValue(0);
  };
  h.manipulationMenu = [this] { return mnuLabelManipulation_; };

  ScanHooks& s = scan_.hooks();
  s.buffer = [this] { return lblBuffer_->text(); };
  s.setBuffer = [this](const QString& text) { setScanBuffer(text); };
  // The designer's size boxes are the only controls named "txt...".
  s.sizeBoxHasFocus = [] {
    const QWidget* w = QApplication::focusWidget();
    return w && w->objectName().startsWith(QLatin1String("txt"));
  };
  // The designer enables Print Preview exactly when the label holds an item.
  s.printPreviewEnabled = [this] { return cmdPrintPreview_->isEnabled(); };

  connect(cmdPrintPreview_, &QAbstractButton::clicked, this, [this] { mode_.enterPreview(); });
  connect(cmdClose_, &QAbstractButton::clicked, this, [this] { mode_.leavePreview(); });
  connect(cmdFirstPage_, &QAbstractButton::clicked, this, [this] { mode_.showFirstPage(); });
  connect(cmdPrevPage_, &QAbstractButton::clicked, this, [this] { mode_.showPreviousPage(); });
  connect(cmdNextPage_, &QAbstractButton::clicked, this, [this] { mode_.showNextPage(); });
  connect(cmdLastPage_, &QAbstractButton::clicked, this, [this] { mode_.showLastPage(); });
  connect(cmdPageLayout_, &QAbstractButton::clicked, this, [this] { mode_.showPageSetup(); });
  connect(cmdCustomPrinting_, &QAbstractButton::clicked, this, [this] {
    // The menu opens under the button's container.
    QWidget* container = cmdCustomPrinting_->parentWidget();
    mode_.popUpManipulationMenu(container->mapToGlobal(QPoint(0, container->height())));
  });
  connect(cmdPrint_, &QAbstractButton::clicked, this, [this] {
    if (SheetPreview* preview = mode_.preview()) printLabels(*preview);
  });
  connect(cmdSaveAsImage_, &QAbstractButton::clicked, this, [this] { saveAsImage(this); });
  new PreviewToolbarInput(*this);
}

void frmLabelFrame::connectDesigner() {
  designer_->setKeyPreview([this](int keyAscii) { scan_.keyTyped(keyAscii); });
}

void frmLabelFrame::setScanBuffer(const QString& text) {
  lblBuffer_->setText(text);
  // The buffer keeps to the toolbar's right edge as it grows.
  MDIForm_Resize();
}

void frmLabelFrame::txtXOf_KeyDown(int keyCode) {
  try {
    if (keyCode == 13) txtXOf_->setText(mode_.pageBoxKeyPressed(keyCode, txtXOf_->text()));
  } catch (...) {
    ReportError("txtXOf_KeyDown", kModule);
  }
}

void frmLabelFrame::txtXOf_GotFocus() {
  try {
    txtXOf_->selectAll();
  } catch (...) {
    ReportError("txtXOf_GotFocus", kModule);
  }
}

void frmLabelFrame::txtXOf_MouseUp() {
  try {
    txtXOf_->selectAll();
  } catch (...) {
    ReportError("txtXOf_MouseUp", kModule);
  }
}

void frmLabelFrame::PicToolbarPrintPreview_KeyDown(int keyCode) {
  try {
    mode_.toolbarKeyPressed(keyCode);
  } catch (...) {
    ReportError("PicToolbarPrintPreview_KeyDown", kModule);
  }
}

}  // namespace lorvane
