// Dragging an item and resizing the selection by its handles. While the
// mouse moves, the control follows on the canvas; one snapshot is recorded
// when the button is released.

#include <QLineEdit>

#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "designer/frmLabelLayout.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("frmLabelLayout");
// Smallest width and height a handle resize accepts, zoomed twips.
constexpr double kMinimumSide = 40;
long whole(double v) { return static_cast<long>(RoundToLong(v)); }
}  // namespace

void frmLabelLayout::ItemMouseDown(int button, int, int) {
  try {
    bDragging = false;
    iMoveCount = 0;
    SelectComponentInDropDown();
    if (!ObjectToResize) return;
    if (button == 1) ResizeShapeShadow(ObjectToResize->zoomedHeight(), ObjectToResize->zoomedWidth());
    const QPointF cursor = cursorTwips();
    lStartLeft = whole(ObjectToResize->zoomedLeft());
    lStartTop = whole(ObjectToResize->zoomedTop());
    lStartMouseX = whole(cursor.x());
    lStartMouseY = whole(cursor.y());
    MakeResizable(false);
    setResizeBoxesValues(false);
    bMouseDown = true;
    if (button == 2) ShowPopup();
  } catch (...) {
    ReportError(QStringLiteral("ItemMouseDown"), kModule);
  }
}

void frmLabelLayout::ItemMouseMove(int button) {
  try {
    if (!ObjectToResize) return;
    if (!bMouseDown || button != 1 || ObjectToResize->Locked()) return;
    if (iMoveCount < 5) ++iMoveCount;
    if (iMoveCount == 5 && !bDragging) {
      ChangeTextBoxToLabel();
      bDragging = true;
      MoveShapeShadow(QStringLiteral("Move"), whole(ObjectToResize->zoomedLeft()), whole(ObjectToResize->zoomedTop()));
      ShadowVisible(true);
      HideHighlight();
    }
    if (!bDragging) return;
    const double LL = label_->zoomedLeft(), LT = label_->zoomedTop();
    const double LW = label_->zoomedWidth(), LH = label_->zoomedHeight();
    const double IW = ObjectToResize->zoomedWidth(), IH = ObjectToResize->zoomedHeight();
    const QPointF cursor = cursorTwips();
    // The item keeps its offset to the pointer and stays on the label.
    double x = cursor.x() - static_cast<double>(lStartMouseX) + static_cast<double>(lStartLeft);
    if (LL > x)
      x = LL;
    else if (x + IW > LL + LW)
      x = LL + LW - IW;
    if (LL <= x && x + IW <= LL + LW) MoveShapeShadow(QStringLiteral("move"), whole(x), 0);
    double y = cursor.y() - static_cast<double>(lStartMouseY) + static_cast<double>(lStartTop);
    if (LT > y)
      y = LT;
    else if (y + IH > LT + LH)
      y = LT + LH - IH;
    if (LT <= y && y + IH <= LT + LH) MoveShapeShadow(QStringLiteral("move"), 0, whole(y));
    ObjectToResize->setZoomedTop(outline_.top());
    ObjectToResize->setZoomedLeft(outline_.left());
    MakeResizable(false);
    setResizeBoxesValues(false);
  } catch (...) {
    ReportError(QStringLiteral("ItemMouseMove"), kModule);
  }
}

void frmLabelLayout::ItemMouseUp(int button) {
  try {
    if (button != 1 || !bDragging || !bMouseDown || !ObjectToResize) return;
    scrHorizontal_->show();
    scrVertical_->show();
    long l = 0, t = 0;
    GetShapeShadowPos(l, t);
    ObjectToResize->setZoomedTop(static_cast<double>(t));
    ObjectToResize->setZoomedLeft(static_cast<double>(l));
    SelectComponentInDropDown();
    UpdateObject(ObjectToResize, -999, QStringLiteral("Move ") + getObjectName());
    bMouseDown = false;
  } catch (...) {
    ReportError(QStringLiteral("ItemMouseUp"), kModule);
  }
}

