#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "datasource/Refresh.h"
#include "output/PreviewMode.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "app/DesignerWindow.h"
#include "app/ToolbarButton.h"
#include "app/ZoomControl.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "base/ThemeColours.h"
#include "store/ProjectFiles.h"

namespace lorvane {

namespace {

constexpr const char* kModule = "MainWindow";
const QColor kFrameBack(233, 234, 238);
const QColor kPictureButtonBack(196, 204, 221);

int px(double twips) { return static_cast<int>(RoundToLong(twips / kTwipsPerScreenPixel)); }

// A toolbar strip: full width, fixed height, a soft gradient over the frame's
// back colour; its controls sit at fixed places. Its buttons are drawn for
// this light strip, so it keeps it on a dark desktop too, and the captions on
// it are dark.
class ToolbarStrip : public QWidget {
 public:
  ToolbarStrip(const QString& name, int heightTwips, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setFixedHeight(px(heightTwips));
    QPalette pal = palette();
    SetSurface(pal, QPalette::Window, kFrameBack);
    setPalette(pal);
  }

  // Grows to hold the controls placed on it: its buttons, 30 twips from the
  // top, are as high as a strip.
  void holdControls() {
    int bottom = height();
    for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      bottom = std::max(bottom, w->geometry().bottom() + 1);
    setFixedHeight(bottom);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, kFrameBack.lighter(104));
    g.setColorAt(1, kFrameBack.darker(106));
    p.fillRect(rect(), g);
    p.setPen(kFrameBack.darker(125));
    p.drawLine(0, height() - 1, width(), height() - 1);
  }
};

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, double points) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  QFont f = label->font();
  f.setPointSizeF(points);
  label->setFont(f);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

void place(QWidget* w, int leftTwips, int topTwips) { w->move(px(leftTwips), px(topTwips)); }
void place(QWidget* w, int leftTwips, int topTwips, int widthTwips, int heightTwips) {
  w->setGeometry(px(leftTwips), px(topTwips), px(widthTwips), px(heightTwips));
}

QWidget* pictureContainer(QWidget* parent, const QString& name) {
  auto* box = new QWidget(parent);
  box->setObjectName(name);
  box->setAutoFillBackground(true);
  QPalette pal = box->palette();
  SetSurface(pal, QPalette::Window, kPictureButtonBack);
  box->setPalette(pal);
  return box;
}

}  // namespace

