#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include "platform/barcode/BarcodeEngine.h"
#include "store/DesignValues.h"

class QPainter;
class QFontMetricsF;

namespace lorvane {

// How one item kind draws itself from plain settings onto any painter. The
// designer's item widgets, the preview, the printer and the image files all
// come through these functions, so the screen and the paper show the same
// label. Rectangles are in the painter's device pixels; font sizes are
// points, which the device's own resolution turns into pixels.

// The text item's settings as drawn.
struct TextLook {
  QString text;           // as shown: formatted, line breaks as "\n"
  TextAlignment alignment = TextAlignment::Left;
  qint16 wordWrap = 0;    // 1 breaks lines at the item's width
  QFont font;             // point size as on paper
  qint32 foreColor = 0;   // 0x00BBGGRR
  qint32 backColor = -1;  // 0x00BBGGRR; -1 is see-through
};

// The item's text as shown: a number formatted as decimalPlaces and the
// part to show ask (see the text item), line breaks made "\n".
QString FormatItemNumber(const QString& text, const QString& decimalPlaces, qint16 whichPart);
QString TextItemShownText(const QString& value, const QString& decimalPlaces, qint16 whichPart);
// Alignment and line breaking as drawing flags.
int TextItemFlags(TextAlignment alignment, qint16 wordWrap);

// The part of a text that can show in a rectangle of `room` pixels: a line
// longer than the rectangle is wide is cut where it leaves the rectangle
// (its end, its start or both ends, as it is aligned), lines below the
// rectangle are left out. Short texts come back as they are.
QString TextThatCanShow(const QString& text, const QFontMetricsF& metrics, const QSize& room, TextAlignment alignment,
                        qint16 wordWrap);

// The back colour over `box` (unless see-through), then the text inside
// `textRect`; nothing of the text when that rectangle is empty.
void DrawTextItem(QPainter& painter, const TextLook& look, const QRect& box, const QRect& textRect);

// The engine's symbol in `rect`, background first; a value the symbology
// cannot show (one character of a two-dimensional code, letters in an
// EAN-13) draws nothing. `scale` tells the symbol's length (SymbolScale).
void DrawBarcodeItem(QPainter& painter, BarcodeEngine& engine, const QRect& rect, const SymbolScale& scale = {});

// The picture stretched smoothly over `rect`; nothing for a null picture or
// an empty rectangle.
void DrawPictureItem(QPainter& painter, const QImage& picture, const QRectF& rect);

// The label's surface: white paper in the label's figure (see
// LabelFigure.h) over `rect`; a rectangle fills `rect` exactly.
void DrawLabelSurface(QPainter& painter, qint32 figure, const QRectF& rect);

}  // namespace lorvane
