#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

#include "platform/barcode/BarcodeEngine.h"
#include "store/DesignValues.h"

class QPainter;

namespace lorvane {

// How one item kind draws itself from plain settings onto any painter. The
// designer's item widgets, the preview, the printer and the image files all
// come through these functions, so the screen and the paper show the same
// label. Rectangles are in the painter's device pixels; font sizes are
// points, which the device's own resolution turns into pixels.

// Where the items of one label put ink on its device, so that a white
// background is left out where nothing else shows there: filling it would
// change no pixel, and on a printer page it writes a box into the file for
// every label. Marks that meet in a pixel are smoothed differently by a
// viewer over white than over bare paper, so a white box stays under any
// other item's ink, drawn before or after it. The items are first measured
// (each tells where its ink will fall), then drawn. Rectangles are the
// painter's pixels.
class LabelInk {
 public:
  // A new label whose own pixels are `own`: those no other label draws on
  // (a label image: all of them; a printer page: the label's room on the
  // sheet). A null rectangle: other labels may lie under any of it.
  void startLabel(const QRect& own);
  // Measuring begins for `items` items.
  void measure(size_t items);
  // Drawing begins, once every item was measured.
  void draw() { measuring_ = false; }
  bool measuring() const { return measuring_; }
  // The item (0 the first) measured or drawn next.
  void setItem(size_t item) { item_ = item; }

  // While measuring: the item's ink falls inside `reach`.
  void add(const QRect& reach);
  // While drawing: true when a white fill of `box` by the item would
  // change nothing: it lies in the label's own pixels and no other item's
  // ink reaches into it.
  bool leavesOutWhite(const QRect& box) const;

  // All of a device's pixels.
  static QRect everywhere();

 private:
  QRect own_;
  std::vector<QRect> reach_;  // by item
  size_t item_ = 0;
  bool measuring_ = false;
  // Some label's ink reached past its own pixels, onto where another label
  // may lie: from then on every background is filled.
  bool spilled_ = false;
};

// The white that a back colour of 0x00BBGGRR names.
inline constexpr qint32 kWhiteBgr = 0xFFFFFF;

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
// The same from the font's average character width and line spacing.
QString TextThatCanShow(const QString& text, double averageCharWidth, double lineSpacing, const QSize& room,
                        TextAlignment alignment, qint16 wordWrap);

// What drawing one text item keeps from label to label of a run: its
// font's metrics on the device, and how far each character's outline
// reaches past its advance and the font's ascent and descent.
class TextItemCache {
 public:
  // The metrics of `font` on `device`, made again when either changes.
  const QFontMetricsF& metrics(const QFont& font, const QPaintDevice* device);
  // Of the last metrics.
  double averageCharWidth() const { return averageCharWidth_; }
  double lineSpacing() const { return lineSpacing_; }
  // How far the text's glyphs may reach past the lines they are laid out
  // in, in pixels of the last metrics: left, up, right and down. Found from
  // each character's outline; a text in a script whose glyphs depend on
  // their neighbours gets a quarter of the line's height all round.
  QMarginsF overhang(const QString& text);

 private:
  std::optional<QFontMetricsF> metrics_;
  int dpi_ = 0;
  QFont font_;
  double averageCharWidth_ = 0, lineSpacing_ = 0;
  // Each character's overhang as it is met: ASCII by its code, the rest by
  // a hash.
  std::array<std::optional<QMarginsF>, 128> ascii_;
  QHash<char16_t, QMarginsF> characters_;
};

// The back colour over `box` (unless see-through, or white where nothing
// else of the label `ink` tells of shows and the text is one plain line),
// then the text inside `textRect`; nothing of the text when that rectangle
// is empty. While `ink` measures, only tells it where the ink falls.
// `cache` is what the caller keeps for the item from label to label.
void DrawTextItem(QPainter& painter, const TextLook& look, const QRect& box, const QRect& textRect,
                  LabelInk* ink = nullptr, TextItemCache* cache = nullptr);

// The engine's symbol in `rect`, background first (unless white where
// nothing else of the label `ink` tells of shows); a value the symbology
// cannot show (one character of a two-dimensional code, letters in an
// EAN-13) draws nothing. `scale` tells the symbol's length (SymbolScale).
// While `ink` measures, only tells it where the ink falls.
void DrawBarcodeItem(QPainter& painter, BarcodeEngine& engine, const QRect& rect, const SymbolScale& scale = {},
                     LabelInk* ink = nullptr);

// The picture stretched smoothly over `rect`; nothing for a null picture or
// an empty rectangle. While `ink` measures, only tells it where it falls.
void DrawPictureItem(QPainter& painter, const QImage& picture, const QRectF& rect, LabelInk* ink = nullptr);

// The label's surface: white paper in the label's figure (see
// LabelFigure.h) over `rect`; a rectangle fills `rect` exactly.
void DrawLabelSurface(QPainter& painter, qint32 figure, const QRectF& rect);

}  // namespace lorvane