void frmLabelLayout::MoveShapeShadow(const QString& mode, long left, long top) {
  try {
    if (!ObjectToResize) return;
    QRectF r = outline_;
    if (left > 0) r.moveLeft(static_cast<double>(left));
    if (top > 0) r.moveTop(static_cast<double>(top));
    placeOutline(r);
    const double a = RoundHalfEven((outline_.left() - label_->zoomedLeft()) / SessionState::UnitFactor);
    const double b = RoundHalfEven((outline_.top() - label_->zoomedTop()) / SessionState::UnitFactor);
    const double h = RoundHalfEven(a / SessionState::ZoomFactor);
    const double v = RoundHalfEven(b / SessionState::ZoomFactor);
    // The read-outs stand beside the item as it was before this step.
    const double IL = ObjectToResize->zoomedLeft(), IT = ObjectToResize->zoomedTop();
    const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
    txtX_->setGeometry(static_cast<int>((IL - 555 - 60) / tx), static_cast<int>(IT / ty), static_cast<int>(555 / tx),
                       static_cast<int>(240 / ty));
    txtY_->setGeometry(static_cast<int>(IL / tx), static_cast<int>((IT - 240 - 60) / ty), static_cast<int>(555 / tx),
                       static_cast<int>(240 / ty));
    if (mode == QLatin1String("move")) {
      txtX_->setText(NumText(v) + QLatin1Char(' ') + SessionState::UnitName);
      txtY_->setText(NumText(h) + QLatin1Char(' ') + SessionState::UnitName);
      txtX_->show();
      txtY_->show();
    }
    txtX_->raise();
    txtY_->raise();
  } catch (...) {
    ReportError(QStringLiteral("MoveShapeShadow"), kModule);
  }
}

void frmLabelLayout::placeOutline(const QRectF& r) {
  const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
  auto pixels = [&](const QRectF& t) {
    return QRect(static_cast<int>(t.left() / tx) - 2, static_cast<int>(t.top() / ty) - 2,
                 static_cast<int>(t.width() / tx) + 5, static_cast<int>(t.height() / ty) + 5);
  };
  if (outlineVisible_) topLayer_->update(pixels(outline_.adjusted(-15, -15, 15, 15)));
  outline_ = r;
  if (outlineVisible_) topLayer_->update(pixels(outline_.adjusted(-15, -15, 15, 15)));
}

void frmLabelLayout::ResizeShapeShadow(double height, double width) {
  try {
    placeOutline(QRectF(outline_.left(), outline_.top(), width, height));
  } catch (...) {
    ReportError(QStringLiteral("ResizeShapeShadow"), kModule);
  }
}

void frmLabelLayout::GetShapeShadowPos(long& left, long& top) {
  try {
    left = whole(outline_.left());
    top = whole(outline_.top());
    ShadowVisible(false);
    txtX_->hide();
    txtY_->hide();
  } catch (...) {
    ReportError(QStringLiteral("GetShapeShadowPos"), kModule);
  }
}

void frmLabelLayout::GetShapeShadowSize(double& width, double& height) {
  try {
    width = outline_.width();
    height = outline_.height();
    ShadowVisible(false);
    txtX_->hide();
    txtY_->hide();
  } catch (...) {
    ReportError(QStringLiteral("GetShapeShadowSize"), kModule);
  }
}

void frmLabelLayout::ShadowVisible(bool visible) {
  try {
    if (outlineVisible_ == visible) return;
    outlineVisible_ = visible;
    topLayer_->raise();
    topLayer_->update();
  } catch (...) {
    ReportError(QStringLiteral("ShadowVisible"), kModule);
  }
}

void frmLabelLayout::picChoose_MouseDown(int Index, int Button) {
  try {
    if (!ObjectToResize) return;
    if (Index < 9 && Button == 1 && !ObjectToResize->Locked() && iHandleMode == 0) {
      iHandleMode = 1;
      ChangeTextBoxToLabel();
      placeOutline(QRectF(ObjectToResize->zoomedLeft(), ObjectToResize->zoomedTop(), ObjectToResize->zoomedWidth(),
                          ObjectToResize->zoomedHeight()));
      const QPointF cursor = cursorTwips();
      const QRectF h = picChoose(Index)->twipsRect();
      lHandleStartLeft = whole(h.left());
      lHandleStartTop = whole(h.top());
      lHandleMouseX = whole(cursor.x());
      lHandleMouseY = whole(cursor.y());
      HideHighlight();
      ShadowVisible(true);
      // The pressed handle is hidden now; the canvas takes the moves and the
      // release for it.
      canvas_->beginHandleDrag(Index);
    } else if (Index == 9) {
      mnuProperties_Click();
    }
  } catch (...) {
    ReportError(QStringLiteral("picChoose_MouseDown"), kModule);
  }
}

