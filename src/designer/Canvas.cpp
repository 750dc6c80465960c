// The canvas: its size for the zoom, the grid, the dimension figure around
// the selection and where the size boxes stand.

#include <QLineEdit>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/Dragging.h"
#include "designer/SurfaceWidgets.h"
#include "designer/LabelDesigner.h"
#include "pagesetup/PageLayout.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
const QColor kCanvasColour(216, 220, 226);
const QColor kGridColour(241, 242, 243);
const QColor kDimensionColour(0, 0, 136);
const QColor kExtensionColour(128, 128, 128);
// Size boxes and spinners keep their size at every zoom (twips).
const QSizeF kBoxSize(750, 255);
// Font size of the size boxes, and the smallest it is taken down to when a
// size does not fit.
constexpr double kSizeBoxPoints = 6.75;
constexpr double kSizeBoxSmallestPoints = 4.5;
const QSizeF kSpinSize(240, 255);
}  // namespace

void LabelDesigner::scrollToTopLeft() {
  guarded(QStringLiteral("scrollToTopLeft"), QStringLiteral("Canvas"), [&] {
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
  });
}

void LabelDesigner::relayout() {
  try {
    const double spacing = GridSpacing(view_.unitName());
    // Painted once at the end rather than for every step.
    setUpdatesEnabled(false);
    const double extent = static_cast<double>(CanvasExtent()) * view_.zoomFactor();
    const QSize pixels(TwipsToPixels(extent, twipsPerPixelX()), TwipsToPixels(extent, twipsPerPixelY()));
    canvasTwips_ = extent;
    canvas_->resize(pixels);
    dimensionLayer_->setGeometry(0, 0, pixels.width(), pixels.height());
    topLayer_->setGeometry(0, 0, pixels.width(), pixels.height());
    placeLabelAtOrigin();
    gridX_ = GridPositions(extent, view_.unitFactor(), view_.zoomFactor(), spacing);
    gridY_ = gridX_;
    label_->redraw();
    mask_->redraw();
    canvas_->update();
    setUpdatesEnabled(true);
  } catch (...) {
    setUpdatesEnabled(true);
    ReportError(QStringLiteral("relayout"), QStringLiteral("Canvas"));
  }
}

void LabelDesigner::paintGrid(QPainter& p, const QRect& exposed) {
  p.fillRect(exposed, kCanvasColour);
  p.setPen(kGridColour);
  const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
  // Only the lines inside the exposed area are drawn.
  auto lo = std::lower_bound(gridX_.begin(), gridX_.end(), exposed.left() * tx - tx);
  for (auto it = lo; it != gridX_.end(); ++it) {
    const int x = TwipsToPixels(*it, tx);
    if (x > exposed.right()) break;
    p.drawLine(x, exposed.top(), x, exposed.bottom());
  }
  lo = std::lower_bound(gridY_.begin(), gridY_.end(), exposed.top() * ty - ty);
  for (auto it = lo; it != gridY_.end(); ++it) {
    const int y = TwipsToPixels(*it, ty);
    if (y > exposed.bottom()) break;
    p.drawLine(exposed.left(), y, exposed.right(), y);
  }
}

void LabelDesigner::paintDimensions(QPainter& p) {
  if (!dimensionsVisible_ || !selectedItem) return;
  const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
  auto px = [&](const QLineF& l) {
    return QLineF(l.x1() / tx, l.y1() / ty, l.x2() / tx, l.y2() / ty);
  };
  p.setPen(QPen(kDimensionColour, 1, Qt::SolidLine));
  for (int i = 1; i <= 10; ++i) p.drawLine(px(dimensions_[i]));
  p.setPen(QPen(kExtensionColour, 1, Qt::DotLine));
  for (int i = 11; i <= 14; ++i) p.drawLine(px(dimensions_[i]));
}

void LabelDesigner::paintTopLayer(QPainter& p) {
  const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
  auto px = [&](const QRectF& r) { return QRectF(r.left() / tx, r.top() / ty, r.width() / tx, r.height() / ty); };
  if (drag_->outlineVisible()) {
    for (const QRectF& piece : OutlinePieces(drag_->outline())) p.fillRect(px(piece), QColor(2, 0, 0));
  }
}

