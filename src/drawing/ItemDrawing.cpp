/*
 * Turns a text item's value into the string it shows, trims text to what its rectangle can hold,
 * and paints text, barcode, picture and label-surface items. Each item drawer works in two passes
 * with a LabelInk: while measuring, it only records how far its ink reaches through add; when
 * painting, it asks leavesOutWhite whether a white background can be skipped because no other
 * item's ink meets it. TextItemCache keeps font metrics and per-character overhangs while the font
 * and vertical resolution stay the same, and metrics must be called before overhang.
 */
#include "drawing/ItemDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "drawing/LabelFigure.h"
#include "platform/Colours.h"
#include "platform/Numbers.h"
#include "platform/barcode/BarcodeEngine.h"

namespace lorvane {

namespace {

// `value` with exactly `decimals` decimals, halves rounded away from zero on
// its 15 significant digits (so 2.675 gives 2.68, as written). `withPoint`
// keeps the separator even without decimals.
QString fixedAwayFromZero(double value, int decimals, bool withPoint) {
  // Infinity and NaN are returned in QString::number's form.
  if (!std::isfinite(value)) return QString::number(value);
  char buf[64];
  // Gives fifteen significant digits. For 2.675 this is "2.67500000000000e+00", so the mantissa is
  // "267500000000000" with the point after one digit; with 2 decimals the next digit is '5', which
  // rounds "267" up to "268" and gives "2.68".
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  const std::string s(buf);
  const size_t e = s.find('e');
  const std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);
  const int pointAt = std::stoi(s.substr(e + 1)) + 1;
  std::string intPart, fracPart;
  // When the point falls at or before the first digit, as for 0.05 (pointAt -1), zeros go before
  // the mantissa, so the fraction is "05…".
  if (pointAt <= 0) {
    intPart = "0";
    fracPart = std::string(static_cast<size_t>(-pointAt), '0') + mantissa;
  } else if (pointAt >= static_cast<int>(mantissa.size())) {
    intPart = mantissa + std::string(static_cast<size_t>(pointAt) - mantissa.size(), '0');
  } else {
    intPart = mantissa.substr(0, static_cast<size_t>(pointAt));
    fracPart = mantissa.substr(static_cast<size_t>(pointAt));
  }
  const size_t n = static_cast<size_t>(decimals);
  const bool up = fracPart.size() > n && fracPart[n] >= '5';
  fracPart.resize(n, '0');
  std::string digits = intPart + fracPart;
  // The carry moves left through nines; for 9.996 with 2 decimals, "999" becomes "000" and a
  // leading "1" is added, giving "10.00".
  if (up) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<size_t>(i)] == '9') {
        digits[static_cast<size_t>(i)] = '0';
      } else {
        ++digits[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) digits.insert(0, "1");
  }
  std::string ip = digits.substr(0, digits.size() - n);
  const std::string fp = digits.substr(digits.size() - n);
  // Leading zeros are dropped, keeping a single "0".
  const size_t firstDigit = ip.find_first_not_of('0');
  ip = firstDigit == std::string::npos ? "0" : ip.substr(firstDigit);
  // A value that rounds to zero loses its sign, so -0.001 with 2 decimals gives "0.00".
  const bool zero = ip == "0" && fp.find_first_not_of('0') == std::string::npos;
  std::string out = (value < 0 && !zero) ? "-" : "";
  out += ip;
  // With withPoint and no decimals, the result ends in the point, as in "3.".
  if (withPoint || n > 0) out += "." + fp;
  return QString::fromStdString(out);
}

// Decimal counts may come from fractional text; RoundHalfEven turns them into whole counts.
int countOf(double value) { return static_cast<int>(RoundHalfEven(value)); }

}  // namespace

