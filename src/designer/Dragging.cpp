// Dragging an item and resizing the selection by its handles. While the
// mouse moves, the control follows on the canvas; one snapshot is recorded
// when the button is released.

#include "designer/Dragging.h"

#include <QLineEdit>
#include <utility>

#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/Selection.h"
#include "designer/SurfaceWidgets.h"
#include "designer/LabelDesigner.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
// Smallest width and height a handle resize accepts, zoomed twips.
constexpr double kMinimumSide = 40;
// Moves of a held item before it starts to follow the pointer.
constexpr int kMovesBeforeDrag = 5;
long whole(double v) { return static_cast<long>(RoundToLong(v)); }
}  // namespace

// ---- the drag ----------------------------------------------------------------

ItemDrag::ItemDrag(Surface surface, QObject* parent)
    : QObject(parent),
      label_(surface.label),
      handles_(surface.handles),
      canvas_(surface.canvas),
      topLayer_(surface.topLayer),
      xReadout_(surface.xReadout),
      yReadout_(surface.yReadout),
      pointer_(std::move(surface.pointer)),
      canvasSide_(std::move(surface.canvasSide)),
      view_(surface.view) {}

// Converts the canvas pointer position from pixels to twips. With no pointer callback it uses
// (0,0). At 15 twips per pixel, pixel (10,4) becomes (150,60).
QPointF ItemDrag::pointerTwips() const {
  const QPoint p = pointer_ ? pointer_() : QPoint();
  return {p.x() * TwipsPerPixelX(canvas_), p.y() * TwipsPerPixelY(canvas_)};
}

// Starts a possible drag by resetting the move count and noting the item's and the pointer's start
// positions in whole zoomed twips. Only the left button (1) resizes the outline to the item.
// Setting itemPressed_ is what lets moveItem act on later moves.
void ItemDrag::pressItem(ItemWidget& item, int button) {
  dragging_ = false;
  moveCount_ = 0;
  // The outline takes the item's size; a move places it.
  if (button == 1) placeOutline(QRectF(outline_.left(), outline_.top(), item.zoomedWidth(), item.zoomedHeight()));
  const QPointF cursor = pointerTwips();
  dragStartLeft_ = whole(item.zoomedLeft());
  dragStartTop_ = whole(item.zoomedTop());
  dragStartMouseX_ = whole(cursor.x());
  dragStartMouseY_ = whole(cursor.y());
  itemPressed_ = true;
}

// Moves of a locked item, of another button, or without a press are ignored. moveCount_ stops
// rising at kMovesBeforeDrag, so the drag starts exactly once, on the fifth move. It returns true
// only while dragging, which tells the designer to redraw the frame and size boxes.
bool ItemDrag::moveItem(ItemWidget& item, int button) {
  if (!itemPressed_ || button != 1 || item.Locked()) return false;
  if (moveCount_ < kMovesBeforeDrag) ++moveCount_;
  if (moveCount_ == kMovesBeforeDrag && !dragging_) {
    // The designer answers started by freezing the size boxes for the rest of the drag.
    emit started();
    dragging_ = true;
    // The mode "Move" differs in case from "move", so this first placement moves the outline and
    // the read-outs but neither fills nor shows them.
    moveOutline(QStringLiteral("Move"), item, whole(item.zoomedLeft()), whole(item.zoomedTop()));
    setOutlineVisible(true);
    handles_.hide();
  }
  if (!dragging_) return false;
  const double LL = label_.zoomedLeft(), LT = label_.zoomedTop();
  const double LW = label_.zoomedWidth(), LH = label_.zoomedHeight();
  const double IW = item.zoomedWidth(), IH = item.zoomedHeight();
  const QPointF cursor = pointerTwips();
  // The item keeps its offset to the pointer and stays on the label.
  double x = cursor.x() - static_cast<double>(dragStartMouseX_) + static_cast<double>(dragStartLeft_);
  // Keeps the item on the label. With LL=1000, LW=3000 and IW=500, x=3800 becomes 3500. An item
  // wider than the label ends with x below LL, and the test that follows then leaves the outline's
  // left unchanged.
  if (LL > x)
    x = LL;
  else if (x + IW > LL + LW)
    x = LL + LW - IW;
  // Passing 0 for top leaves the outline's top as it is, since moveOutline applies only positive
  // values; the vertical step below does the same for left.
  if (LL <= x && x + IW <= LL + LW) moveOutline(QStringLiteral("move"), item, whole(x), 0);
  double y = cursor.y() - static_cast<double>(dragStartMouseY_) + static_cast<double>(dragStartTop_);
  if (LT > y)
    y = LT;
  else if (y + IH > LT + LH)
    y = LT + LH - IH;
  if (LT <= y && y + IH <= LT + LH) moveOutline(QStringLiteral("move"), item, 0, whole(y));
  // The item takes the outline's position, not x and y, so a step the outline refused leaves the
  // item where the outline stayed.
  item.setZoomedTop(outline_.top());
  item.setZoomedLeft(outline_.left());
  return true;
}

