// Dragging an item and resizing the selection by its handles. While the
// mouse moves, the control follows on the canvas; one snapshot is recorded
// when the button is released.

#include <QLineEdit>

#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "designer/LabelDesigner.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
// Smallest width and height a handle resize accepts, zoomed twips.
constexpr double kMinimumSide = 40;
long whole(double v) { return static_cast<long>(RoundToLong(v)); }
}  // namespace

void LabelDesigner::pressItem(int button, int, int) {
  guarded(QStringLiteral("pressItem"), kModule, [&] {
    dragging_ = false;
    moveCount_ = 0;
    showSelectionInItemSelector();
    if (!selectedItem) return;
    if (button == 1) resizeOutline(selectedItem->zoomedHeight(), selectedItem->zoomedWidth());
    const QPointF cursor = cursorTwips();
    dragStartLeft_ = whole(selectedItem->zoomedLeft());
    dragStartTop_ = whole(selectedItem->zoomedTop());
    dragStartMouseX_ = whole(cursor.x());
    dragStartMouseY_ = whole(cursor.y());
    showSelectionFrame(false);
    fillSizeBoxes(false);
    itemPressed_ = true;
    if (button == 2) popUpEditMenu();
  });
}

void LabelDesigner::dragItem(int button) {
  guarded(QStringLiteral("dragItem"), kModule, [&] {
    if (!selectedItem) return;
    if (!itemPressed_ || button != 1 || selectedItem->Locked()) return;
    if (moveCount_ < 5) ++moveCount_;
    if (moveCount_ == 5 && !dragging_) {
      freezeSizeBoxes();
      dragging_ = true;
      moveOutline(QStringLiteral("Move"), whole(selectedItem->zoomedLeft()), whole(selectedItem->zoomedTop()));
      setOutlineVisible(true);
      hideSelectionHandles();
    }
    if (!dragging_) return;
    const double LL = label_->zoomedLeft(), LT = label_->zoomedTop();
    const double LW = label_->zoomedWidth(), LH = label_->zoomedHeight();
    const double IW = selectedItem->zoomedWidth(), IH = selectedItem->zoomedHeight();
    const QPointF cursor = cursorTwips();
    // The item keeps its offset to the pointer and stays on the label.
    double x = cursor.x() - static_cast<double>(dragStartMouseX_) + static_cast<double>(dragStartLeft_);
    if (LL > x)
      x = LL;
    else if (x + IW > LL + LW)
      x = LL + LW - IW;
    if (LL <= x && x + IW <= LL + LW) moveOutline(QStringLiteral("move"), whole(x), 0);
    double y = cursor.y() - static_cast<double>(dragStartMouseY_) + static_cast<double>(dragStartTop_);
    if (LT > y)
      y = LT;
    else if (y + IH > LT + LH)
      y = LT + LH - IH;
    if (LT <= y && y + IH <= LT + LH) moveOutline(QStringLiteral("move"), 0, whole(y));
    selectedItem->setZoomedTop(outline_.top());
    selectedItem->setZoomedLeft(outline_.left());
    showSelectionFrame(false);
    fillSizeBoxes(false);
  });
}

void LabelDesigner::releaseItem(int button) {
  guarded(QStringLiteral("releaseItem"), kModule, [&] {
    if (button != 1 || !dragging_ || !itemPressed_ || !selectedItem) return;
    widthSpinner_->show();
    heightSpinner_->show();
    long l = 0, t = 0;
    outlinePosition(l, t);
    selectedItem->setZoomedTop(static_cast<double>(t));
    selectedItem->setZoomedLeft(static_cast<double>(l));
    showSelectionInItemSelector();
    recordItemChange(selectedItem, -999, QStringLiteral("Move ") + selectionKind());
    itemPressed_ = false;
  });
}

