/*
 * Builds the label designer's canvas, its stacked child widgets and its menus, and answers the
 * project store's lookups about items and the selection. Items live in three maps keyed by array
 * index; element(), the typed getters and loadedItems read these maps, and UnloadItem removes one
 * entry and clears the selection if it pointed there. Construction runs in this order: controls,
 * then menus, then shortcut keys and Form_Load, then registering as the designer host and
 * filtering every application event. InitializeForm creates a first label row when the history is
 * empty, and LoadLayout then rebuilds the surface from the stored snapshot.
 */
#include "designer/frmLabelLayout.h"

#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>

#include "designer/DesignerLinks.h"
#include "designer/MenuKeys.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "items/BarcodeItem.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "base/CommonUtils.h"
#include "store/EditHistory.h"

namespace lorvane {

namespace {
// Module name passed with every error this file reports.
const QString kModule = QStringLiteral("frmLabelLayout");
// Where the label sits on the canvas, real twips: 1 cm from the corner.
constexpr double kLabelOffset = 567;
}  // namespace

DesignerDialogHooks& designerDialogHooks() {
  // A function-local static is created on the first call and shared by every caller.
  static DesignerDialogHooks hooks;
  return hooks;
}

frmLabelLayout::frmLabelLayout(DesignerFrame* frame, QWidget* parent) : QScrollArea(parent), frame_(frame) {
  setObjectName(QStringLiteral("frmLabelLayout"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  QPalette pal = palette();
  // The grey shows around the canvas wherever the scroll area is larger than it.
  pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(pal);
  // Where the last mouse event found the pointer: the position that belongs
  // to the press or move being handled, without asking the window system.
  pointer_ = QCursor::pos();
  // By default cursorPos returns the stored pointer_ rather than asking the window system, and
  // tests can swap the function.
  cursorPos = [this] { return pointer_; };
  screenTwips = [this] {
    // Falls back to the primary screen before the widget sits on a screen, and to 1024x768 pixels
    // when there is none. At 15 twips per pixel, a screen 1920 pixels wide gives 28800 twips.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->size() : QSize(1024, 768);
    return QSizeF(s.width() * twipsPerPixelX(), s.height() * twipsPerPixelY());
  };
  buildControls();
  buildMenus();
  GiveMenusTheirKeys(*this);
  // Form_Load looks actions up by name, and action() returns nullptr for an unknown name, so
  // buildMenus must run first.
  Form_Load();
  setDesignerHost(this);
  // Every event passes here first: key preview and select-all on focus.
  qApp->installEventFilter(this);
}

frmLabelLayout::~frmLabelLayout() {
  // The host is cleared only while it still points here, so a designer registered later is left in
  // place.
  if (designerHost() == this) setDesignerHost(nullptr);
}

void frmLabelLayout::buildControls() {
  canvas_ = new DesignCanvas(*this, this);
  // Because widgetResizable is false, the canvas keeps its own size and the area scrolls over it.
  setWidget(canvas_);

  // Later sibling widgets stack above earlier ones, so creation order sets the layering: label,
  // dimension lines, previews, outline, and the top layer above all of them.
  label_ = new lorvane::LabelSurface(canvas_);
  label_->setObjectName(QStringLiteral("LabelSurface"));
  connect(label_, &ItemWidget::MouseDown, this,
          [this](int b, int s, float x, float y) { UCLabel_MouseDown(b, s, x, y); });
  connect(label_, &ItemWidget::DblClick, this, [this] { mnuProperties_Click(); });
  // The dotted outline follows the label whenever its size changes.
  connect(label_, &lorvane::LabelSurface::labelResized, this, [this] {
    const QRectF r = label_->windowRect();
    // mask_ is checked because the label exists before the outline is created, and the signal
    // could fire in between.
    if (mask_) mask_->moveAndResize(r.left(), r.top(), r.width(), r.height());
  });

  dimensionLayer_ = new PaintedLayer(canvas_, [this](QPainter& p) { paintDimensions(p); });
  dimensionLayer_->setObjectName(QStringLiteral("lineMain"));

  barcodePreview_ = new BarcodeItem(canvas_);
  barcodePreview_->setObjectName(QStringLiteral("UCBarcodePreview"));
  barcodePreview_->hide();
  textPreview_ = new TextItem(canvas_);
  textPreview_->setObjectName(QStringLiteral("UCTextPreview"));
  textPreview_->hide();
  picturePreview_ = new PictureItem(canvas_);
  picturePreview_->setObjectName(QStringLiteral("UCPicturePreview"));
  picturePreview_->hide();

  mask_ = new LabelOutline(canvas_);
  mask_->setObjectName(QStringLiteral("UCLabelMask1"));
  topLayer_ = new PaintedLayer(canvas_, [this](QPainter& p) { paintTopLayer(p); });
  topLayer_->setObjectName(QStringLiteral("picShadowLine"));

  // Position read-outs while an item is dragged.
  for (QLineEdit** box : {&txtX_, &txtY_}) {
    *box = new QLineEdit(canvas_);
    (*box)->setEnabled(false);
    (*box)->setFrame(false);
    QFont f = (*box)->font();
    f.setPointSizeF(6.75);
    (*box)->setFont(f);
    QPalette tip = (*box)->palette();
    // Setting only the Base role gives the read-outs a tooltip-like background while the rest of
    // the palette stays as it was.
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    (*box)->setPalette(tip);
    (*box)->hide();
  }
  txtX_->setObjectName(QStringLiteral("txtX"));
  txtY_->setObjectName(QStringLiteral("txtY"));

  // The size boxes.
  for (QLineEdit** box : {&txtHorizontal_, &txtVertical_}) {
    *box = new QLineEdit(QStringLiteral("0mm"), canvas_);
    QFont f = (*box)->font();
    f.setPointSizeF(6.75);
    (*box)->setFont(f);
    (*box)->hide();
    QLineEdit* const edit = *box;
    // Each box is captured by value, so every edit refits its own box's font as its text changes.
    connect(edit, &QLineEdit::textChanged, this, [edit] { fitSizeBoxFont(edit); });
  }
  txtHorizontal_->setObjectName(QStringLiteral("txtHorizontal"));
  txtVertical_->setObjectName(QStringLiteral("txtVertical"));
  scrHorizontal_ = new SpinButtons(canvas_);
  scrHorizontal_->setObjectName(QStringLiteral("scrHorizontal"));
  scrVertical_ = new SpinButtons(canvas_);
  scrVertical_->setObjectName(QStringLiteral("scrVertical"));
  scrHorizontal_->hide();
  scrVertical_->hide();
  connect(scrHorizontal_, &SpinButtons::Change, this, [this] { scrHorizontal_Change(); });
  connect(scrVertical_, &SpinButtons::Change, this, [this] { scrVertical_Change(); });
  connect(scrHorizontal_, &SpinButtons::MouseUp, this, [this](int b) { scrHorizontal_MouseUp(b); });
  connect(scrVertical_, &SpinButtons::MouseUp, this, [this](int b) { scrVertical_MouseUp(b); });
  // Enter is passed on as key code 13, the carriage return, the same code a typed Enter key would
  // give.
  connect(txtHorizontal_, &QLineEdit::returnPressed, this, [this] { txtHorizontal_KeyDown(13); });
  connect(txtVertical_, &QLineEdit::returnPressed, this, [this] { txtVertical_KeyDown(13); });
}

void frmLabelLayout::buildMenus() {
  // The helper names the action, stores it in actions_ under that name and returns it so that
  // callers can make it checkable; a repeated name would replace the earlier map entry.
  auto add = [this](QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key,
                    void (frmLabelLayout::*slot)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    // Entries without a slot get no handler here; the File entries among them are wired to the
    // frame below.
    if (slot) connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    actions_[name] = a;
    return a;
  };
  mnuFile_ = new QMenu(QStringLiteral("File"), this);
  mnuFile_->setObjectName(QStringLiteral("mnuFile"));
  add(mnuFile_, "mnuNewProject", "New..", {}, nullptr);
  add(mnuFile_, "mnuOpenProject", "Open..", {}, nullptr);
  add(mnuFile_, "mnuSave", "Save", {}, nullptr);
  add(mnuFile_, "mnuSaveAs", "Save As..", {}, nullptr);
  mnuFile_->addSeparator();
  add(mnuFile_, "mnuPageLayoutPrinterSetup", "Page Setup", {}, &frmLabelLayout::mnuPageLayoutPrinterSetup_Click);
  add(mnuFile_, "mnuPrintPreview", "Print Preview", {}, nullptr);
  mnuFile_->addSeparator();
  add(mnuFile_, "mnuExit", "Exit", {}, &frmLabelLayout::mnuExit_Click);
  // The main window's own commands behind File.
  connect(action("mnuNewProject"), &QAction::triggered, this, [this] {
    // Each File command does nothing when there is no frame.
    if (frame_) frame_->cmdNewDocument_Click();
  });
  connect(action("mnuOpenProject"), &QAction::triggered, this, [this] {
    if (frame_) frame_->cmdOpenDocument_Click();
  });
  connect(action("mnuSave"), &QAction::triggered, this, [this] {
    if (frame_) frame_->cmdSaveDocument_Click();
  });
  connect(action("mnuSaveAs"), &QAction::triggered, this, [this] {
    if (frame_) frame_->SaveAs();
  });
  connect(action("mnuPrintPreview"), &QAction::triggered, this, [this] {
    if (frame_) frame_->cmdPrintPreview_Click();
  });

  mnuMain_ = new QMenu(QStringLiteral("Edit"), this);
  mnuMain_->setObjectName(QStringLiteral("mnuMain"));
  // mnuMain_Click runs just before the Edit menu opens, so its entries reflect the current
  // selection.
  connect(mnuMain_, &QMenu::aboutToShow, this, [this] { mnuMain_Click(); });
  add(mnuMain_, "mnuUndo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), &frmLabelLayout::mnuUndo_Click);
  add(mnuMain_, "mnuRedo", "Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), &frmLabelLayout::mnuRedo_Click);
  QAction* lock =
      add(mnuMain_, "mnuLockItem", "Lock Item", QKeySequence(Qt::CTRL | Qt::Key_L), &frmLabelLayout::mnuLockItem_Click);
  lock->setCheckable(true);
  // Lock Item starts out checked.
  lock->setChecked(true);
  add(mnuMain_, "mnuResetSize", "Reset Size", {}, &frmLabelLayout::mnuResetSize_Click);
  mnuMain_->addSeparator();
  add(mnuMain_, "mnuCut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), &frmLabelLayout::mnuCut_Click);
  add(mnuMain_, "mnuCopy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &frmLabelLayout::mnuCopy_Click);
  add(mnuMain_, "mnuPaste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &frmLabelLayout::mnuPaste_Click);
  mnuMain_->addSeparator();
  add(mnuMain_, "mnuDelete", "Delete", QKeySequence(Qt::Key_Delete), &frmLabelLayout::mnuDelete_Click);
  mnuMain_->addSeparator();
  mnuUnits_ = mnuMain_->addMenu(QStringLiteral("Units"));
  mnuUnits_->setObjectName(QStringLiteral("mnuUnits"));
  add(mnuUnits_, "mnuUnitsInMM", "Units in mm", {}, &frmLabelLayout::mnuUnitsInMM_Click)->setCheckable(true);
  add(mnuUnits_, "mnuUnitsInInch", "Units in Inch", {}, &frmLabelLayout::mnuUnitsInInch_Click)->setCheckable(true);
  add(mnuMain_, "mnuBringtoFront", "Bring to Front", QKeySequence(Qt::CTRL | Qt::Key_J),
      &frmLabelLayout::mnuBringtoFront_Click);
  add(mnuMain_, "mnuSendtoBack", "Send to Back", QKeySequence(Qt::CTRL | Qt::Key_K),
      &frmLabelLayout::mnuSendtoBack_Click);
  mnuMain_->addSeparator();
  add(mnuMain_, "mnuProperties", "Properties", QKeySequence(Qt::CTRL | Qt::Key_P),
      &frmLabelLayout::mnuProperties_Click);

  mnuTools_ = new QMenu(QStringLiteral("Tools"), this);
  mnuTools_->setObjectName(QStringLiteral("mnuTools"));
  add(mnuTools_, "mnuDataSourceConnection", "Data Source Connection", {},
      &frmLabelLayout::mnuDataSourceConnection_Click);

  mnuHelp_ = new QMenu(QStringLiteral("Help"), this);
  mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
  add(mnuHelp_, "mnuHelpFile", "Help", {}, &frmLabelLayout::mnuHelpFile_Click);
  add(mnuHelp_, "mnuMainHelp", "Tutorial", {}, &frmLabelLayout::mnuMainHelp_Click);
  mnuHelp_->addSeparator();
  add(mnuHelp_, "mnuAbout", "About", {}, &frmLabelLayout::mnuAbout_Click);

  // Shortcuts work while the designer has the focus, also before the main
  // window has put the menus into its bar.
  for (auto& [name, a] : actions_) addAction(a);
}

QList<QMenu*> frmLabelLayout::menus() const { return {mnuFile_, mnuMain_, mnuTools_, mnuHelp_}; }

QAction* frmLabelLayout::action(const QString& name) const {
  auto it = actions_.find(name);
  // Unknown names give nullptr; setSaveEnabled and the Set... methods use the result directly, so
  // the names they pass must exist.
  return it == actions_.end() ? nullptr : it->second;
}

void frmLabelLayout::setSaveEnabled(bool enabled) { action("mnuSave")->setEnabled(enabled); }

QWidget* frmLabelLayout::picBackground() const { return canvas_; }

// ---- load, activation, resize ----------------------------------------------

void frmLabelLayout::Form_Load() {
  try {
    // The Help entry is shown only when the help file exists.
    action("mnuHelpFile")->setVisible(FileExist(AppPaths::helpFilePath()));
    action("mnuAbout")->setText(QStringLiteral("About Lorvane"));
    GiveMenusTheirKeys(*this);
  } catch (...) {
    // Any exception is reported and swallowed, so a failed load leaves the designer standing.
    ReportError(QStringLiteral("Form_Load"), kModule);
  }
}

void frmLabelLayout::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  // Every show scrolls back to the top-left and lays the canvas out again.
  Form_Activate();
}

void frmLabelLayout::Form_Activate() {
  try {
    ScrollTopLeft();
    ResizeFormLayout();
  } catch (...) {
    ReportError(QStringLiteral("Form_Activate"), kModule);
  }
}

void frmLabelLayout::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  Form_Resize();
}

void frmLabelLayout::Form_Resize() {
  try {
    // Every resize puts the label back at the fixed 567-twip offset from the canvas corner.
    label_->setRealLeft(kLabelOffset);
    label_->setRealTop(kLabelOffset);
  } catch (...) {
    ReportError(QStringLiteral("Form_Resize"), kModule);
  }
}

// ---- first label -------------------------------------------------------------

void frmLabelLayout::InitializeForm() {
  try {
    ShadowVisible(false);
    // The label is selected before anything loads.
    ObjectToResize = label_;
    Database* db = ProjectDatabase();
    // Reads only the rows of the highest history group, that is the latest snapshot.
    const Recordset latest = db->query(
        QStringLiteral("SELECT \"Group\", \"Type\", \"ID\" FROM \"History\" WHERE \"Group\" IN "
                       "(SELECT MAX(\"Group\") FROM \"History\")"));
    // No rows means no history yet: the old history is cleared and a label row is seeded, with
    // half values rounded to even, so 2500.5 becomes 2500 and 2501.5 becomes 2502.
    if (latest.recordCount() == 0) {
      DeleteHistory();
      // Sizes come from the last saved project: leading number, halves to even.
      const double width = RoundHalfEven(leadingNumber(GetSetting("Label", "DefaultWidth", "3000")));
      const double height = RoundHalfEven(leadingNumber(GetSetting("Label", "DefaultHeight", "1000")));
      db->execute(QStringLiteral("INSERT INTO \"LabelProperties\" (\"Width\", \"Height\", \"Print Unit QTY Type\", "
                                 "\"Print Unit QTY Value\", \"Label Shape\", \"Locked\") VALUES (?, ?, 0, '1', 1, 0)"),
                  {width, height});
      // The new row's id ties the first history snapshot to the seeded label.
      AddEntryToHistory(4, static_cast<long>(db->lastInsertId()), QStringLiteral("Add Label"));
    }
    // The surface is rebuilt from the database whether or not a label was just added.
    LoadLayout();
    SelectComponentInDropDown();
  } catch (...) {
    ReportError(QStringLiteral("InitializeForm"), kModule);
  }
}

void frmLabelLayout::AddEntryToHistory(long lObjectType, long lObjectID, const QString& sDescription) {
  ::lorvane::AddEntryToHistory(lObjectType, lObjectID, sDescription);
}

void frmLabelLayout::DeleteHistory() {
  ::lorvane::DeleteHistory();
}

// ---- kinds, arrays and the store's view of them ----------------------------------

QString frmLabelLayout::kindName(const ItemWidget* c) { return c ? c->objectName() : QString(); }

// A null control gives index 0.
int frmLabelLayout::indexOf(const ItemWidget* c) { return c ? c->arrayIndex() : 0; }

ItemWidget* frmLabelLayout::element(const QString& name, int index) const {
  if (name == QLatin1String("BarcodeItem")) return barcode(index);
  if (name == QLatin1String("TextItem")) return text(index);
  if (name == QLatin1String("PictureItem")) return picture(index);
  // The label is returned for any index.
  if (name == QLatin1String("LabelSurface")) return label_;
  return nullptr;
}

BarcodeItem* frmLabelLayout::barcode(int index) const {
  auto it = barcodes_.find(index);
  return it == barcodes_.end() ? nullptr : it->second;
}
TextItem* frmLabelLayout::text(int index) const {
  auto it = texts_.find(index);
  return it == texts_.end() ? nullptr : it->second;
}
PictureItem* frmLabelLayout::picture(int index) const {
  auto it = pictures_.find(index);
  return it == pictures_.end() ? nullptr : it->second;
}

std::vector<ItemWidget*> frmLabelLayout::loadedItems() const {
  std::vector<ItemWidget*> out;
  // The order is barcodes, then texts, then pictures, each in ascending index because std::map is
  // sorted.
  for (auto& [i, c] : barcodes_) out.push_back(c);
  for (auto& [i, c] : texts_) out.push_back(c);
  for (auto& [i, c] : pictures_) out.push_back(c);
  return out;
}

// -1 means nothing is selected.
long frmLabelLayout::SelectedControlID() { return ObjectToResize ? ObjectToResize->ID() : -1; }

void frmLabelLayout::SelectLabel() { ObjectToResize = label_; }

void frmLabelLayout::SelectItem(ItemKind kind, int index) {
  // An index that is not loaded leaves the selection as nullptr.
  switch (kind) {
    case ItemKind::Barcode: ObjectToResize = barcode(index); break;
    case ItemKind::Text: ObjectToResize = text(index); break;
    case ItemKind::Picture: ObjectToResize = picture(index); break;
  }
}

int frmLabelLayout::ItemUpperBound(ItemKind kind) {
  switch (kind) {
    // The last key is the highest index; an empty map also gives 0, just like a map holding only
    // index 0.
    case ItemKind::Barcode: return barcodes_.empty() ? 0 : barcodes_.rbegin()->first;
    case ItemKind::Text: return texts_.empty() ? 0 : texts_.rbegin()->first;
    case ItemKind::Picture: return pictures_.empty() ? 0 : pictures_.rbegin()->first;
  }
  return 0;
}

bool frmLabelLayout::ItemLoaded(ItemKind kind, int index) {
  switch (kind) {
    case ItemKind::Barcode: return barcode(index) != nullptr;
    case ItemKind::Text: return text(index) != nullptr;
    case ItemKind::Picture: return picture(index) != nullptr;
  }
  return false;
}

QString frmLabelLayout::ItemTag(ItemKind kind, int index) {
  const ItemWidget* c = nullptr;
  switch (kind) {
    case ItemKind::Barcode: c = barcode(index); break;
    case ItemKind::Text: c = text(index); break;
    case ItemKind::Picture: c = picture(index); break;
  }
  return c ? c->Tag() : QString();
}

void frmLabelLayout::UnloadItem(ItemKind kind, int index) {
  ItemWidget* c = nullptr;
  switch (kind) {
    case ItemKind::Barcode:
      c = barcode(index);
      // The pointer is read before the erase; erasing a missing key does nothing.
      barcodes_.erase(index);
      break;
    case ItemKind::Text:
      c = text(index);
      texts_.erase(index);
      break;
    case ItemKind::Picture:
      c = picture(index);
      pictures_.erase(index);
      break;
  }
  if (!c) return;
  // The selection is cleared so that it never points at a control being deleted.
  if (ObjectToResize == c) ObjectToResize = nullptr;
  c->hide();
  // deleteLater waits for the event loop, since the control may be inside one of its own events.
  c->deleteLater();
}

double frmLabelLayout::LabelWidth() { return label_->realWidth(); }
double frmLabelLayout::LabelHeight() { return label_->realHeight(); }

void frmLabelLayout::SetPasteCaption(const QString& caption) { action("mnuPaste")->setText(caption); }
void frmLabelLayout::SetUnitsInMMChecked(bool checked) { action("mnuUnitsInMM")->setChecked(checked); }
void frmLabelLayout::SetUnitsInInchChecked(bool checked) { action("mnuUnitsInInch")->setChecked(checked); }

void frmLabelLayout::Repaint() { repaint(); }

double frmLabelLayout::twipsPerPixelX() const { return TwipsPerPixelX(*canvas_); }
double frmLabelLayout::twipsPerPixelY() const { return TwipsPerPixelY(*canvas_); }
// Both scales return the same value because the canvas is square.
double frmLabelLayout::scaleWidth() const { return canvasTwips_; }
double frmLabelLayout::scaleHeight() const { return canvasTwips_; }

QPointF frmLabelLayout::cursorTwips() const {
  const QPoint p = cursorPos();
  // Screen pixels are scaled by the canvas's factors; a pointer at (100, 50) with 15 twips per
  // pixel gives (1500, 750).
  return {p.x() * twipsPerPixelX(), p.y() * twipsPerPixelY()};
}

}  // namespace lorvane
