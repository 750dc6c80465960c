/*
 * Shows one label for editing inside a scroll area. A canvas holds the label surface, one hidden
 * preview control per item kind, the label outline, two painted layers, the drag read-outs, and
 * the size boxes with their spinners. The File, Edit, Tools and Help menus are built here; each
 * action is kept under its object name and looked up again through action(). The surface follows
 * the edit history: a recorded snapshot reloads the items, a moved bookmark marks the project
 * modified and shows that snapshot, and a removed entry unloads the selection. Loaded item
 * controls are kept per kind by index, and unloadItem takes a control out of every list before
 * deleting it.
 */
#include "designer/LabelDesigner.h"

#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <utility>

#include "windowkit/ThemeColours.h"
#include "designer/DesignerLinks.h"
#include "designer/Dragging.h"
#include "designer/MenuKeys.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "items/BarcodeItem.h"
#include "items/ItemKindType.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"
#include "base/CommonUtils.h"
#include "store/EditHistory.h"
#include "store/Project.h"
#include "store/ItemRecordStore.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
// Where the label sits on the canvas, real twips: 1 cm from the corner.
constexpr double kLabelOffset = 567;
}  // namespace

LabelDesigner::LabelDesigner(EditHistory& history, ViewSettings& view, DesignerFrame* frame,
                             ItemControlServices controls, QWidget* parent)
    : QScrollArea(parent),
      history_(history),
      view_(view),
      frame_(frame),
      controls_(std::move(controls)),
      programFolder_(AppPaths::programFolder()) {
  setObjectName(QStringLiteral("LabelDesigner"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  QPalette pal = palette();
  // Mid grey shows wherever the canvas does not fill the view.
  pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(pal);
  // Where the last mouse event found the pointer: the position that belongs
  // to the press or move being handled, without asking the window system.
  pointer_ = QCursor::pos();
  cursorPos = [this] { return pointer_; };
  // The screen's size in twips, taken from the designer's screen or else the primary one. With no
  // screen at all, 1024 by 768 pixels are assumed; at 15 twips per pixel, 1024 pixels give 15360
  // twips.
  screenTwips = [this] {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->size() : QSize(1024, 768);
    return QSizeF(s.width() * twipsPerPixelX(), s.height() * twipsPerPixelY());
  };
  // prepareMenus and assignMenuKeys work on the stored actions, so they run after buildMenus.
  buildControls();
  buildSelectionTools();
  buildMenus();
  assignMenuKeys(*this);
  prepareMenus();
  // The surface follows the history: a recorded edit rebuilds it, Undo and
  // Redo rebuild it and drop the controls of other snapshots, and a removed
  // entry leaves the surface before that.
  connect(&history_, &EditHistory::entryRemoved, this, [this](long entryId) {
    // When the removed entry is the selected item, its control is unloaded before the label takes
    // over the selection.
    if (selectedItem && selectedItem->ID() == entryId) unloadSelectedItem();
    selectLabel();
  });
  // reloadItems builds the controls again from the current snapshot.
  connect(&history_, &EditHistory::snapshotRecorded, this, [this] { reloadItems(); });
  // Undo and Redo change the label as much as an edit does: the project
  // holds what no file has until it is saved.
  connect(&history_, &EditHistory::bookmarkMoved, this, [this] {
    if (frame_) frame_->markModified();
    showMovedBookmark();
  });
  // Failures raised by the history are shown to the user from here.
  connect(&history_, &EditHistory::failed, this, [](const Failure& failure) { showFailure(failure); });
  // The project's unit was read before the designer was made: its entry is
  // ticked from the start.
  showUnitChecks();
  // Every event passes here first: key preview and select-all on focus.
  qApp->installEventFilter(this);
}

LabelDesigner::~LabelDesigner() = default;

void LabelDesigner::buildControls() {
  // With widgetResizable off, the canvas keeps its own size and the scroll bars cover the rest.
  canvas_ = new DesignCanvas(*this, this);
  setWidget(canvas_);

  label_ = new lorvane::LabelSurface(canvas_);
  label_->setViewSettings(&view_);
  // A press on the label goes to the designer's label press handler, and a double-click opens the
  // properties.
  connect(label_, &ItemWidget::mousePressed, this,
          [this](int b, int s, float x, float y) { pressLabel(b, s, x, y); });
  connect(label_, &ItemWidget::doubleClicked, this, [this] { showProperties(); });
  // The dotted outline follows the label whenever its size changes.
  connect(label_, &lorvane::LabelSurface::labelResized, this, [this] {
    const QRectF r = label_->windowRect();
    if (mask_) mask_->moveAndResize(r.left(), r.top(), r.width(), r.height());
  });

  // Sibling widgets stack in creation order, so this layer lies below the previews, the label
  // outline and the top layer created after it.
  dimensionLayer_ = new PaintedLayer(canvas_, [this](QPainter& p) { paintDimensions(p); });
  dimensionLayer_->setObjectName(QStringLiteral("dimensionLayer"));

  // Each kind gets one hidden preview control, built by its kind type with the shared control
  // services and given the same view settings as the label.
  for (const ItemKindType* type : itemKindTypes()) {
    ItemWidget* preview = type->makeControl(canvas_, controls_);
    preview->setViewSettings(&view_);
    preview->setObjectName(type->previewName());
    preview->hide();
    previews_[type->kind()] = preview;
  }

  mask_ = new LabelOutline(canvas_);
  mask_->setObjectName(QStringLiteral("labelOutline"));
  // Created after the outline, so it stacks above every other canvas control made here.
  topLayer_ = new PaintedLayer(canvas_, [this](QPainter& p) { paintTopLayer(p); });
  topLayer_->setObjectName(QStringLiteral("topLayer"));

  // Position read-outs while an item is dragged.
  for (QLineEdit** box : {&xPositionBox_, &yPositionBox_}) {
    *box = new QLineEdit(canvas_);
    (*box)->setEnabled(false);
    (*box)->setFrame(false);
    QFont f = (*box)->font();
    f.setPointSizeF(6.75);
    (*box)->setFont(f);
    // The read-outs only display: they are disabled, frameless, and take the tooltip background as
    // their base colour.
    QPalette tip = (*box)->palette();
    SetSurface(tip, QPalette::Base, tip.color(QPalette::ToolTipBase));
    (*box)->setPalette(tip);
    (*box)->hide();
  }
  xPositionBox_->setObjectName(QStringLiteral("xPositionBox"));
  yPositionBox_->setObjectName(QStringLiteral("yPositionBox"));

  // The size boxes.
  for (QLineEdit** box : {&widthEdit_, &heightEdit_}) {
    *box = new QLineEdit(QStringLiteral("0mm"), canvas_);
    QFont f = (*box)->font();
    f.setPointSizeF(6.75);
    (*box)->setFont(f);
    (*box)->hide();
    QLineEdit* const edit = *box;
    // The box's font is refitted each time its text changes.
    connect(edit, &QLineEdit::textChanged, this, [edit] { fitSizeBoxFont(edit); });
  }
  widthEdit_->setObjectName(QStringLiteral("widthEdit"));
  heightEdit_->setObjectName(QStringLiteral("heightEdit"));
  widthSpinner_ = new SpinButtons(canvas_);
  widthSpinner_->setObjectName(QStringLiteral("widthSpinner"));
  heightSpinner_ = new SpinButtons(canvas_);
  heightSpinner_->setObjectName(QStringLiteral("heightSpinner"));
  widthSpinner_->hide();
  heightSpinner_->hide();
  // Both axes share the same handlers, told apart by the axis each connection captures.
  for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
    connect(sizeSpinner(axis), &SpinButtons::valueStepped, this, [this, axis] { followSizeSpinner(axis); });
    connect(sizeSpinner(axis), &SpinButtons::buttonReleased, this, [this, axis](int b) { releaseSizeSpinner(axis, b); });
    connect(sizeBox(axis), &QLineEdit::returnPressed, this, [this, axis] { handleSizeBoxKey(axis, Qt::Key_Return); });
  }
}

void LabelDesigner::buildMenus() {
  // Each action is kept in actions_ under its object name, and its shortcut works anywhere in the
  // window. A null slot connects no handler; the File entries below rely on this to pass their
  // commands to the frame.
  auto add = [this](QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key,
                    void (LabelDesigner::*slot)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    if (slot) connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    actions_[name] = a;
    return a;
  };
  fileMenu_ = new QMenu(QStringLiteral("File"), this);
  fileMenu_->setObjectName(QStringLiteral("fileMenu"));
  add(fileMenu_, "newProjectAction", "New..", {}, nullptr);
  add(fileMenu_, "openProjectAction", "Open..", {}, nullptr);
  add(fileMenu_, "saveAction", "Save", {}, nullptr);
  add(fileMenu_, "saveAsAction", "Save As..", {}, nullptr);
  fileMenu_->addSeparator();
  add(fileMenu_, "pageSetupAction", "Page Setup", {}, &LabelDesigner::showPageSetup);
  add(fileMenu_, "printPreviewAction", "Print Preview", {}, nullptr);
  fileMenu_->addSeparator();
  add(fileMenu_, "exitAction", "Exit", {}, &LabelDesigner::exitProgram);
  // The main window's own commands behind File.
  const std::pair<const char*, FileCommand> fileCommands[] = {
      {"newProjectAction", FileCommand::NewProject},     {"openProjectAction", FileCommand::OpenProject},
      {"saveAction", FileCommand::SaveProject},          {"saveAsAction", FileCommand::SaveProjectAs},
      {"printPreviewAction", FileCommand::PrintPreview},
  };
  // These entries hand their command to the frame when there is one; without a frame they do
  // nothing.
  for (const auto& [name, command] : fileCommands) {
    connect(action(QLatin1String(name)), &QAction::triggered, this, [this, command = command] {
      if (frame_) frame_->runFileCommand(command);
    });
  }

  editMenu_ = new QMenu(QStringLiteral("Edit"), this);
  editMenu_->setObjectName(QStringLiteral("editMenu"));
  // The Edit menu's entries are refreshed each time, just before it opens.
  connect(editMenu_, &QMenu::aboutToShow, this, [this] { prepareEditMenu(); });
  add(editMenu_, "undoAction", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), &LabelDesigner::undoChange);
  add(editMenu_, "redoAction", "Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), &LabelDesigner::redoChange);
  QAction* lock =
      add(editMenu_, "lockItemAction", "Lock Item", QKeySequence(Qt::CTRL | Qt::Key_L), &LabelDesigner::toggleItemLock);
  lock->setCheckable(true);
  // Starts ticked; refreshEditMenu later sets the tick from the selected item's lock.
  lock->setChecked(true);
  add(editMenu_, "resetSizeAction", "Reset Size", {}, &LabelDesigner::resetItemSize);
  editMenu_->addSeparator();
  add(editMenu_, "cutAction", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), &LabelDesigner::cutSelection);
  add(editMenu_, "copyAction", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &LabelDesigner::copySelection);
  add(editMenu_, "pasteAction", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &LabelDesigner::pasteItem);
  editMenu_->addSeparator();
  add(editMenu_, "deleteAction", "Delete", QKeySequence(Qt::Key_Delete), &LabelDesigner::deleteSelection);
  editMenu_->addSeparator();
  unitsMenu_ = editMenu_->addMenu(QStringLiteral("Units"));
  unitsMenu_->setObjectName(QStringLiteral("unitsMenu"));
  // The unit entries are checkable; showUnitChecks ticks the one the view uses.
  add(unitsMenu_, "millimetresAction", "Units in mm", {}, &LabelDesigner::useMillimetres)->setCheckable(true);
  add(unitsMenu_, "inchesAction", "Units in Inch", {}, &LabelDesigner::useInches)->setCheckable(true);
  add(editMenu_, "bringToFrontAction", "Bring to Front", QKeySequence(Qt::CTRL | Qt::Key_J),
      &LabelDesigner::bringToFront);
  add(editMenu_, "sendToBackAction", "Send to Back", QKeySequence(Qt::CTRL | Qt::Key_K),
      &LabelDesigner::sendToBack);
  editMenu_->addSeparator();
  add(editMenu_, "propertiesAction", "Properties", QKeySequence(Qt::CTRL | Qt::Key_P),
      &LabelDesigner::showProperties);

  toolsMenu_ = new QMenu(QStringLiteral("Tools"), this);
  toolsMenu_->setObjectName(QStringLiteral("toolsMenu"));
  add(toolsMenu_, "dataSourceAction", "Data Source Connection", {},
      &LabelDesigner::showDataSourceDialog);

  helpMenu_ = new QMenu(QStringLiteral("Help"), this);
  helpMenu_->setObjectName(QStringLiteral("helpMenu"));
  add(helpMenu_, "helpAction", "Help", {}, &LabelDesigner::openHelpFile);
  add(helpMenu_, "tutorialAction", "Tutorial", {}, &LabelDesigner::openTutorial);
  helpMenu_->addSeparator();
  add(helpMenu_, "aboutAction", "About", {}, &LabelDesigner::showAbout);

  // Shortcuts work while the designer has the focus, also before the main
  // window has put the menus into its bar.
  for (auto& [name, a] : actions_) addAction(a);
}