// A release ends only a drag that actually started. A plain click returns false, so the designer
// records no snapshot for it.
bool ItemDrag::releaseItem(ItemWidget& item, int button) {
  if (button != 1 || !dragging_ || !itemPressed_) return false;
  // The position is rounded to whole twips before the outline is hidden, and the item is set to
  // those rounded values.
  const long left = whole(outline_.left());
  const long top = whole(outline_.top());
  endOutline();
  item.setZoomedTop(static_cast<double>(top));
  item.setZoomedLeft(static_cast<double>(left));
  itemPressed_ = false;
  return true;
}

// Only positive left or top values move the outline. The read-outs give its offset from the
// label's top-left corner in the view's unit, rounded half to even, and then divided by the zoom
// and rounded again. For example, 1134 zoomed twips with a unit factor of 567 and zoom 2 gives 2,
// then 1.
void ItemDrag::moveOutline(const QString& mode, ItemWidget& item, long left, long top) {
  QRectF r = outline_;
  if (left > 0) r.moveLeft(static_cast<double>(left));
  if (top > 0) r.moveTop(static_cast<double>(top));
  placeOutline(r);
  const double a = RoundHalfEven((outline_.left() - label_.zoomedLeft()) / view_.unitFactor());
  const double b = RoundHalfEven((outline_.top() - label_.zoomedTop()) / view_.unitFactor());
  const double h = RoundHalfEven(a / view_.zoomFactor());
  const double v = RoundHalfEven(b / view_.zoomFactor());
  // The read-outs stand beside the item as it was before this step.
  const double IL = item.zoomedLeft(), IT = item.zoomedTop();
  const double tx = TwipsPerPixelX(canvas_), ty = TwipsPerPixelY(canvas_);
  // Each read-out is 555 by 240 twips. One sits 60 twips left of the item's left edge, the other
  // 60 twips above its top.
  xReadout_.setGeometry(static_cast<int>((IL - 555 - 60) / tx), static_cast<int>(IT / ty), static_cast<int>(555 / tx),
                        static_cast<int>(240 / ty));
  yReadout_.setGeometry(static_cast<int>(IL / tx), static_cast<int>((IT - 240 - 60) / ty), static_cast<int>(555 / tx),
                        static_cast<int>(240 / ty));
  // Other modes only reposition and raise the read-outs and leave their text and visibility as
  // they were.
  if (mode == QLatin1String("move")) {
    xReadout_.setText(formatNumber(v) + QLatin1Char(' ') + view_.unitName());
    yReadout_.setText(formatNumber(h) + QLatin1Char(' ') + view_.unitName());
    xReadout_.show();
    yReadout_.show();
  }
  xReadout_.raise();
  yReadout_.raise();
}

// While the outline shows, both the old and the new area of the top layer are repainted. Each area
// gets a 15-twip margin plus a few pixels more, so the outline's edges leave no trace. While
// hidden, the rectangle is only stored.
void ItemDrag::placeOutline(const QRectF& r) {
  const double tx = TwipsPerPixelX(canvas_), ty = TwipsPerPixelY(canvas_);
  auto pixels = [&](const QRectF& t) {
    return QRect(static_cast<int>(t.left() / tx) - 2, static_cast<int>(t.top() / ty) - 2,
                 static_cast<int>(t.width() / tx) + 5, static_cast<int>(t.height() / ty) + 5);
  };
  if (outlineVisible_) topLayer_.update(pixels(outline_.adjusted(-15, -15, 15, 15)));
  outline_ = r;
  if (outlineVisible_) topLayer_.update(pixels(outline_.adjusted(-15, -15, 15, 15)));
}

void ItemDrag::endOutline() {
  setOutlineVisible(false);
  xReadout_.hide();
  yReadout_.hide();
}

// Raising the top layer keeps the outline above the items, and the whole layer is repainted once
// for each change of visibility.
void ItemDrag::setOutlineVisible(bool visible) {
  if (outlineVisible_ == visible) return;
  outlineVisible_ = visible;
  topLayer_.raise();
  topLayer_.update();
}

