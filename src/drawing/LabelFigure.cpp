/*
 * Turns a label shape code into the outline path, where any code other than rectangle, circle or
 * oval gets the rounded rectangle.
 */
#include "drawing/LabelFigure.h"

#include <algorithm>

namespace lorvane {

QPainterPath LabelFigurePath(qint32 figure, const QRectF& rect) {
  QPainterPath path;
  switch (figure) {
    case kShapeRectangle:
      path.addRect(rect);
      break;
    case kShapeCircle: {
      // For example, a 300 by 200 rect gives a circle 200 across, starting 50 in from its left
      // edge.
      const double d = std::min(rect.width(), rect.height());
      path.addEllipse(QRectF(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
      break;
    }
    case kShapeOval:
      path.addEllipse(rect);
      break;
    default: {
      // Corners rounded by a tenth of the smaller side.
      const double r = std::min(rect.width(), rect.height()) / 10.0;
      path.addRoundedRect(rect, r, r);
      break;
    }
  }
  return path;
}

}  // namespace lorvane
