/*
 * Main window of the label program: three fixed-height toolbar strips stacked over a document
 * area, all built in the constructor, with each control placed in twips that are converted to
 * pixels. The zoom buttons and the zoom box write a percentage text into cmbZoom_ and then all go
 * through cmbZoom_Click. That method clamps the value, sets SessionState::ZoomFactor and re-lays
 * out the designer, but only when the percent differs from m_lLastZoom. The item selector keeps a
 * blank first entry followed by names sorted without case, and each name carries the item index
 * that is passed to the designer. Click and key handlers catch any exception and report it under
 * their own name and kModule.
 */
#include "app/frmLabelFrame.h"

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
#include "store/ProjectFiles.h"

namespace lorvane {

namespace {

// Module name passed to every ReportError call in this file.
constexpr const char* kModule = "frmLabelFrame";
const QColor kFrameBack(233, 234, 238);
const QColor kPictureButtonBack(196, 204, 221);

// Divides by kTwipsPerScreenPixel and rounds; every place() coordinate and strip height goes
// through this.
int px(double twips) { return static_cast<int>(RoundToLong(twips / kTwipsPerScreenPixel)); }

// A toolbar strip: full width, fixed height, a soft gradient over the frame's
// back colour; its controls sit at fixed places.
class ToolbarStrip : public QWidget {
 public:
  // Only the height is fixed; the column layout gives the strip its full width.
  ToolbarStrip(const QString& name, int heightTwips, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setFixedHeight(px(heightTwips));
  }

