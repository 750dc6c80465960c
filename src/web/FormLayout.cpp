/*
 * Thin helpers that let the small shared windows be laid out and styled in twips: each converts
 * its twip values with ScreenPixels before handing them to Qt, or sets up the font or background
 * of one widget.
 */
#include "web/FormLayout.h"

#include <QFont>
#include <QPalette>
#include <QWidget>
#include <cmath>

#include "windowkit/ThemeColours.h"
#include "platform/Twips.h"

namespace lorvane {

void PlaceInTwips(QWidget* widget, double left, double top, double width, double height) {
  widget->setGeometry(ScreenPixels(left), ScreenPixels(top), ScreenPixels(width), ScreenPixels(height));
}

void MoveInTwips(QWidget* widget, double left, double top) { widget->move(ScreenPixels(left), ScreenPixels(top)); }

void SetBackColour(QWidget* widget, const QColor& colour) { SetBackColourThemed(widget, colour); }

// Point sizes may be fractional, as the 8.25 and 9.75 the update window uses; everything but
// family, size and the three flags keeps the font's defaults.
void SetFont(QWidget* widget, const QString& family, double points, bool bold, bool italic, bool underline) {
  QFont font(family);
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  widget->setFont(font);
}

}  // namespace lorvane
