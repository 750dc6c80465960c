#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <array>
#include <vector>

namespace lorvane {

// Geometry of the design surface, in zoomed twips on the canvas. Kept apart
// from the widgets so the rules can be checked on their own.

// The fourteen lines of the dimension figure around a selection: 1 height
// line, 2 width line, 3-10 arrow heads, 11-14 extension lines. Element 0 is
// unused so the numbers match. End points are whole twips.
using DimensionLines = std::array<QLineF, 15>;
DimensionLines DimensionFigure(const QRectF& selection);

// Where the size boxes stand: the width box under the width line ending at
// the selection's right edge, the height box right of the height line
// ending at its bottom edge. boxSize and spinSize are the controls' sizes.
struct SizeBoxPlaces {
  QPointF widthBox, widthSpin, heightBox, heightSpin;
};
SizeBoxPlaces SizeBoxPlacement(const QRectF& selection, const QSizeF& boxSize, const QSizeF& spinSize);

// Top-left corners of the nine handles around a selection. s is the side of
// the resize handles; handle 9 sits beyond the bottom-right one.
std::array<QPointF, 10> HandlePlaces(const QRectF& selection, double s);

// Grid positions along one side of the canvas (zoomed twips): every
// `spacing` display units from 0 up to the canvas's extent.
// Accumulates the spacing by repeated addition, so the last line matches
// what the layout has always drawn.
std::vector<double> GridPositions(double extentZoomed, double unitFactor, double zoom, double spacing);
// 2 units for millimetres, 0.1 for anything else.
double GridSpacing(const QString& unitName);

// The drag outline: four 15-twip pieces lying just outside a rectangle
// (left, bottom, right, top edge).
std::array<QRectF, 4> OutlinePieces(const QRectF& r);

}  // namespace lorvane
