/*
 * Draws a clickable colour swatch. setColour stores a colour packed as blue, green, red and
 * repaints; paintEvent fills the rectangle with it and adds a black border; a left-button release
 * inside the rectangle emits clicked. WindowBackgroundColour packs the palette's base colour the
 * same way.
 */
#include "dialogs/ColourSwatch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "items/ItemWidget.h"
#include "platform/Colours.h"

namespace lorvane {

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) {
  setMinimumSize(60, 20);
  setCursor(Qt::PointingHandCursor);
}

void ColourSwatch::setColour(qint32 colour) {
  colour_ = colour;
  update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColourFromBgr(colour_));
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
  // Only a release inside the swatch counts, so a press dragged off it is dropped.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

qint32 WindowBackgroundColour() {
  const QColor c = QPalette().color(QPalette::Base);
  // Red goes in the low byte, e.g. pure red gives 0x000000FF.
  return static_cast<qint32>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

}  // namespace lorvane