void LabelDesigner::moveOutline(const QString& mode, long left, long top) {
  guarded(QStringLiteral("moveOutline"), kModule, [&] {
    if (!selectedItem) return;
    QRectF r = outline_;
    if (left > 0) r.moveLeft(static_cast<double>(left));
    if (top > 0) r.moveTop(static_cast<double>(top));
    placeOutline(r);
    const double a = RoundHalfEven((outline_.left() - label_->zoomedLeft()) / ViewState::unitFactor);
    const double b = RoundHalfEven((outline_.top() - label_->zoomedTop()) / ViewState::unitFactor);
    const double h = RoundHalfEven(a / ViewState::zoomFactor);
    const double v = RoundHalfEven(b / ViewState::zoomFactor);
    // The read-outs stand beside the item as it was before this step.
    const double IL = selectedItem->zoomedLeft(), IT = selectedItem->zoomedTop();
    const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
    xPositionBox_->setGeometry(static_cast<int>((IL - 555 - 60) / tx), static_cast<int>(IT / ty), static_cast<int>(555 / tx),
                       static_cast<int>(240 / ty));
    yPositionBox_->setGeometry(static_cast<int>(IL / tx), static_cast<int>((IT - 240 - 60) / ty), static_cast<int>(555 / tx),
                       static_cast<int>(240 / ty));
    if (mode == QLatin1String("move")) {
      xPositionBox_->setText(formatNumber(v) + QLatin1Char(' ') + ViewState::unitName);
      yPositionBox_->setText(formatNumber(h) + QLatin1Char(' ') + ViewState::unitName);
      xPositionBox_->show();
      yPositionBox_->show();
    }
    xPositionBox_->raise();
    yPositionBox_->raise();
  });
}

void LabelDesigner::placeOutline(const QRectF& r) {
  const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
  auto pixels = [&](const QRectF& t) {
    return QRect(static_cast<int>(t.left() / tx) - 2, static_cast<int>(t.top() / ty) - 2,
                 static_cast<int>(t.width() / tx) + 5, static_cast<int>(t.height() / ty) + 5);
  };
  if (outlineVisible_) topLayer_->update(pixels(outline_.adjusted(-15, -15, 15, 15)));
  outline_ = r;
  if (outlineVisible_) topLayer_->update(pixels(outline_.adjusted(-15, -15, 15, 15)));
}

void LabelDesigner::resizeOutline(double height, double width) {
  guarded(QStringLiteral("resizeOutline"), kModule, [&] {
    placeOutline(QRectF(outline_.left(), outline_.top(), width, height));
  });
}

void LabelDesigner::outlinePosition(long& left, long& top) {
  guarded(QStringLiteral("outlinePosition"), kModule, [&] {
    left = whole(outline_.left());
    top = whole(outline_.top());
    setOutlineVisible(false);
    xPositionBox_->hide();
    yPositionBox_->hide();
  });
}

void LabelDesigner::outlineSize(double& width, double& height) {
  guarded(QStringLiteral("outlineSize"), kModule, [&] {
    width = outline_.width();
    height = outline_.height();
    setOutlineVisible(false);
    xPositionBox_->hide();
    yPositionBox_->hide();
  });
}

void LabelDesigner::setOutlineVisible(bool visible) {
  guarded(QStringLiteral("setOutlineVisible"), kModule, [&] {
    if (outlineVisible_ == visible) return;
    outlineVisible_ = visible;
    topLayer_->raise();
    topLayer_->update();
  });
}

void LabelDesigner::pressHandle(int handleIndex, int button) {
  guarded(QStringLiteral("pressHandle"), kModule, [&] {
    if (!selectedItem) return;
    if (handleIndex < 9 && button == 1 && !selectedItem->Locked() && handleMode_ == 0) {
      handleMode_ = 1;
      freezeSizeBoxes();
      placeOutline(QRectF(selectedItem->zoomedLeft(), selectedItem->zoomedTop(), selectedItem->zoomedWidth(),
                          selectedItem->zoomedHeight()));
      const QPointF cursor = cursorTwips();
      const QRectF h = selectionHandle(handleIndex)->twipsRect();
      handleStartLeft_ = whole(h.left());
      handleStartTop_ = whole(h.top());
      handleStartMouseX_ = whole(cursor.x());
      handleStartMouseY_ = whole(cursor.y());
      hideSelectionHandles();
      setOutlineVisible(true);
      // The pressed handle is hidden now; the canvas takes the moves and the
      // release for it.
      canvas_->beginHandleDrag(handleIndex);
    } else if (handleIndex == 9) {
      showProperties();
    }
  });
}