// The four menus in bar order, for the main window to add.
QList<QMenu*> LabelDesigner::menus() const { return {fileMenu_, editMenu_, toolsMenu_, helpMenu_}; }

// Returns nullptr for a name no action was stored under.
QAction* LabelDesigner::action(const QString& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

void LabelDesigner::setSaveEnabled(bool enabled) { action("saveAction")->setEnabled(enabled); }

QWidget* LabelDesigner::designCanvas() const { return canvas_; }

// ---- load, activation, resize ----------------------------------------------

void LabelDesigner::prepareMenus() {
  guarded(QStringLiteral("prepareMenus"), kModule, [&] {
    // The Help entry is shown only when the help file exists in the program folder.
    action("helpAction")->setVisible(fileExists(AppPaths::helpFilePath(programFolder_)));
    action("aboutAction")->setText(QStringLiteral("About Lorvane"));
    assignMenuKeys(*this);
  });
}

void LabelDesigner::setProgramFolder(const QString& folder) {
  programFolder_ = folder;
  action("helpAction")->setVisible(fileExists(AppPaths::helpFilePath(programFolder_)));
}

// Each time the designer is shown, it scrolls back to the top left and lays the canvas out again.
void LabelDesigner::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  resetView();
}

void LabelDesigner::resetView() {
  guarded(QStringLiteral("resetView"), kModule, [&] {
    scrollToTopLeft();
    relayout();
  });
}