// Handle indexes below 9 resize; 9 does not. handleMode_ is 0 when idle and 1 while resizing, so a
// second press during a resize is refused. The pressed handle's start rectangle and the pointer
// position are stored for moveHandle.
bool ItemDrag::pressHandle(ItemWidget& item, int handle, int button) {
  if (handle >= 9 || button != 1 || item.Locked() || handleMode_ != 0) return false;
  handleMode_ = 1;
  emit started();
  placeOutline(QRectF(item.zoomedLeft(), item.zoomedTop(), item.zoomedWidth(), item.zoomedHeight()));
  const QPointF cursor = pointerTwips();
  const QRectF h = handles_.handle(handle)->twipsRect();
  handleStartLeft_ = whole(h.left());
  handleStartTop_ = whole(h.top());
  handleStartMouseX_ = whole(cursor.x());
  handleStartMouseY_ = whole(cursor.y());
  handles_.hide();
  setOutlineVisible(true);
  return true;
}

bool ItemDrag::moveHandle(ItemWidget& item, int handle, int button) {
  if (handleMode_ != 1 || handle >= 9 || button != 1 || item.Locked()) return false;
  const QPointF cursor = pointerTwips();
  // The handle follows the pointer's movement since the press, counted from where the handle
  // stood.
  double x = static_cast<double>(handleStartLeft_) + (cursor.x() - static_cast<double>(handleStartMouseX_));
  double y = static_cast<double>(handleStartTop_) + (cursor.y() - static_cast<double>(handleStartMouseY_));
  if (handles_.handle(1)->isVisible()) handles_.hide();
  const double s = handles_.side();
  const double LL = label_.zoomedLeft(), LT = label_.zoomedTop();
  const double LW = label_.zoomedWidth(), LH = label_.zoomedHeight();
  // Handles 1–3 form one column and 1, 7 and 8 one row. For these, the lower bound lets the
  // handle's box sit a handle side outside the label's edge.
  const double minX = (handle >= 1 && handle <= 3) ? LL - s : LL;
  const double minY = (handle == 1 || handle == 7 || handle == 8) ? LT - s : LT;
  const bool isLabel = &item == &label_;
  // The label's far edges stay well inside the canvas; an item's inside the label.
  const double side = canvasSide_ ? canvasSide_() : 0;
  // For the label, the bound is counted from the canvas side. With side 20000, LL 500 and handle
  // 6, maxX = 20000 − 500 − 1460 + 500 = 18540.
  const double maxX = isLabel ? side - LL - 1460 + minX : LL + LW;
  const double maxY = isLabel ? side - LT - 1300 + minY : LT + LH;
  if (x < minX)
    x = minX;
  else if (x > maxX)
    x = maxX;
  if (y < minY)
    y = minY;
  else if (y > maxY)
    y = maxY;
  // The label's top-left corner stays where it is.
  if (!isLabel && handle >= 1 && handle <= 3) handles_.setLeft({1, 2, 3}, x);
  if (handle >= 5 && handle <= 7) handles_.setLeft({5, 6, 7}, x);
  if (handle >= 3 && handle <= 5) handles_.setTop({3, 4, 5}, y);
  if (!isLabel && (handle == 1 || handle == 7 || handle == 8)) handles_.setTop({1, 7, 8}, y);
  // The new rectangle lies inside the handles: its top is below handle 8, its left is one handle
  // side right of handle 2, and it reaches to handles 4 and 6.
  const QRectF h8 = handles_.handle(8)->twipsRect();
  const double T = h8.top() + h8.height();
  const double L = handles_.handle(2)->twipsRect().left() + h8.width();
  const double H = handles_.handle(4)->twipsRect().top() - T;
  const double W = handles_.handle(6)->twipsRect().left() - L;
  // A resize below kMinimumSide on either side moves the handles but leaves the outline and the
  // item as they were. The method still returns true so the frame is redrawn.
  if (H >= kMinimumSide && W >= kMinimumSide) {
    placeOutline(QRectF(L, T, W, H));
    item.moveAndResize(L, T, W, H);
  }
  return true;
}

bool ItemDrag::releaseHandle(ItemWidget& item, int handle, int button, QSizeF labelContent) {
  if (handleMode_ != 1 || handle >= 9 || button != 1 || item.Locked()) return false;
  enforceMinimumSize(item, labelContent);
  itemPressed_ = false;
  handleMode_ = 0;
  return true;
}

// The position is rounded to whole twips and the outline is hidden. Only the label is widened or
// heightened to cover its items' content; other items keep the outline's size as it is.
void ItemDrag::enforceMinimumSize(ItemWidget& item, QSizeF labelContent) {
  const long L = whole(outline_.left());
  const long T = whole(outline_.top());
  double W = outline_.width();
  double H = outline_.height();
  endOutline();
  if (&item == &label_) {
    if (labelContent.height() > H) H = labelContent.height();
    if (labelContent.width() > W) W = labelContent.width();
  }
  item.setZoomedLeft(static_cast<double>(L));
  item.setZoomedTop(static_cast<double>(T));
  item.setZoomedWidth(W);
  item.setZoomedHeight(H);
}