// Text or decimal places that are not numeric, or a negative count, return the text unchanged, and
// a count of 0 gives a whole number without a point. Otherwise whichPart picks from the fixed
// string: for "12.345" with "2" the string is "12.35", so part 1 gives ".35", part 2 gives "35",
// part 3 gives "12" and any other part the whole string.
QString FormatItemNumber(const QString& text, const QString& decimalPlaces, qint16 whichPart) {
  if (!IsNumericText(text) || !IsNumericText(decimalPlaces)) return text;
  const double d = leadingNumber(decimalPlaces);
  const double number = leadingNumber(text);
  if (d == 0) return fixedAwayFromZero(number, 0, false);
  if (d < 0) return text;
  const QString s = fixedAwayFromZero(number, countOf(d), true);
  switch (whichPart) {
    case 1: return s.right(countOf(d + 1));
    case 2: return s.right(countOf(d));
    case 3: return s.left(countOf(s.size() - d - 1));
    default: return s;
  }
}

QString TextItemShownText(const QString& value, const QString& decimalPlaces, qint16 whichPart) {
  QString text = FormatItemNumber(value, decimalPlaces, whichPart);
  // CR LF is replaced before a lone CR, so each CR LF becomes one line break, not two.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// Text always starts at the top; anything other than Right or Centre aligns left, and only a
// wordWrap of 1 wraps.
int TextItemFlags(TextAlignment alignment, qint16 wordWrap) {
  int flags = Qt::AlignTop;
  switch (alignment) {
    case TextAlignment::Right: flags |= Qt::AlignRight; break;
    case TextAlignment::Centre: flags |= Qt::AlignHCenter; break;
    default: flags |= Qt::AlignLeft; break;
  }
  if (wordWrap == 1) flags |= Qt::TextWordWrap;
  // "&" is an ordinary character: no mnemonic flag is set.
  return flags;
}

QString TextThatCanShow(const QString& text, const QFontMetricsF& metrics, const QSize& room, TextAlignment alignment,
                        qint16 wordWrap) {
  return TextThatCanShow(text, metrics.averageCharWidth(), metrics.lineSpacing(), room, alignment, wordWrap);
}

QString TextThatCanShow(const QString& text, double averageCharWidth, double lineSpacing, const QSize& room,
                        TextAlignment alignment, qint16 wordWrap) {
  // A glyph is at least a quarter of the font's average width (a space in a
  // narrow face), so no line shows more characters than this; lines below
  // the rectangle show nothing.
  const double narrowest = std::max(0.25, averageCharWidth / 4);
  // These are upper bounds: an average width of 8 makes the narrowest glyph 2, so a room 100 wide
  // allows 52 characters per line, and a height of 40 at spacing 12 allows 3 + 2 = 5 lines. The
  // 1e9 cap keeps both counts inside qsizetype.
  const qsizetype perLine = static_cast<qsizetype>(std::min(1e9, room.width() / narrowest)) + 2;
  const qsizetype lines = static_cast<qsizetype>(std::min(1e9, room.height() / std::max(1.0, lineSpacing))) + 2;
  if (text.size() <= perLine) return text;
  // Wrapped text stays whole while its length divided by the per-line count is below the line
  // count; otherwise it is cut to perLine × lines characters.
  if (wordWrap == 1) return text.size() / perLine < lines ? text : text.left(perLine * lines);
  QStringList shown;
  // Unwrapped text is taken hard line by hard line, up to the line count. A long line keeps its
  // right end for right alignment, its middle for centre and its start otherwise; the <= lets a
  // final newline add an empty last line.
  for (qsizetype start = 0; start <= text.size() && shown.size() < lines;) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    const qsizetype length = end - start;
    if (length <= perLine) shown << text.mid(start, length);
    else if (alignment == TextAlignment::Right) shown << text.mid(end - perLine, perLine);
    else if (alignment == TextAlignment::Centre) shown << text.mid(start + (length - perLine) / 2, perLine);
    else shown << text.mid(start, perLine);
    start = end + 1;
  }
  return shown.join(QLatin1Char('\n'));
}

// Starts a label with its own rectangle, no reaches and painting mode.
void LabelInk::startLabel(const QRect& own) {
  own_ = own;
  reach_.clear();
  measuring_ = false;
}

