#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "datasource/engine/DataImport.h"
#include "output/PreviewMode.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "app/DesignerWindow.h"
#include "app/ToolbarButton.h"
#include "app/ZoomControl.h"
#include "base/ErrorReporter.h"
#include "windowkit/ThemeColours.h"
#include "store/Project.h"
#include "store/ProjectFiles.h"

namespace lorvane {

namespace {

constexpr const char* kModule = "MainWindow";
const QColor kFrameBack(233, 234, 238);

}  // namespace

MainWindow::MainWindow(Project& project, const QString& projectFile, bool keepWorkingCopy, QWidget* parent)
    : QMainWindow(parent), project_(project), commandLine_(projectFile), keepWorkingCopy_(keepWorkingCopy) {
  setObjectName("MainWindow");

  // The frame, and its menu bar, in the desktop's colours when they are dark.
  QPalette pal = palette();
  SetSurface(pal, QPalette::Window, SurfaceColour(kFrameBack));
  setPalette(pal);
  setAutoFillBackground(true);

  buildMenus();
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  makeToolbarStrips(central, column);
  documentArea_ = new QWidget(central);
  documentArea_->setObjectName("documentArea");
  auto* documentLayout = new QVBoxLayout(documentArea_);
  documentLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(documentArea_, 1);
  setCentralWidget(central);

  buildToolbars();
  buildOutputCommands();
  // The window opens with the focus in the zoom box, ahead of the toolbar
  // buttons that Tab reaches.
  zoomBox_->setFocus(Qt::OtherFocusReason);
  connect(&project_, &Project::modifiedChanged, this, [this](bool modified) {
    if (modified) showModified();
  });

  // Restored, the window sits in the middle of the screen.
  resize(1024, 720);
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

MainWindow::~MainWindow() {
  unloadDesigner();
  // Closing the window after this moves the focus out of its boxes, and a
  // box left sends its signals and events: none of them may reach this
  // window any more, as what is left of it is no main window.
  for (QObject* child : findChildren<QObject*>()) {
    child->disconnect(this);
    child->removeEventFilter(this);
  }
}

void MainWindow::buildMenus() {
  // The designer puts its own commands into these while it is shown.
  for (const char* title : {"&File", "&Edit", "&Tools", "&Help"}) menuBar()->addMenu(title);
  labelActionsMenu_ = new QMenu(this);
  labelActionsMenu_->setObjectName("labelActionsMenu");
}

// ---- zoom -----------------------------------------------------------------

void MainWindow::applyZoom() {
  // The designer is laid out again in one go, with no events let through on
  // the way, so no input can arrive half way and the window is never taken
  // from the user. (Taking it would take the focus from the zoom box, which
  // applies its text again as it loses it, in the middle of this one.)
  guarded("applyZoom", kModule, [&] {
    const ZoomApplied zoom = clampZoom(readZoomText(zoomBox_->currentText()));
    zoomBox_->setEditText(zoom.text);
    view_.setZoomFactor(zoom.factor);
    if (zoom.percent != static_cast<double>(lastZoom_)) {
      if (designer_) {
        designer_->relayout();
        designer_->reloadItems();
        designer_->showSelectionDetails();
      }
      writeSetting("Last", "ZoomFactor", formatNumber(view_.zoomFactor()));
      lastZoom_ = static_cast<long>(RoundToLong(zoom.percent));
    }
    if (designer_ && designer_->widget()) designer_->widget()->update();
  });
}

void MainWindow::handleZoomBoxKey(int keyCode) {
  guarded("handleZoomBoxKey", kModule, [&] {
    if (keyCode == Qt::Key_Return) applyZoom();
  });
}

void MainWindow::selectZoomText() {
  guarded("selectZoomText", kModule, [&] {
    zoomBox_->lineEdit()->setSelection(0, static_cast<int>(zoomBox_->lineEdit()->text().size()));
  });
}

void MainWindow::zoomIn() {
  guarded("zoomIn", kModule, [&] {
    zoomBox_->setEditText(zoomInText(zoomBox_->currentText()));
    applyZoom();
  });
}

void MainWindow::zoomOut() {
  guarded("zoomOut", kModule, [&] {
    zoomBox_->setEditText(zoomOutText(zoomBox_->currentText()));
    applyZoom();
  });
}

void MainWindow::zoomToActualSize() {
  guarded("zoomToActualSize", kModule, [&] {
    zoomBox_->setEditText("100%");
    applyZoom();
  });
}

// ---- item selector and inserts ---------------------------------------------

void MainWindow::clearItemSelector() {
  const bool blocked = itemSelector_->blockSignals(true);
  itemSelector_->clear();
  itemSelector_->addItem(QString(), -1);  // the blank entry always leads
  itemSelector_->setCurrentIndex(-1);
  itemSelector_->blockSignals(blocked);
}

void MainWindow::addItemSelectorEntry(const QString& text, long itemIndex) {
  const bool blocked = itemSelector_->blockSignals(true);
  // After every entry that sorts before it or equal, found by halving: a
  // label of many items fills the list in one pass.
  int at = 1, end = itemSelector_->count();
  while (at < end) {
    const int middle = at + (end - at) / 2;
    if (QString::compare(itemSelector_->itemText(middle), text, Qt::CaseInsensitive) <= 0) at = middle + 1;
    else end = middle;
  }
  itemSelector_->insertItem(at, text, static_cast<qlonglong>(itemIndex));
  itemSelector_->blockSignals(blocked);
}

void MainWindow::selectChosenItem() {
  guarded("selectChosenItem", kModule, [&] {
    if (!designer_) return;
    const int index = itemSelector_->currentIndex();
    if (index <= 0) {
      designer_->clearSelection();
      designer_->hideSelectionHandles();
      designer_->showDimensionLines(false);
    } else {
      designer_->selectFromItemSelector(itemSelector_->itemText(index),
                                            static_cast<long>(itemSelector_->itemData(index).toLongLong()), true);
    }
  });
}

QAbstractButton* MainWindow::insertButton(ItemKind kind) const {
  const auto found = insertButtons_.find(kind);
  return found == insertButtons_.end() ? nullptr : found->second;
}

void MainWindow::insertItem(ItemKind kind) {
  guarded(QStringLiteral("insert") + itemKindName(kind), kModule, [&] {
    if (designer_) designer_->insertItem(kind);
  });
}

// ---- window events -----------------------------------------------------------

void MainWindow::updateProjectButtons() {
  Database* db = project_.database();
  if (db && db->isOpen()) {
    // A project without a connection row (or one that cannot be read) has
    // nothing to refresh.
    bool show = false;
    try {
      show = offersRefreshData(*db);
    } catch (...) {
      show = false;
    }
    refreshButton_->setVisible(show);
  }
  if (keepWorkingCopy_) setToolbarCaption(newProjectButton_, "Change template");
}

void MainWindow::placeRightAlignedControls() {
  guarded("placeRightAlignedControls", kModule, [&] {
    closePreviewButton_->move(frameGeometry().width() - closePreviewButton_->width() - ScreenPixels(150), closePreviewButton_->y());
    scanBufferLabel_->adjustSize();
    scanBufferLabel_->move(width() - scanBufferLabel_->width() - ScreenPixels(60), scanBufferLabel_->y());
  });
}

void MainWindow::shutDown() {
  guarded("shutDown", kModule, [&] {
    // Nothing is asked and nothing is saved: the working copy stays for the
    // next start. The preview's picture copies go, as Close Preview would.
    if (mode_.active()) clearTempFolder();
    project_.close();
    closeOtherWindows();
    unloadDesigner();
  });
}

void MainWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) updateProjectButtons();
  QMainWindow::changeEvent(e);
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  placeRightAlignedControls();
}

void MainWindow::closeEvent(QCloseEvent* e) {
  shutDown();
  e->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (zoomBox_ && (watched == zoomBox_ || watched == zoomBox_->lineEdit())) {
    if (e->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(e);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        handleZoomBoxKey(Qt::Key_Return);
        return true;
      }
    } else if (e->type() == QEvent::FocusIn) {
      // After the click that gave the focus has placed the cursor.
      QTimer::singleShot(0, this, [this] { selectZoomText(); });
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

}  // namespace lorvane