void LabelDesigner::refreshDimensionLayer() {
  // Only where the figure was and where it is now is painted again.
  const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
  QRectF bounds;
  for (int i = 1; i <= 14; ++i) {
    const QLineF& l = dimensions_[static_cast<size_t>(i)];
    bounds |= QRectF(l.p1(), l.p2()).normalized();
  }
  const QRect now(static_cast<int>(bounds.left() / tx) - 3, static_cast<int>(bounds.top() / ty) - 3,
                  static_cast<int>(bounds.width() / tx) + 7, static_cast<int>(bounds.height() / ty) + 7);
  dimensionLayer_->update(dimensionPixels_.united(now));
  dimensionPixels_ = now;
}

void LabelDesigner::placeBox(QWidget* w, QPointF at) {
  const QSizeF size = (w == widthSpinner_ || w == heightSpinner_) ? kSpinSize : kBoxSize;
  const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
  w->setGeometry(TwipsToPixels(at.x(), tx), TwipsToPixels(at.y(), ty), TwipsToPixels(size.width(), tx),
                 TwipsToPixels(size.height(), ty));
  w->setProperty("twipsLeft", at.x());
  w->setProperty("twipsTop", at.y());
  if (w == widthEdit_ || w == heightEdit_) fitSizeBoxFont(static_cast<QLineEdit*>(w));
}

void LabelDesigner::fitSizeBoxFont(QLineEdit* box) {
  // The boxes keep their small fixed width; where this system's font draws a
  // size such as "100.00 mm" wider than that, a smaller size of the font is
  // taken, so no leading digit is cut off.
  // What the box keeps around its text (frame and margins), as the box
  // itself counts it for its preferred width of 17 "x", and one pixel for
  // the cursor.
  const int overhead = box->sizeHint().width() - QFontMetrics(box->font()).horizontalAdvance(QLatin1Char('x')) * 17;
  const double room = box->width() - overhead - 1;
  QFont font = box->font();
  double points = kSizeBoxPoints;
  font.setPointSizeF(points);
  while (points > kSizeBoxSmallestPoints && QFontMetricsF(font).horizontalAdvance(box->text()) > room) {
    points -= 0.25;
    font.setPointSizeF(points);
  }
  if (box->font().pointSizeF() != points) box->setFont(font);
}

void LabelDesigner::showSelectionFrame(bool showSizeBoxes) {
  guarded(QStringLiteral("showSelectionFrame"), kModule, [&] {
    if (!selectedItem) return;
    const QRectF r(selectedItem->zoomedLeft(), selectedItem->zoomedTop(), selectedItem->zoomedWidth(),
                   selectedItem->zoomedHeight());
    dimensions_ = DimensionFigure(r);
    refreshDimensionLayer();
    const SizeBoxPlaces places = SizeBoxPlacement(r, kBoxSize, kSpinSize);
    placeBox(widthEdit_, places.widthBox);
    widthEdit_->show();
    widthEdit_->raise();
    placeBox(widthSpinner_, places.widthSpin);
    placeBox(heightEdit_, places.heightBox);
    heightEdit_->show();
    heightEdit_->raise();
    placeBox(heightSpinner_, places.heightSpin);
    if (showSizeBoxes && !selectedItem->Locked())
      unfreezeSizeBoxes();
    else if (selectedItem->Locked())
      freezeSizeBoxes();
  });
}

void LabelDesigner::showDimensionLines(bool visible) {
  guarded(QStringLiteral("showDimensionLines"), kModule, [&] {
    dimensionsVisible_ = visible;
    refreshDimensionLayer();
    for (QLineEdit* box : {widthEdit_, heightEdit_}) {
      box->setVisible(visible);
      box->raise();
    }
    if (!selectedItem || !selectedItem->Locked()) {
      for (SpinButtons* spin : {heightSpinner_, widthSpinner_}) {
        spin->setVisible(visible);
        spin->raise();
      }
    }
  });
}

void LabelDesigner::setItemBordersVisible(bool show) {
  guarded(QStringLiteral("setItemBordersVisible"), kModule, [&] {
    for (ItemWidget* c : loadedItems()) c->setBorderShown(show);
  });
}

}  // namespace lorvane
