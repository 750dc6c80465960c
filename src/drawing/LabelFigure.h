#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QtGlobal>

namespace lorvane {

// Label shape codes.
inline constexpr qint32 kShapeRoundedRectangle = 1;
inline constexpr qint32 kShapeRectangle = 2;
inline constexpr qint32 kShapeCircle = 3;
inline constexpr qint32 kShapeOval = 4;

// True for the four codes that name a figure.
inline bool IsLabelFigure(qint32 shape) { return shape >= kShapeRoundedRectangle && shape <= kShapeOval; }

// The label's figure in `rect`: the label surface fills it and the outline
// strokes it, so both must come from here to lie on one edge. A circle takes
// the smaller side as diameter and sits in the middle; an oval touches all
// four sides.
QPainterPath LabelFigurePath(qint32 figure, const QRectF& rect);

}  // namespace lorvane
