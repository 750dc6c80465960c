#pragma once

#include <QColor>
#include <QString>

#include "platform/Colours.h"
#include "platform/Twips.h"

class QWidget;

namespace lorvane {

// Places `widget` at left, top with width x height, all in twips.
void PlaceInTwips(QWidget* widget, double left, double top, double width, double height);
void MoveInTwips(QWidget* widget, double left, double top);
// Paints the widget's background in `colour` (the desktop's own window colour
// on a dark desktop), with text that reads on it.
void SetBackColour(QWidget* widget, const QColor& colour);
// The dialog font of the small shared windows, in points.
void SetFont(QWidget* widget, const QString& family, double points, bool bold = false, bool italic = false,
             bool underline = false);

}  // namespace lorvane