void LabelDesigner::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // The label's place is reset on every resize of the scroll area.
  placeLabelAtOrigin();
}

void LabelDesigner::placeLabelAtOrigin() {
  guarded(QStringLiteral("placeLabelAtOrigin"), kModule, [&] {
    label_->setRealLeft(kLabelOffset);
    label_->setRealTop(kLabelOffset);
  });
}

// ---- first label -------------------------------------------------------------

void LabelDesigner::resetDesigner() {
  // Hides any drag outline and selects the label first. When the history is empty, a first label
  // is recorded, which rebuilds the surface. Otherwise, or when recording fails, the surface is
  // reloaded from the stored snapshot.
  guarded(QStringLiteral("resetDesigner"), kModule, [&] {
    drag_->setOutlineVisible(false);
    selection_.select(label_);
    // Recording the first label rebuilds the surface.
    bool rebuilt = false;
    if (historyIsEmpty(history_.project().db())) {
      // Sizes come from the last saved project: leading number, halves to even.
      LabelValues label;
      // Missing settings fall back to 3000 by 1000. A stored "2500.5" rounds to 2500, and "2501.5"
      // to 2502.
      label.width = RoundHalfEven(leadingNumber(readSetting("Label", "DefaultWidth", "3000")));
      label.height = RoundHalfEven(leadingNumber(readSetting("Label", "DefaultHeight", "1000")));
      // The first label prints one copy and has round corners.
      label.copiesValue = QStringLiteral("1");
      label.shape = LabelShapeKind::RoundCorners;
      rebuilt = history_.recordNew(ItemKind::Label, recordRow(label), QStringLiteral("Add Label"));
    }
    if (!rebuilt) reloadItems();
    showSelectionInItemSelector();
  });
}