void LabelDesigner::dragHandle(int handleIndex, int button) {
  guarded(QStringLiteral("dragHandle"), kModule, [&] {
    if (handleMode_ != 1 || handleIndex >= 9 || button != 1 || !selectedItem || selectedItem->Locked()) return;
    const QPoint pixel = cursorPos();
    const QPointF cursor = cursorTwips();
    double x = static_cast<double>(handleStartLeft_) + (cursor.x() - static_cast<double>(handleStartMouseX_));
    double y = static_cast<double>(handleStartTop_) + (cursor.y() - static_cast<double>(handleStartMouseY_));
    if (selectionHandle(1)->isVisible()) hideSelectionHandles();
    const double s = selectionHandle(1)->twipsRect().width();
    const double LL = label_->zoomedLeft(), LT = label_->zoomedTop();
    const double LW = label_->zoomedWidth(), LH = label_->zoomedHeight();
    const double minX = (handleIndex >= 1 && handleIndex <= 3) ? LL - s : LL;
    const double minY = (handleIndex == 1 || handleIndex == 7 || handleIndex == 8) ? LT - s : LT;
    const bool isLabel = selectedItem == label_;
    // The label's far edges stay well inside the canvas; an item's inside the label.
    const double maxX = isLabel ? scaleWidth() - LL - 1460 + minX : LL + LW;
    const double maxY = isLabel ? scaleHeight() - LT - 1300 + minY : LT + LH;
    if (x < minX)
      x = minX;
    else if (x > maxX)
      x = maxX;
    if (y < minY)
      y = minY;
    else if (y > maxY)
      y = maxY;
    auto setLeft = [&](std::initializer_list<int> which) {
      for (int i : which) {
        const QRectF r = selectionHandle(i)->twipsRect();
        selectionHandle(i)->setTwipsRect(QRectF(x, r.top(), r.width(), r.height()), twipsPerPixelX(), twipsPerPixelY());
      }
    };
    auto setTop = [&](std::initializer_list<int> which) {
      for (int i : which) {
        const QRectF r = selectionHandle(i)->twipsRect();
        selectionHandle(i)->setTwipsRect(QRectF(r.left(), y, r.width(), r.height()), twipsPerPixelX(), twipsPerPixelY());
      }
    };
    if (!isLabel && handleIndex >= 1 && handleIndex <= 3) setLeft({1, 2, 3});
    if (handleIndex >= 5 && handleIndex <= 7) setLeft({5, 6, 7});
    if (handleIndex >= 3 && handleIndex <= 5) setTop({3, 4, 5});
    if (!isLabel && (handleIndex == 1 || handleIndex == 7 || handleIndex == 8)) setTop({1, 7, 8});
    const QRectF h8 = selectionHandle(8)->twipsRect();
    const double T = h8.top() + h8.height();
    const double L = selectionHandle(2)->twipsRect().left() + h8.width();
    const double H = selectionHandle(4)->twipsRect().top() - T;
    const double W = selectionHandle(6)->twipsRect().left() - L;
    if (H >= kMinimumSide && W >= kMinimumSide) {
      placeOutline(QRectF(L, T, W, H));
      selectedItem->moveAndResize(L, T, W, H);
    }
    showSelectionFrame(false);
    fillSizeBoxes(false);
    if (pixel.x() != lastMouseX_ || pixel.y() != lastMouseY_) {
      lastMouseX_ = pixel.x();
      lastMouseY_ = pixel.y();
    }
  });
}

void LabelDesigner::releaseHandle(int handleIndex, int button) {
  guarded(QStringLiteral("releaseHandle"), kModule, [&] {
    // Letting go of the left button always gives the mouse back.
    if (button == 1) canvas_->endHandleDrag();
    if (handleMode_ != 1 || handleIndex >= 9 || button != 1 || !selectedItem || selectedItem->Locked()) return;
    enforceMinimumSize();
    showSelectionInItemSelector();
    showSelectionFrame(true);
    fillSizeBoxes(false);
    itemPressed_ = false;
    handleMode_ = 0;
    recordItemChange(selectedItem, -999, QStringLiteral("Resize ") + selectionKind());
  });
}

void LabelDesigner::enforceMinimumSize() {
  guarded(QStringLiteral("enforceMinimumSize"), kModule, [&] {
    long L = 0, T = 0;
    double W = 0, H = 0;
    outlinePosition(L, T);
    outlineSize(W, H);
    if (selectedItem == label_) {
      const long lowest = zoomedContentBottom();
      const long rightmost = zoomedContentRight();
      if (lowest > H) H = lowest;
      if (rightmost > W) W = rightmost;
    }
    selectedItem->setZoomedLeft(static_cast<double>(L));
    selectedItem->setZoomedTop(static_cast<double>(T));
    selectedItem->setZoomedWidth(W);
    selectedItem->setZoomedHeight(H);
  });
}

}  // namespace lorvane
