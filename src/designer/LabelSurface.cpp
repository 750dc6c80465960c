/*
 * Draws the label as a white shape with a grey one-pixel outline, picked by its shape code, and
 * puts an image of the label on the clipboard. setLabelShape stores any code, but only codes 1 to
 * 4 change the shape that is painted.
 */
#include "designer/LabelSurface.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>

#include "shell/services/ErrorReporter.h"

namespace lorvane {

namespace {
// Corner radius of the rounded label, in pixels of the drawn shape.
constexpr double kCornerShare = 0.08;

// Code 2 is a rectangle, 3 a circle of the shorter side centred in r, and 4 an ellipse filling r.
// Any other code is a rounded rectangle whose radius is 0.08 of the shorter side, so 200 by 100
// gives a radius of 8.
void paintShape(QPainter& p, const QRectF& r, long shape) {
  switch (shape) {
    case 2: p.drawRect(r); break;
    case 3: {
      const double side = std::min(r.width(), r.height());
      p.drawEllipse(QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side));
      break;
    }
    case 4: p.drawEllipse(r); break;
    default: {
      const double radius = std::min(r.width(), r.height()) * kCornerShare;
      p.drawRoundedRect(r, radius, radius);
      break;
    }
  }
}
}  // namespace

LabelSurface::LabelSurface(QWidget* parent) : ItemControl(QStringLiteral("UCLabel"), parent) {
  setObjectName(QStringLiteral("UCLabel"));
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void LabelSurface::setLabelShape(long value) {
  shape_ = value;
  // An out-of-range code is kept in shape_ but leaves the previously drawn shape in place.
  if (value >= 1 && value <= 4) drawnShape_ = value;
  update();
}

void LabelSurface::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  p.setBrush(Qt::white);
  // The half-pixel inset keeps the one-pixel antialiased pen inside the widget's rectangle.
  paintShape(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), drawnShape_);
}

void LabelSurface::CopyToClipboard() {
  try {
    // The label as drawn on the canvas, items and all.
    QImage image = parentWidget() ? parentWidget()->grab(geometry()).toImage() : grab().toImage();
    QApplication::clipboard()->setImage(image);
  } catch (...) {
    ReportError(QStringLiteral("CopyToClipboard"), QStringLiteral("UCLabel"));
  }
}

}  // namespace lorvane