// ---- kinds, arrays and the store's view of them ----------------------------------

std::optional<ItemKind> LabelDesigner::kindOf(const ItemWidget* c) {
  // A null control has no kind.
  if (!c) return std::nullopt;
  return c->kind();
}

int LabelDesigner::indexOf(const ItemWidget* c) { return c ? c->arrayIndex() : 0; }

// The Label kind gives the label whatever the index. Other kinds give nullptr for an index that is
// not loaded.
ItemWidget* LabelDesigner::element(ItemKind kind, int index) const {
  if (kind == ItemKind::Label) return label_;
  auto items = items_.find(kind);
  if (items == items_.end()) return nullptr;
  auto it = items->second.find(index);
  return it == items->second.end() ? nullptr : it->second;
}

ItemWidget* LabelDesigner::itemPreview(ItemKind kind) const {
  auto it = previews_.find(kind);
  return it == previews_.end() ? nullptr : it->second;
}

// Items are grouped by kind in the order of itemKindTypes; the label and the previews are not
// included.
std::vector<ItemWidget*> LabelDesigner::loadedItems() const {
  std::vector<ItemWidget*> out;
  for (const ItemKindType* type : itemKindTypes()) {
    auto items = items_.find(type->kind());
    if (items == items_.end()) continue;
    for (auto& [i, c] : items->second) out.push_back(c);
  }
  return out;
}