// Gives each item an empty reach and starts at item 0.
void LabelInk::measure(size_t items) {
  reach_.assign(items, QRect());
  item_ = 0;
  measuring_ = true;
}

void LabelInk::add(const QRect& reach) {
  // Empty reaches and items past the count are ignored. Ink outside the label's own rectangle, or
  // any ink when there is no such rectangle, marks the label spilled, and no white is left out
  // after that.
  if (reach.isEmpty() || item_ >= reach_.size()) return;
  reach_[item_] |= reach;
  if (own_.isNull() || !own_.contains(reach)) spilled_ = true;
}

bool LabelInk::leavesOutWhite(const QRect& box) const {
  // White under the box can be skipped only while painting, with nothing spilled, the box inside
  // the label and no other item's reach touching it.
  if (measuring_ || spilled_ || own_.isNull() || !own_.contains(box)) return false;
  for (size_t i = 0; i < reach_.size(); ++i)
    if (i != item_ && reach_[i].intersects(box)) return false;
  return true;
}

QRect LabelInk::everywhere() {
  // Large enough to contain any reach, while 2 × 2^29 still fits in an int.
  constexpr int kFar = 1 << 29;
  return QRect(-kFar, -kFar, 2 * kFar, 2 * kFar);
}

const QFontMetricsF& TextItemCache::metrics(const QFont& font, const QPaintDevice* device) {
  // Font metrics on a device depend on its vertical resolution alone.
  const int dpi = device->logicalDpiY();
  // The metrics are rebuilt, and both overhang caches emptied, whenever the font or the device's
  // vertical resolution changes.
  if (!metrics_ || dpi_ != dpi || font_ != font) {
    metrics_.emplace(font, device);
    dpi_ = dpi;
    font_ = font;
    averageCharWidth_ = metrics_->averageCharWidth();
    lineSpacing_ = metrics_->lineSpacing();
    ascii_.fill(std::nullopt);
    characters_.clear();
  }
  return *metrics_;
}

// Needs metrics() to have run. The result is, for each side, the greatest distance by which any
// character's outline passes its cell.
QMarginsF TextItemCache::overhang(const QString& text) {
  const QFontMetricsF& m = *metrics_;
  // How far the outline of `c`, a character in the font's own script, reaches
  // past its cell.
  auto outlineOf = [&m](QChar c) {
    const QRectF outline = m.boundingRect(c);  // from the baseline at the glyph's origin
    return QMarginsF(std::max(0.0, -outline.left()), std::max(0.0, -outline.top() - m.ascent()),
                     std::max(0.0, outline.right() - m.horizontalAdvance(c)),
                     std::max(0.0, outline.bottom() - m.descent()));
  };
  QMarginsF most;
  for (const QChar c : text) {
    QMarginsF past;
    // Characters below the array's size are cached in the array; all others go in the hash.
    if (c.unicode() < ascii_.size()) {
      std::optional<QMarginsF>& known = ascii_[c.unicode()];
      if (!known) known = outlineOf(c);
      past = *known;
    } else {
      const QChar::Script script = c.script();
      // A surrogate, a combining mark or a character outside the Latin and Common scripts ends the
      // scan with a quarter of the font height on every side.
      if (c.isSurrogate() || c.isMark() || (script != QChar::Script_Latin && script != QChar::Script_Common)) {
        const double all = m.height() / 4;
        return QMarginsF(all, all, all, all);
      }
      auto found = characters_.constFind(c.unicode());
      if (found == characters_.constEnd()) found = characters_.insert(c.unicode(), outlineOf(c));
      past = *found;
    }
    most = QMarginsF(std::max(most.left(), past.left()), std::max(most.top(), past.top()),
                     std::max(most.right(), past.right()), std::max(most.bottom(), past.bottom()));
  }
  return most;
}