void frmLabelLayout::picChoose_MouseMove(int Index, int Button) {
  try {
    if (iHandleMode != 1 || Index >= 9 || Button != 1 || !ObjectToResize || ObjectToResize->Locked()) return;
    const QPoint pixel = cursorPos();
    const QPointF cursor = cursorTwips();
    double x = static_cast<double>(lHandleStartLeft) + (cursor.x() - static_cast<double>(lHandleMouseX));
    double y = static_cast<double>(lHandleStartTop) + (cursor.y() - static_cast<double>(lHandleMouseY));
    if (picChoose(1)->isVisible()) HideHighlight();
    const double s = picChoose(1)->twipsRect().width();
    const double LL = label_->zoomedLeft(), LT = label_->zoomedTop();
    const double LW = label_->zoomedWidth(), LH = label_->zoomedHeight();
    const double minX = (Index >= 1 && Index <= 3) ? LL - s : LL;
    const double minY = (Index == 1 || Index == 7 || Index == 8) ? LT - s : LT;
    const bool isLabel = ObjectToResize == label_;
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
        const QRectF r = picChoose(i)->twipsRect();
        picChoose(i)->setTwipsRect(QRectF(x, r.top(), r.width(), r.height()), twipsPerPixelX(), twipsPerPixelY());
      }
    };
    auto setTop = [&](std::initializer_list<int> which) {
      for (int i : which) {
        const QRectF r = picChoose(i)->twipsRect();
        picChoose(i)->setTwipsRect(QRectF(r.left(), y, r.width(), r.height()), twipsPerPixelX(), twipsPerPixelY());
      }
    };
    if (!isLabel && Index >= 1 && Index <= 3) setLeft({1, 2, 3});
    if (Index >= 5 && Index <= 7) setLeft({5, 6, 7});
    if (Index >= 3 && Index <= 5) setTop({3, 4, 5});
    if (!isLabel && (Index == 1 || Index == 7 || Index == 8)) setTop({1, 7, 8});
    const QRectF h8 = picChoose(8)->twipsRect();
    const double T = h8.top() + h8.height();
    const double L = picChoose(2)->twipsRect().left() + h8.width();
    const double H = picChoose(4)->twipsRect().top() - T;
    const double W = picChoose(6)->twipsRect().left() - L;
    if (H >= kMinimumSide && W >= kMinimumSide) {
      placeOutline(QRectF(L, T, W, H));
      ObjectToResize->moveAndResize(L, T, W, H);
    }
    MakeResizable(false);
    setResizeBoxesValues(false);
    if (pixel.x() != lLastMouseX || pixel.y() != lLastMouseY) {
      lLastMouseX = pixel.x();
      lLastMouseY = pixel.y();
    }
  } catch (...) {
    ReportError(QStringLiteral("picChoose_MouseMove"), kModule);
  }
}

void frmLabelLayout::picChoose_MouseUp(int Index, int Button) {
  try {
    // Letting go of the left button always gives the mouse back.
    if (Button == 1) canvas_->endHandleDrag();
    if (iHandleMode != 1 || Index >= 9 || Button != 1 || !ObjectToResize || ObjectToResize->Locked()) return;
    CheckObjectMinimumZoomSize();
    SelectComponentInDropDown();
    MakeResizable(true);
    setResizeBoxesValues(false);
    bMouseDown = false;
    iHandleMode = 0;
    UpdateObject(ObjectToResize, -999, QStringLiteral("Resize ") + getObjectName());
  } catch (...) {
    ReportError(QStringLiteral("picChoose_MouseUp"), kModule);
  }
}

void frmLabelLayout::CheckObjectMinimumZoomSize() {
  try {
    long L = 0, T = 0;
    double W = 0, H = 0;
    GetShapeShadowPos(L, T);
    GetShapeShadowSize(W, H);
    if (ObjectToResize == label_) {
      const long lowest = GetLowestZoomObject();
      const long rightmost = GetRightestZoomObject();
      if (lowest > H) H = lowest;
      if (rightmost > W) W = rightmost;
    }
    ObjectToResize->setZoomedLeft(static_cast<double>(L));
    ObjectToResize->setZoomedTop(static_cast<double>(T));
    ObjectToResize->setZoomedWidth(W);
    ObjectToResize->setZoomedHeight(H);
  } catch (...) {
    ReportError(QStringLiteral("CheckObjectMinimumZoomSize"), kModule);
  }
}

}  // namespace lorvane