// -1 when nothing is selected.
long LabelDesigner::selectedItemId() { return selectedItem ? selectedItem->ID() : -1; }

void LabelDesigner::selectLabel() { selection_.select(label_); }

void LabelDesigner::selectItem(ItemKind kind, int index) { selection_.select(element(kind, index)); }

// Takes the last key of the kind's map: with indexes 1, 4 and 7 loaded it gives 7, and it gives 0
// when none are loaded.
int LabelDesigner::itemUpperBound(ItemKind kind) {
  auto items = items_.find(kind);
  if (items == items_.end() || items->second.empty()) return 0;
  return items->second.rbegin()->first;
}

// The label never counts as a loaded item.
bool LabelDesigner::itemLoaded(ItemKind kind, int index) {
  return kind != ItemKind::Label && element(kind, index) != nullptr;
}

QString LabelDesigner::itemTag(ItemKind kind, int index) {
  const ItemWidget* c = kind == ItemKind::Label ? nullptr : element(kind, index);
  return c ? c->Tag() : QString();
}

// The control leaves items_, built_, stacked_ and the selection before it is hidden and deleted on
// a later pass of the event loop, so no list keeps pointing to it. The label is never unloaded.
void LabelDesigner::unloadItem(ItemKind kind, int index) {
  if (kind == ItemKind::Label) return;
  ItemWidget* c = element(kind, index);
  if (!c) return;
  items_[kind].erase(index);
  built_.erase(c);
  std::erase(stacked_, c);
  if (selectedItem == c) selection_.clear();
  // Until it is deleted the control is outside the items: it takes no index.
  c->setArrayIndex(-1);
  c->hide();
  c->deleteLater();
}

double LabelDesigner::labelWidth() { return label_->realWidth(); }
double LabelDesigner::labelHeight() { return label_->realHeight(); }

void LabelDesigner::setPasteCaption(const QString& caption) { action("pasteAction")->setText(caption); }
void LabelDesigner::setMillimetresChecked(bool checked) { action("millimetresAction")->setChecked(checked); }
void LabelDesigner::setInchesChecked(bool checked) { action("inchesAction")->setChecked(checked); }

void LabelDesigner::showUnitChecks() {
  // For a unit other than mm or in, both ticks stay as they were.
  if (view_.unitName() == QLatin1String("mm")) {
    setMillimetresChecked(true);
    setInchesChecked(false);
  } else if (view_.unitName() == QLatin1String("in")) {
    setInchesChecked(true);
    setMillimetresChecked(false);
  }
}

// Painted with the next pass of the event loop, once with whatever else
// changed.
void LabelDesigner::repaintSurface() { update(); }

// Twips per pixel are measured on the canvas widget.
double LabelDesigner::twipsPerPixelX() const { return TwipsPerPixelX(*canvas_); }
double LabelDesigner::twipsPerPixelY() const { return TwipsPerPixelY(*canvas_); }
// Width and height both return canvasTwips_: the canvas has one side, in twips, for both axes.
double LabelDesigner::scaleWidth() const { return canvasTwips_; }
double LabelDesigner::scaleHeight() const { return canvasTwips_; }

}  // namespace lorvane