void DrawTextItem(QPainter& painter, const TextLook& look, const QRect& box, const QRect& textRect, LabelInk* ink,
                  TextItemCache* cache) {
  // Without a cache, a temporary one serves this call alone.
  std::optional<TextItemCache> own;
  if (!cache) cache = &own.emplace();
  // A back colour of -1, or an empty box, means no background is painted.
  const bool back = look.backColor != -1 && !box.isEmpty();
  auto shownText = [&] {
    cache->metrics(look.font, painter.device());
    return TextThatCanShow(look.text, cache->averageCharWidth(), cache->lineSpacing(), textRect.size(),
                           look.alignment, look.wordWrap);
  };
  // Measuring paints nothing; the reach is the box when there is a background, plus the text
  // rectangle grown by the shown text's overhang and one pixel.
  if (ink && ink->measuring()) {
    QRect reach = back ? box : QRect();
    // The text keeps to its lines, or is cut to its rectangle when they do
    // not fit; glyphs may reach a little past them.
    if (!textRect.isEmpty())
      reach |= QRectF(textRect).marginsAdded(cache->overhang(shownText())).toAlignedRect().adjusted(-1, -1, 1, 1);
    ink->add(reach);
    return;
  }
  // The white stays under a text whose own marks may meet: lines of it, or
  // the glyphs of a slanted or decorated font (see LabelInk).
  const bool plainLine = !look.font.italic() && !look.font.underline() && !look.font.strikeOut() &&
                         look.wordWrap != 1 && !look.text.contains(QLatin1Char('\n'));
  // The fill is skipped only for a white background under a plain single line whose box
  // leavesOutWhite clears.
  if (back && !(ink && look.backColor == kWhiteBgr && plainLine && ink->leavesOutWhite(box)))
    painter.fillRect(box, ColourFromBgr(look.backColor));
  if (textRect.isEmpty()) return;
  const QString shown = shownText();
  painter.setFont(look.font);
  painter.setPen(ColourFromBgr(look.foreColor));
  painter.drawText(textRect, TextItemFlags(look.alignment, look.wordWrap), shown);
}

void DrawBarcodeItem(QPainter& painter, BarcodeEngine& engine, const QRect& rect, const SymbolScale& scale,
                     LabelInk* ink) {
  // A barcode whose value PaintsValue rejects is neither drawn nor measured.
  if (!PaintsValue(engine.symbology(), engine.Text())) return;
  if (ink && ink->measuring()) {
    ink->add(engine.symbolReach(painter.device(), rect.x(), rect.y(), rect.width(), rect.height(), scale));
    return;
  }
  // The symbol leaves out its white only when its back colour is kWhiteBgr and leavesOutWhite
  // clears the rectangle; otherwise its background is painted.
  const bool leftOut = ink && engine.settings().backColor == kWhiteBgr && ink->leavesOutWhite(rect);
  engine.paintSymbol(painter, rect.x(), rect.y(), rect.width(), rect.height(), scale,
                     leftOut ? SymbolBackground::LeftOutWhereClear : SymbolBackground::Painted);
}

void DrawPictureItem(QPainter& painter, const QImage& picture, const QRectF& rect, LabelInk* ink) {
  // Written as !(x > 0) so that NaN sizes are skipped as well.
  if (picture.isNull() || !(rect.width() > 0) || !(rect.height() > 0)) return;
  if (ink && ink->measuring()) {
    // The reach is rounded outward, with one extra pixel for smoothing.
    ink->add(rect.toAlignedRect().adjusted(-1, -1, 1, 1));
    return;
  }
  // Scaled smoothly, on paper as on screen, not by dropping and doubling
  // pixels.
  painter.save();
  // The save and restore keep this hint from applying to anything painted after the picture.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect, picture);
  painter.restore();
}

void DrawLabelSurface(QPainter& painter, qint32 figure, const QRectF& rect) {
  // Rectangles, and figures that IsLabelFigure does not recognise, get the whole rectangle in
  // white; other figures get white only inside their outline.
  if (figure == kShapeRectangle || !IsLabelFigure(figure)) {
    painter.fillRect(rect, Qt::white);
    return;
  }
  painter.fillPath(LabelFigurePath(figure, rect), Qt::white);
}

}  // namespace lorvane