// ---- the designer's side -------------------------------------------------------

void LabelDesigner::pressItem(int button, int, int) {
  guarded(QStringLiteral("pressItem"), kModule, [&] {
    showSelectionInItemSelector();
    if (!selectedItem) return;
    drag_->pressItem(*selectedItem, button);
    showSelectionFrame(false);
    fillSizeBoxes(false);
    // The right button (2) opens the edit menu after the press has been passed to the drag.
    if (button == 2) popUpEditMenu();
  });
}

void LabelDesigner::dragItem(int button) {
  guarded(QStringLiteral("dragItem"), kModule, [&] {
    if (!selectedItem || !drag_->moveItem(*selectedItem, button)) return;
    showSelectionFrame(false);
    fillSizeBoxes(false);
  });
}

void LabelDesigner::releaseItem(int button) {
  guarded(QStringLiteral("releaseItem"), kModule, [&] {
    if (!selectedItem || !drag_->releaseItem(*selectedItem, button)) return;
    widthSpinner_->show();
    heightSpinner_->show();
    showSelectionInItemSelector();
    // One snapshot is recorded for the whole move, once the button is released.
    recordItemChange(selectedItem, -999, QStringLiteral("Move ") + selectionKind());
  });
}

void LabelDesigner::pressHandle(int handleIndex, int button) {
  guarded(QStringLiteral("pressHandle"), kModule, [&] {
    if (!selectedItem) return;
    if (drag_->pressHandle(*selectedItem, handleIndex, button)) {
      // The pressed handle is hidden now; the canvas takes the moves and the
      // release for it.
      canvas_->beginHandleDrag(handleIndex);
    } else if (handleIndex == 9) {
      // A press the drag refused on handle 9 opens the selection's properties.
      showProperties();
    }
  });
}

void LabelDesigner::dragHandle(int handleIndex, int button) {
  guarded(QStringLiteral("dragHandle"), kModule, [&] {
    if (!selectedItem || !drag_->moveHandle(*selectedItem, handleIndex, button)) return;
    showSelectionFrame(false);
    fillSizeBoxes(false);
  });
}

void LabelDesigner::releaseHandle(int handleIndex, int button) {
  guarded(QStringLiteral("releaseHandle"), kModule, [&] {
    // Letting go of the left button always gives the mouse back.
    if (button == 1) canvas_->endHandleDrag();
    if (!selectedItem) return;
    // The label keeps room for what its items cover.
    const QSizeF content = selectedItem == label_ ? QSizeF(static_cast<double>(zoomedContentRight()),
                                                           static_cast<double>(zoomedContentBottom()))
                                                  : QSizeF();
    // On success, the frame is redrawn with its size boxes allowed again, and one "Resize"
    // snapshot is recorded.
    if (!drag_->releaseHandle(*selectedItem, handleIndex, button, content)) return;
    showSelectionInItemSelector();
    showSelectionFrame(true);
    fillSizeBoxes(false);
    recordItemChange(selectedItem, -999, QStringLiteral("Resize ") + selectionKind());
  });
}

QRectF LabelDesigner::outlineRect() const { return drag_->outline(); }
bool LabelDesigner::outlineVisible() const { return drag_->outlineVisible(); }

// Must run after the canvas, label, top layer and position boxes exist, because ItemDrag keeps
// references to them. The handles' signals lead back into the designer's press, drag and release
// methods.
void LabelDesigner::buildSelectionTools() {
  handles_ = new SelectionHandles(*canvas_, this);
  connect(handles_, &SelectionHandles::pressed, this, [this](int index, int b) { pressHandle(index, b); });
  connect(handles_, &SelectionHandles::moved, this, [this](int index, int b) { dragHandle(index, b); });
  connect(handles_, &SelectionHandles::released, this, [this](int index, int b) { releaseHandle(index, b); });
  drag_ = new ItemDrag({.label = *label_,
                        .handles = *handles_,
                        .canvas = *canvas_,
                        .topLayer = *topLayer_,
                        .xReadout = *xPositionBox_,
                        .yReadout = *yPositionBox_,
                        .pointer = [this] { return cursorPos(); },
                        .canvasSide = [this] { return canvasTwips_; },
                        .view = view_},
                       this);
  connect(drag_, &ItemDrag::started, this, [this] { freezeSizeBoxes(); });
  // An emptied selection takes its handles, dimension lines and size boxes along.
  connect(&selection_, &Selection::changed, this, [this](ItemWidget* item) {
    // A new non-null selection is left to other code; only an emptied one hides the handles and
    // dimension lines.
    if (item) return;
    hideSelectionHandles();
    showDimensionLines(false);
  });
}

}  // namespace lorvane