 protected:
  // Lighter at the top and darker at the bottom, with a one-pixel darker line along the bottom
  // edge that separates stacked strips.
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
  QFont f = label->font();
  f.setPointSizeF(points);
  label->setFont(f);
  // Lets the strip's gradient show through behind the text.
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

// Moves only; the widget keeps its own size.
void place(QWidget* w, int leftTwips, int topTwips) { w->move(px(leftTwips), px(topTwips)); }
void place(QWidget* w, int leftTwips, int topTwips, int widthTwips, int heightTwips) {
  w->setGeometry(px(leftTwips), px(topTwips), px(widthTwips), px(heightTwips));
}

QWidget* pictureContainer(QWidget* parent, const QString& name) {
  auto* box = new QWidget(parent);
  box->setObjectName(name);
  // Without auto-fill the Window colour set below would never be painted.
  box->setAutoFillBackground(true);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Window, kPictureButtonBack);
  box->setPalette(pal);
  return box;
}

}  // namespace

// Function-local static: created on first use and shared by every window; setDesignerFactory
// replaces it.
frmLabelFrame::DesignerFactory& frmLabelFrame::designerFactory() {
  static DesignerFactory factory;
  return factory;
}

void frmLabelFrame::setDesignerFactory(DesignerFactory factory) { designerFactory() = std::move(factory); }

frmLabelFrame::frmLabelFrame(const QString& commandLine, QWidget* parent)
    : QMainWindow(parent), commandLine_(commandLine) {
  setObjectName("frmLabelFrame");
  // Only a command line of exactly "-X", in any case, turns this on; MDIForm_Activate also reads
  // it to relabel the New button.
  keepWorkingCopy_ = commandLine_.toUpper() == "-X";
  SessionState::KeepWorkingCopy = keepWorkingCopy_;

  QPalette pal = palette();
  pal.setColor(QPalette::Window, kFrameBack);
  setPalette(pal);
  setAutoFillBackground(true);

  // The strips must exist before the build*Toolbar calls below, because those calls put their
  // controls on picMainToolbar_ and the other strips.
  buildMenus();
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  picMainToolbar_ = new ToolbarStrip("picMainToolbar", 900, central);
  picToolbarPrintPreview_ = new ToolbarStrip("PicToolbarPrintPreview", 885, central);
  picToolbarLayout_ = new ToolbarStrip("picToolbarLayout", 885, central);
  documentArea_ = new QWidget(central);
  documentArea_->setObjectName("documentArea");
  auto* documentLayout = new QVBoxLayout(documentArea_);
  documentLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(picMainToolbar_);
  column->addWidget(picToolbarPrintPreview_);
  column->addWidget(picToolbarLayout_);
  // Stretch 1 gives the document area all spare height while the strips keep their fixed heights.
  column->addWidget(documentArea_, 1);
  setCentralWidget(central);

  buildMainToolbar();
  buildPreviewToolbar();
  buildLayoutToolbar();
  // Only the main and layout strips show at start.
  picToolbarPrintPreview_->hide();
  buildOutputCommands();

  // Restored, the window sits in the middle of the screen.
  resize(1024, 720);
  // primaryScreen can be null when no screen is present; the window then keeps its default
  // position.
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

frmLabelFrame::~frmLabelFrame() {
  setSaveButtonHandler() = {};
  unloadDesigner();
}

void frmLabelFrame::buildMenus() {
  // The designer puts its own commands into these while it is shown.
  for (const char* title : {"&File", "&Edit", "&Tools", "&Help"}) menuBar()->addMenu(title);
  // Parented to the window so it is freed with it, but it is not added to the menu bar.
  mnuLabelManipulation_ = new QMenu(this);
  mnuLabelManipulation_->setObjectName("mnuLabelManipulation");
}

void frmLabelFrame::buildMainToolbar() {
  QWidget* bar = picMainToolbar_;
  cmdNewDocument_ = MakeToolbarButton(bar, "cmdNewDocument", "New Project", ToolbarIcon("new"));
  place(cmdNewDocument_, 30, 30);
  cmdOpenDocument_ = MakeToolbarButton(bar, "cmdOpenDocument", "Open Project", ToolbarIcon("open"));
  place(cmdOpenDocument_, 1170, 30);
  cmdSaveDocument_ = MakeToolbarButton(bar, "cmdSaveDocument", "Save Project", ToolbarIcon("save"));
  place(cmdSaveDocument_, 2310, 30);

  QLabel* zoomCaption = makeLabel(bar, "lblCaption1", "Zoom :", 9.75);
  zoomCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(zoomCaption, 3090, 270, 1455, 375);

  cmbZoom_ = new QComboBox(bar);
  cmbZoom_->setObjectName("cmbZoom");
  cmbZoom_->setEditable(true);
  // Typed values are not added to the list, so the list keeps only the fixed entries.
  cmbZoom_->setInsertPolicy(QComboBox::NoInsert);
  cmbZoom_->setMaxVisibleItems(12);
  QFont zoomFont = cmbZoom_->font();
  zoomFont.setPointSizeF(12);
  cmbZoom_->setFont(zoomFont);
  place(cmbZoom_, 4620, 210, 1365, 420);
  // Typed keys reach the box itself, which hands them to its line edit
  // without passing filters there: Enter is caught on the box.
  cmbZoom_->installEventFilter(this);
  cmbZoom_->lineEdit()->installEventFilter(this);
  // activated fires only when the user picks an entry, not on setEditText, so the setEditText
  // calls in the zoom handlers do not re-enter here.
  connect(cmbZoom_, &QComboBox::activated, this, [this](int) { cmbZoom_Click(); });

  QWidget* picZoom = pictureContainer(bar, "picZoom");
  place(picZoom, 5970, 210, 1215, 420);
  cmdZoomOut_ = MakePictureButton(picZoom, "cmdZoomOut", ToolbarIcon("zoomout"), "Zoom Out");
  place(cmdZoomOut_, 0, 0, 375, 360);
  cmdZoomIn_ = MakePictureButton(picZoom, "cmdZoomIn", ToolbarIcon("zoomin"), "Zoom In");
  place(cmdZoomIn_, 390, 0, 375, 360);
  cmdActualSize_ = MakePictureButton(picZoom, "cmdActualSize", ToolbarIcon("actualsize"), "Actual Size");
  place(cmdActualSize_, 780, 0, 375, 360);

  cmdRefresh_ = MakeToolbarButton(bar, "cmdRefresh", "Refresh Data", ToolbarIcon("refresh"));
  place(cmdRefresh_, 8850, 30);
  // Stays hidden until MDIForm_Activate finds a connection row that is not set to refresh
  // automatically.
  cmdRefresh_->hide();

  connect(cmdNewDocument_, &QAbstractButton::clicked, this, [this] { cmdNewDocument_Click(); });
  connect(cmdOpenDocument_, &QAbstractButton::clicked, this, [this] { cmdOpenDocument_Click(); });
  connect(cmdSaveDocument_, &QAbstractButton::clicked, this, [this] { cmdSaveDocument_Click(); });
  connect(cmdZoomIn_, &QAbstractButton::clicked, this, [this] { cmdZoomIn_Click(); });
  connect(cmdZoomOut_, &QAbstractButton::clicked, this, [this] { cmdZoomOut_Click(); });
  connect(cmdActualSize_, &QAbstractButton::clicked, this, [this] { cmdActualSize_Click(); });
  // Called directly, without the try/catch the other handlers use.
  connect(cmdRefresh_, &QAbstractButton::clicked, this, [] { refreshImportNow(); });
}

void frmLabelFrame::buildPreviewToolbar() {
  QWidget* bar = picToolbarPrintPreview_;
  cmdPrint_ = MakeToolbarButton(bar, "cmdPrint", "Print", ToolbarIcon("print"));
  place(cmdPrint_, 30, 30);
  cmdPageLayout_ = MakeToolbarButton(bar, "cmdPageLayout", "Page Setup", ToolbarIcon("pagesetup"));
  place(cmdPageLayout_, 1170, 30);
  // 885 twips matches the strip's height, so this button fills the bar vertically.
  cmdPageLayout_->setFixedSize(px(1065), px(885));

  QWidget* navigator = pictureContainer(bar, "picContainer");
  place(navigator, 2550, 180, 3675, 495);
  cmdFirstPage_ = MakePictureButton(navigator, "cmdFirstPage", ToolbarIcon("first"), "First Page");
  place(cmdFirstPage_, 0, 0, 375, 435);
  cmdPrevPage_ = MakePictureButton(navigator, "cmdPrevPage", ToolbarIcon("prev"), "Previouse Page");
  place(cmdPrevPage_, 360, 0, 375, 435);
  txtXOf_ = new QLineEdit("1", navigator);
  txtXOf_->setObjectName("txtXOf");
  txtXOf_->setAlignment(Qt::AlignRight);
  place(txtXOf_, 780, 45, 975, 360);
  lblOfX_ = makeLabel(navigator, "lblOfX", "of 1", 9.75);
  place(lblOfX_, 1830, 75);
  // place() only moved the label; this sizes it to fit "of 1".
  lblOfX_->adjustSize();
  cmdNextPage_ = MakePictureButton(navigator, "cmdNextPage", ToolbarIcon("next"), "Next Page");
  place(cmdNextPage_, 2880, 0, 375, 435);
  cmdLastPage_ = MakePictureButton(navigator, "cmdLastPage", ToolbarIcon("last"), "Last Page");
  place(cmdLastPage_, 3240, 0, 375, 435);

  QWidget* custom = pictureContainer(bar, "picCustomPrintingContainer");
  place(custom, 6660, 180, 2025, 495);
  cmdCustomPrinting_ = MakePictureButton(custom, "cmdCustomPrinting", ToolbarIcon("custom"));
  place(cmdCustomPrinting_, 0, 0, 1965, 435);

  cmdClose_ = MakeToolbarButton(bar, "cmdClose", "Close Preview", ToolbarIcon("close"));
  place(cmdClose_, 10200, 30);
}

void frmLabelFrame::buildLayoutToolbar() {
  QWidget* bar = picToolbarLayout_;
  cmdInsertPicture_ = MakeToolbarButton(bar, "cmdInsertPicture", "Add Picture", ToolbarIcon("picture"));
  place(cmdInsertPicture_, 30, 30);
  cmdInsertText_ = MakeToolbarButton(bar, "cmdInsertText", "Add Text", ToolbarIcon("text"));
  place(cmdInsertText_, 1170, 30);
  cmdInsertBarcode_ = MakeToolbarButton(bar, "cmdInsertBarcode", "Add Barcode", ToolbarIcon("barcode"));
  place(cmdInsertBarcode_, 2310, 30);
  cmdPrintPreview_ = MakeToolbarButton(bar, "cmdPrintPreview", "Print Preview", ToolbarIcon("preview"));
  place(cmdPrintPreview_, 3990, 30);
  // Print preview and save-as-image start disabled.
  cmdPrintPreview_->setEnabled(false);
  cmdSaveAsImage_ = MakeToolbarButton(bar, "cmdSaveAsImage", "Save as Image", ToolbarIcon("image"));
  place(cmdSaveAsImage_, 5130, 30);
  cmdSaveAsImage_->setEnabled(false);

  QLabel* selectCaption = makeLabel(bar, "lblCaption0", "Select By Name", 9.75);
  place(selectCaption, 6600, 90, 2865, 285);

  cmbComponent_ = new QComboBox(bar);
  cmbComponent_->setObjectName("cmbComponent");
  cmbComponent_->setEditable(false);
  QPalette pal = cmbComponent_->palette();
  pal.setColor(QPalette::Base, kPictureButtonBack);
  pal.setColor(QPalette::Button, kPictureButtonBack);
  cmbComponent_->setPalette(pal);
  QFont f = cmbComponent_->font();
  f.setPointSizeF(9.75);
  cmbComponent_->setFont(f);
  place(cmbComponent_, 6600, 360, 3105, 360);
  // Runs before the connect below, so the initial fill cannot reach cmbComponent_Click.
  ClearComponentList();
  // Choosing an entry, by the user or by the designer, selects that item.
  connect(cmbComponent_, &QComboBox::currentIndexChanged, this, [this](int) { cmbComponent_Click(); });

  lblBuffer_ = makeLabel(bar, "lblBuffer", "", 12);
  lblBuffer_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Given only 60 twips here; MDIForm_Resize fits it to its text and right-aligns it.
  place(lblBuffer_, 11475, 270, 60, 300);

  connect(cmdInsertPicture_, &QAbstractButton::clicked, this, [this] { cmdInsertPicture_Click(); });
  connect(cmdInsertText_, &QAbstractButton::clicked, this, [this] { cmdInsertText_Click(); });
  connect(cmdInsertBarcode_, &QAbstractButton::clicked, this, [this] { cmdInsertBarcode_Click(); });
}

// ---- zoom -----------------------------------------------------------------

void frmLabelFrame::cmbZoom_Click() {
  // No input may arrive while the designer is laid out again.
  setEnabled(false);
  try {
    // For example, "150 %" gives percent 150, factor 1.5 and text "150%"; "2000%" gives 1000, 10
    // and "1000%".
    const ZoomApplied zoom = ClampZoom(ReadZoomText(cmbZoom_->currentText()));
    cmbZoom_->setEditText(zoom.text);
    SessionState::ZoomFactor = zoom.factor;
    // If the clamped value equals the last applied percent, only the text is normalised: there is
    // no re-layout and no settings write.
    if (zoom.percent != static_cast<double>(m_lLastZoom)) {
      if (designer_) {
        // Resize, reload and refocus run in this order so the layout is rebuilt at the new factor
        // before the selection is restored.
        designer_->ResizeFormLayout();
        designer_->LoadLayout();
        designer_->SetSelectedItemsFocus();
      }
      // The setting holds the factor, such as 1.5, not the percent.
      SaveSetting("Last", "ZoomFactor", NumText(SessionState::ZoomFactor));
      // Rounded, so m_lLastZoom holds a whole percent.
      m_lLastZoom = static_cast<long>(RoundToLong(zoom.percent));
    }
    // Pending events run while the window is still disabled, so any input queued during the
    // re-layout is not delivered.
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    if (designer_ && designer_->widget()) designer_->widget()->repaint();
    setEnabled(true);
    QApplication::processEvents();
  } catch (...) {
    // Re-enables the window so that a failure does not leave it locked.
    setEnabled(true);
    ReportError("cmbZoom_Click", kModule);
  }
}

void frmLabelFrame::cmbZoom_KeyDown(int keyCode) {
  try {
    // 13 is the Enter code that eventFilter passes in.
    if (keyCode == 13) cmbZoom_Click();
  } catch (...) {
    ReportError("cmbZoom_KeyDown", kModule);
  }
}

void frmLabelFrame::cmbZoom_GotFocus() {
  try {
    // Selects the whole text so that typing replaces it.
    cmbZoom_->lineEdit()->setSelection(0, static_cast<int>(cmbZoom_->lineEdit()->text().size()));
  } catch (...) {
    ReportError("cmbZoom_GotFocus", kModule);
  }
}

void frmLabelFrame::cmdZoomIn_Click() {
  try {
    // The stepped text is then clamped and applied by cmbZoom_Click.
    cmbZoom_->setEditText(ZoomInText(cmbZoom_->currentText()));
    cmbZoom_Click();
  } catch (...) {
    ReportError("cmdZoomIn_Click", kModule);
  }
}

void frmLabelFrame::cmdZoomOut_Click() {
  try {
    cmbZoom_->setEditText(ZoomOutText(cmbZoom_->currentText()));
    cmbZoom_Click();
  } catch (...) {
    ReportError("cmdZoomOut_Click", kModule);
  }
}

void frmLabelFrame::cmdActualSize_Click() {
  try {
    cmbZoom_->setEditText("100%");
    cmbZoom_Click();
  } catch (...) {
    ReportError("cmdActualSize_Click", kModule);
  }
}

// ---- item selector and inserts ---------------------------------------------

void frmLabelFrame::ClearComponentList() {
  // Signals are blocked so that clearing does not run cmbComponent_Click, and the previous blocked
  // state is restored afterwards. The blank entry carries -1, and index -1 leaves nothing shown as
  // selected.
  const bool blocked = cmbComponent_->blockSignals(true);
  cmbComponent_->clear();
  cmbComponent_->addItem(QString(), -1);  // the blank entry always leads
  cmbComponent_->setCurrentIndex(-1);
  cmbComponent_->blockSignals(blocked);
}

void frmLabelFrame::AddComponentEntry(const QString& text, long itemIndex) {
  const bool blocked = cmbComponent_->blockSignals(true);
  // Starts at 1 so the blank entry stays first. The <= moves past equal names, so with "Bar" and
  // "Text" present, inserting "bar" lands at 2 and duplicates keep their insertion order.
  int at = 1;
  while (at < cmbComponent_->count() && QString::compare(cmbComponent_->itemText(at), text, Qt::CaseInsensitive) <= 0)
    ++at;
  cmbComponent_->insertItem(at, text, static_cast<qlonglong>(itemIndex));
  cmbComponent_->blockSignals(blocked);
}

void frmLabelFrame::cmbComponent_Click() {
  try {
    if (!designer_) return;
    const int index = cmbComponent_->currentIndex();
    // The blank entry (0) or no selection (-1) clears the designer's selection, highlight and
    // lines.
    if (index <= 0) {
      designer_->SetObjectToResizeToNothing();
      designer_->HideHighlight();
      designer_->LinesVisible(false);
    } else {
      // The stored item data is the itemIndex given to AddComponentEntry.
      designer_->HighlightSelectedComponent(cmbComponent_->itemText(index),
                                            static_cast<long>(cmbComponent_->itemData(index).toLongLong()), true);
    }
  } catch (...) {
    ReportError("cmbComponent_Click", kModule);
  }
}

void frmLabelFrame::cmdInsertBarcode_Click() {
  try {
    if (designer_) designer_->InsertObject("Barcode");
  } catch (...) {
    ReportError("cmdInsertBarcode_Click", kModule);
  }
}

void frmLabelFrame::cmdInsertText_Click() {
  try {
    if (designer_) designer_->InsertObject("Text");
  } catch (...) {
    ReportError("cmdInsertText_Click", kModule);
  }
}

void frmLabelFrame::cmdInsertPicture_Click() {
  try {
    if (designer_) designer_->InsertObject("Picture");
  } catch (...) {
    ReportError("cmdInsertPicture_Click", kModule);
  }
}

// ---- window events -----------------------------------------------------------

void frmLabelFrame::MDIForm_Activate() {
  Database* db = ProjectDatabase();
  // With no open project database the Refresh button's visibility is left unchanged.
  if (db && db->isOpen()) {
    // A project without a connection row (or one that cannot be read) has
    // nothing to refresh.
    bool show = false;
    try {
      if (db->tableExists("DBConnection")) {
        Recordset rs = db->query("Select * from [DBConnection];");
        // The button shows unless AutoRefresh's leading number is exactly 1; a missing or
        // non-numeric value reads 0 and so shows it. A missing table, no rows, or a read error
        // hides it.
        if (!rs.eof()) show = leadingNumber(rs.value("AutoRefresh").toString()) != 1;
      }
    } catch (...) {
      show = false;
    }
    cmdRefresh_->setVisible(show);
  }
  // Runs on every activation; the caption is only ever set here, never set back.
  if (keepWorkingCopy_) SetToolbarCaption(cmdNewDocument_, "Change template");
}

void frmLabelFrame::MDIForm_Resize() {
  try {
    // Keeps the Close Preview button 150 twips from the right of the frame width; lblBuffer_ below
    // uses the inner width instead.
    cmdClose_->move(frameGeometry().width() - cmdClose_->width() - px(150), cmdClose_->y());
    lblBuffer_->adjustSize();
    lblBuffer_->move(width() - lblBuffer_->width() - px(60), lblBuffer_->y());
  } catch (...) {
    ReportError("MDIForm_Resize", kModule);
  }
}

void frmLabelFrame::MDIForm_QueryUnload() {
  try {
    // Nothing is asked and nothing is saved: the working copy stays for the
    // next start. The preview's picture copies go, as Close Preview would.
    if (mode_.active()) ClearTempFolder();
    // The pointer is cleared before the close, so ProjectDatabase() no longer hands out the
    // closing database.
    if (Database* db = ProjectDatabase()) {
      setProjectDatabase(nullptr);
      db->close();
    }
    UnloadAllForms();
    // The destructor calls unloadDesigner again after this.
    unloadDesigner();
  } catch (...) {
    ReportError("MDIForm_QueryUnload", kModule);
  }
}

void frmLabelFrame::changeEvent(QEvent* e) {
  // Runs only when the window gains activation, not when it loses it.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) MDIForm_Activate();
  QMainWindow::changeEvent(e);
}

void frmLabelFrame::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  MDIForm_Resize();
}

void frmLabelFrame::closeEvent(QCloseEvent* e) {
  MDIForm_QueryUnload();
  // The close is always accepted; MDIForm_QueryUnload cannot cancel it.
  e->accept();
}

bool frmLabelFrame::eventFilter(QObject* watched, QEvent* e) {
  // The filter is installed on both the box and its line edit, so either may be the watched
  // object.
  if (cmbZoom_ && (watched == cmbZoom_ || watched == cmbZoom_->lineEdit())) {
    if (e->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(e);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        cmbZoom_KeyDown(13);
        // Returning true consumes Enter, so the box does not also act on it.
        return true;
      }
    } else if (e->type() == QEvent::FocusIn) {
      // After the click that gave the focus has placed the cursor.
      QTimer::singleShot(0, this, [this] { cmbZoom_GotFocus(); });
    }
  }
  // All other events pass on unchanged.
  return QMainWindow::eventFilter(watched, e);
}

}  // namespace lorvane
