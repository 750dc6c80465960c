/*
 * Computes the designer canvas's geometry in twips from rectangles and sizes, without touching any
 * widget. It produces the fourteen lines of the dimension figure beside a selection, the places of
 * the two size boxes and their spinners, and the places of the nine handles. It also gives the
 * grid line positions for the display unit and the four thin strips that draw an outline. The
 * functions share only the fixed offsets below, so they can be called in any order.
 */
#include "designer/SurfaceGeometry.h"

#include <algorithm>

#include <QString>

#include "platform/Numbers.h"

namespace lorvane {

namespace {
// Fixed offsets of the dimension figure; they do not follow the zoom.
constexpr double kLineGap = 300;
// Each arrow-head leg runs 60 twips along both axes, so it is a 45-degree stroke.
constexpr double kArrow = 60;
constexpr double kBoxGap = 100;

// Each end is rounded half-even to a whole twip. For example, 1000.5 becomes 1000.
QLineF whole(double x1, double y1, double x2, double y2) {
  return QLineF(RoundHalfEven(x1), RoundHalfEven(y1), RoundHalfEven(x2), RoundHalfEven(y2));
}
}  // namespace

DimensionLines DimensionFigure(const QRectF& r) {
  const double L = r.left(), T = r.top(), W = r.width(), H = r.height();
  const double XR = L + W + kLineGap;
  const double YB = T + H + kLineGap;
  DimensionLines d;
  d[1] = whole(XR, T, XR, T + H);
  d[2] = whole(L, YB, L + W, YB);
  d[3] = whole(L, YB, L + kArrow, YB - kArrow);
  d[4] = whole(L, YB, L + kArrow, YB + kArrow);
  d[5] = whole(L + W, YB, L + W - kArrow, YB - kArrow);
  d[6] = whole(L + W, YB, L + W - kArrow, YB + kArrow);
  d[7] = whole(XR, T, XR - kArrow, T + kArrow);
  d[8] = whole(XR, T, XR + kArrow, T + kArrow);
  d[9] = whole(XR, T + H, XR - kArrow, T + H - kArrow);
  d[10] = whole(XR, T + H, XR + kArrow, T + H - kArrow);
  d[11] = whole(XR, T + H, L + W, T + H);
  d[12] = whole(XR, T, L + W, T);
  d[13] = whole(L, YB, L, T + H);
  d[14] = whole(L + W, YB, L + W, T + H);
  return d;
}

// The width box and its spinner end at the rectangle's right edge, 100 twips below the horizontal
// measure. The height box sits 100 twips right of the vertical measure, and its bottom is level
// with the rectangle's bottom.
SizeBoxPlaces SizeBoxPlacement(const QRectF& r, const QSizeF& box, const QSizeF& spin) {
  SizeBoxPlaces p;
  const double XR = r.right() + kLineGap;
  const double YB = r.bottom() + kLineGap;
  p.widthBox = QPointF(r.right() - box.width() - spin.width(), YB + kBoxGap);
  p.widthSpin = QPointF(p.widthBox.x() + box.width(), p.widthBox.y());
  p.heightBox = QPointF(XR + kBoxGap, r.bottom() - box.height());
  p.heightSpin = QPointF(p.heightBox.x() + box.width(), p.heightBox.y());
  return p;
}

// Handles of side s sit just outside the rectangle, and 9 sits one more side out, diagonally past
// the bottom-right corner. For example, r(1000,1000,400,200) with s 100 gives p[1] (900,900), p[5]
// (1400,1200) and p[9] (1500,1300).
std::array<QPointF, 10> HandlePlaces(const QRectF& r, double s) {
  const double L = r.left(), T = r.top(), W = r.width(), H = r.height();
  const double h = s / 2, w = s / 2;
  std::array<QPointF, 10> p;
  p[1] = {L - s, T - s};
  p[2] = {L - s, T + H / 2 - h};
  p[3] = {L - s, T + H};
  p[4] = {L + W / 2 - w, T + H};
  p[5] = {L + W, T + H};
  p[6] = {L + W, T + H / 2 - w};
  p[7] = {L + W, T - s};
  p[8] = {L + W / 2 - w, T - s};
  p[9] = {L + W + s, T + H + s};
  return p;
}

// Any unit name other than "mm" gets the 0.1 spacing.
double GridSpacing(const QString& unitName) { return unitName == QLatin1String("mm") ? 2.0 : 0.1; }

std::vector<double> GridPositions(double extent, double unitFactor, double zoom, double spacing) {
  std::vector<double> out;
  // A factor that is zero, negative or NaN gives no lines.
  if (!(unitFactor > 0) || !(zoom > 0) || !(spacing > 0)) return out;
  // n is the extent in display units. For example, extent 1000, unitFactor 50, zoom 1 and spacing
  // 2 give n 20, and the loop places eleven lines at 0, 100, up to 1000.
  const double n = extent / unitFactor / zoom;
  // Lines closer than a twip would be one smear of ink (and a factor of
  // 1e-300 would ask for more lines than there is memory).
  if (!(n / spacing <= std::max(extent, 0.0))) return out;
  // There are floor(n/spacing)+1 lines, so the extra 2 covers that count.
  out.reserve(static_cast<size_t>(n / spacing) + 2);
  for (double x = 0; x <= n; x += spacing) out.push_back(unitFactor * x * zoom);
  return out;
}

// The strips are 15 twips wide and lie outside the rectangle: left, bottom, right, then top. Each
// strip runs 15 twips past one end, so each corner is filled exactly once.
std::array<QRectF, 4> OutlinePieces(const QRectF& r) {
  const double L = r.left(), T = r.top(), W = r.width(), H = r.height();
  return {QRectF(L - 15, T, 15, H + 15), QRectF(L, T + H, W + 15, 15), QRectF(L + W, T - 15, 15, H + 15),
          QRectF(L - 15, T - 15, W + 15, 15)};
}

}  // namespace lorvane