MainWindow::MainWindow(const QString& projectFile, bool keepWorkingCopy, QWidget* parent)
    : QMainWindow(parent), commandLine_(projectFile), keepWorkingCopy_(keepWorkingCopy) {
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
  projectToolbar_ = new ToolbarStrip("projectToolbar", 900, central);
  printPreviewToolbar_ = new ToolbarStrip("printPreviewToolbar", 885, central);
  designToolbar_ = new ToolbarStrip("designToolbar", 885, central);
  documentArea_ = new QWidget(central);
  documentArea_->setObjectName("documentArea");
  auto* documentLayout = new QVBoxLayout(documentArea_);
  documentLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(projectToolbar_);
  column->addWidget(printPreviewToolbar_);
  column->addWidget(designToolbar_);
  column->addWidget(documentArea_, 1);
  setCentralWidget(central);

  buildMainToolbar();
  buildPreviewToolbar();
  buildLayoutToolbar();
  for (QWidget* strip : {projectToolbar_, printPreviewToolbar_, designToolbar_})
    static_cast<ToolbarStrip*>(strip)->holdControls();
  printPreviewToolbar_->hide();
  buildOutputCommands();

  // Restored, the window sits in the middle of the screen.
  resize(1024, 720);
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

MainWindow::~MainWindow() {
  unloadDesigner();
}

void MainWindow::buildMenus() {
  // The designer puts its own commands into these while it is shown.
  for (const char* title : {"&File", "&Edit", "&Tools", "&Help"}) menuBar()->addMenu(title);
  labelActionsMenu_ = new QMenu(this);
  labelActionsMenu_->setObjectName("labelActionsMenu");
}

void MainWindow::buildMainToolbar() {
  QWidget* bar = projectToolbar_;
  newProjectButton_ = makeToolbarButton(bar, "newProjectButton", "New Project", toolbarIcon("new"));
  place(newProjectButton_, 30, 30);
  openProjectButton_ = makeToolbarButton(bar, "openProjectButton", "Open Project", toolbarIcon("open"));
  place(openProjectButton_, 1170, 30);
  saveProjectButton_ = makeToolbarButton(bar, "saveProjectButton", "Save Project", toolbarIcon("save"));
  place(saveProjectButton_, 2310, 30);

  QLabel* zoomCaption = makeLabel(bar, "zoomBoxCaption", "Zoom :", 9.75);
  zoomCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(zoomCaption, 3090, 270, 1455, 375);

  zoomBox_ = new QComboBox(bar);
  zoomBox_->setObjectName("zoomBox");
  zoomBox_->setEditable(true);
  zoomBox_->setInsertPolicy(QComboBox::NoInsert);
  // Typed text stays as typed: no completion from the list ("50" is not 500%).
  zoomBox_->setCompleter(nullptr);
  zoomBox_->setMaxVisibleItems(12);
  QFont zoomFont = zoomBox_->font();
  zoomFont.setPointSizeF(12);
  zoomBox_->setFont(zoomFont);
  place(zoomBox_, 4620, 210, 1365, 420);
  // Typed keys reach the box itself, which hands them to its line edit
  // without passing filters there: Enter is caught on the box.
  zoomBox_->installEventFilter(this);
  zoomBox_->lineEdit()->installEventFilter(this);
  connect(zoomBox_, &QComboBox::activated, this, [this](int) { applyZoom(); });

  QWidget* zoomButtons = pictureContainer(bar, "zoomButtons");
  place(zoomButtons, 5970, 210, 1215, 420);
  zoomOutButton_ = makePictureButton(zoomButtons, "zoomOutButton", toolbarIcon("zoomout"), "Zoom Out");
  place(zoomOutButton_, 0, 0, 375, 360);
  zoomInButton_ = makePictureButton(zoomButtons, "zoomInButton", toolbarIcon("zoomin"), "Zoom In");
  place(zoomInButton_, 390, 0, 375, 360);
  actualSizeButton_ = makePictureButton(zoomButtons, "actualSizeButton", toolbarIcon("actualsize"), "Actual Size");
  place(actualSizeButton_, 780, 0, 375, 360);

  refreshButton_ = makeToolbarButton(bar, "refreshButton", "Refresh Data", toolbarIcon("refresh"));
  place(refreshButton_, 8850, 30);
  refreshButton_->hide();

  connect(newProjectButton_, &QAbstractButton::clicked, this, [this] { startNewProject(); });
  connect(openProjectButton_, &QAbstractButton::clicked, this, [this] { chooseAndOpenProject(); });
  connect(saveProjectButton_, &QAbstractButton::clicked, this, [this] { saveProject(); });
  connect(zoomInButton_, &QAbstractButton::clicked, this, [this] { zoomIn(); });
  connect(zoomOutButton_, &QAbstractButton::clicked, this, [this] { zoomOut(); });
  connect(actualSizeButton_, &QAbstractButton::clicked, this, [this] { zoomToActualSize(); });
  connect(refreshButton_, &QAbstractButton::clicked, this, [] { refreshImportNow(); });
}

void MainWindow::buildPreviewToolbar() {
  QWidget* bar = printPreviewToolbar_;
  printButton_ = makeToolbarButton(bar, "printButton", "Print", toolbarIcon("print"));
  place(printButton_, 30, 30);
  pageSetupButton_ = makeToolbarButton(bar, "pageSetupButton", "Page Setup", toolbarIcon("pagesetup"));
  place(pageSetupButton_, 1170, 30);
  pageSetupButton_->setFixedSize(px(1065), px(885));

  QWidget* navigator = pictureContainer(bar, "pageNavigator");
  place(navigator, 2550, 180, 3675, 495);
  firstPageButton_ = makePictureButton(navigator, "firstPageButton", toolbarIcon("first"), "First Page");
  place(firstPageButton_, 0, 0, 375, 435);
  previousPageButton_ = makePictureButton(navigator, "previousPageButton", toolbarIcon("prev"), "Previouse Page");
  place(previousPageButton_, 360, 0, 375, 435);
  pageBox_ = new QLineEdit("1", navigator);
  pageBox_->setObjectName("pageBox");
  pageBox_->setAlignment(Qt::AlignRight);
  place(pageBox_, 780, 45, 975, 360);
  pageCountLabel_ = makeLabel(navigator, "pageCountLabel", "of 1", 9.75);
  place(pageCountLabel_, 1830, 75);
  pageCountLabel_->adjustSize();
  nextPageButton_ = makePictureButton(navigator, "nextPageButton", toolbarIcon("next"), "Next Page");
  place(nextPageButton_, 2880, 0, 375, 435);
  lastPageButton_ = makePictureButton(navigator, "lastPageButton", toolbarIcon("last"), "Last Page");
  place(lastPageButton_, 3240, 0, 375, 435);

  QWidget* custom = pictureContainer(bar, "customPrintingContainer");
  place(custom, 6660, 180, 2025, 495);
  customPrintingButton_ = makePictureButton(custom, "customPrintingButton", toolbarIcon("custom"));
  place(customPrintingButton_, 0, 0, 1965, 435);

  closePreviewButton_ = makeToolbarButton(bar, "closePreviewButton", "Close Preview", toolbarIcon("close"));
  place(closePreviewButton_, 10200, 30);
}

void MainWindow::buildLayoutToolbar() {
  QWidget* bar = designToolbar_;
  addPictureButton_ = makeToolbarButton(bar, "addPictureButton", "Add Picture", toolbarIcon("picture"));
  place(addPictureButton_, 30, 30);
  addTextButton_ = makeToolbarButton(bar, "addTextButton", "Add Text", toolbarIcon("text"));
  place(addTextButton_, 1170, 30);
  addBarcodeButton_ = makeToolbarButton(bar, "addBarcodeButton", "Add Barcode", toolbarIcon("barcode"));
  place(addBarcodeButton_, 2310, 30);
  printPreviewButton_ = makeToolbarButton(bar, "printPreviewButton", "Print Preview", toolbarIcon("preview"));
  place(printPreviewButton_, 3990, 30);
  printPreviewButton_->setEnabled(false);
  saveAsImageButton_ = makeToolbarButton(bar, "saveAsImageButton", "Save as Image", toolbarIcon("image"));
  place(saveAsImageButton_, 5130, 30);
  saveAsImageButton_->setEnabled(false);

  QLabel* selectCaption = makeLabel(bar, "itemSelectorCaption", "Select By Name", 9.75);
  place(selectCaption, 6600, 90, 2865, 285);

  itemSelector_ = new QComboBox(bar);
  itemSelector_->setObjectName("itemSelector");
  itemSelector_->setEditable(false);
  QPalette pal = itemSelector_->palette();
  SetSurface(pal, QPalette::Base, kPictureButtonBack);
  SetSurface(pal, QPalette::Button, kPictureButtonBack);
  itemSelector_->setPalette(pal);
  QFont f = itemSelector_->font();
  f.setPointSizeF(9.75);
  itemSelector_->setFont(f);
  place(itemSelector_, 6600, 360, 3105, 360);
  clearItemSelector();
  // Choosing an entry, by the user or by the designer, selects that item.
  connect(itemSelector_, &QComboBox::currentIndexChanged, this, [this](int) { selectChosenItem(); });

  scanBufferLabel_ = makeLabel(bar, "scanBufferLabel", "", 12);
  scanBufferLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(scanBufferLabel_, 11475, 270, 60, 300);

  connect(addPictureButton_, &QAbstractButton::clicked, this, [this] { insertPicture(); });
  connect(addTextButton_, &QAbstractButton::clicked, this, [this] { insertText(); });
  connect(addBarcodeButton_, &QAbstractButton::clicked, this, [this] { insertBarcode(); });
}

// ---- zoom -----------------------------------------------------------------

void MainWindow::applyZoom() {
  // No input may arrive while the designer is laid out again.
  setEnabled(false);
  try {
    const ZoomApplied zoom = clampZoom(readZoomText(zoomBox_->currentText()));
    zoomBox_->setEditText(zoom.text);
    ViewState::zoomFactor = zoom.factor;
    if (zoom.percent != static_cast<double>(lastZoom_)) {
      if (designer_) {
        designer_->relayout();
        designer_->reloadItems();
        designer_->showSelectionDetails();
      }
      writeSetting("Last", "ZoomFactor", formatNumber(ViewState::zoomFactor));
      lastZoom_ = static_cast<long>(RoundToLong(zoom.percent));
    }
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    if (designer_ && designer_->widget()) designer_->widget()->repaint();
    setEnabled(true);
    QApplication::processEvents();
  } catch (...) {
    setEnabled(true);
    ReportError("applyZoom", kModule);
  }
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
  int at = 1;
  while (at < itemSelector_->count() && QString::compare(itemSelector_->itemText(at), text, Qt::CaseInsensitive) <= 0)
    ++at;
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

void MainWindow::insertBarcode() {
  guarded("insertBarcode", kModule, [&] {
    if (designer_) designer_->insertItem(ItemKind::Barcode);
  });
}

void MainWindow::insertText() {
  guarded("insertText", kModule, [&] {
    if (designer_) designer_->insertItem(ItemKind::Text);
  });
}

void MainWindow::insertPicture() {
  guarded("insertPicture", kModule, [&] {
    if (designer_) designer_->insertItem(ItemKind::Picture);
  });
}

// ---- window events -----------------------------------------------------------

void MainWindow::updateProjectButtons() {
  Database* db = ProjectDatabase();
  if (db && db->isOpen()) {
    // A project without a connection row (or one that cannot be read) has
    // nothing to refresh.
    bool show = false;
    try {
      if (db->tableExists("DBConnection")) {
        Recordset rs = db->query("Select * from [DBConnection];");
        if (!rs.eof()) show = leadingNumber(rs.value("AutoRefresh").toString()) != 1;
      }
    } catch (...) {
      show = false;
    }
    refreshButton_->setVisible(show);
  }
  if (keepWorkingCopy_) setToolbarCaption(newProjectButton_, "Change template");
}

void MainWindow::placeRightAlignedControls() {
  guarded("placeRightAlignedControls", kModule, [&] {
    closePreviewButton_->move(frameGeometry().width() - closePreviewButton_->width() - px(150), closePreviewButton_->y());
    scanBufferLabel_->adjustSize();
    scanBufferLabel_->move(width() - scanBufferLabel_->width() - px(60), scanBufferLabel_->y());
  });
}

void MainWindow::shutDown() {
  guarded("shutDown", kModule, [&] {
    // Nothing is asked and nothing is saved: the working copy stays for the
    // next start. The preview's picture copies go, as Close Preview would.
    if (mode_.active()) clearTempFolder();
    if (Database* db = ProjectDatabase()) {
      setProjectDatabase(nullptr);
      db->close();
    }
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
