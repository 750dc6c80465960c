#include "drawing/ItemDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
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
  if (!std::isfinite(value)) return QString::number(value);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  const std::string s(buf);
  const size_t e = s.find('e');
  const std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);
  const int pointAt = std::stoi(s.substr(e + 1)) + 1;
  std::string intPart, fracPart;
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
  const size_t firstDigit = ip.find_first_not_of('0');
  ip = firstDigit == std::string::npos ? "0" : ip.substr(firstDigit);
  const bool zero = ip == "0" && fp.find_first_not_of('0') == std::string::npos;
  std::string out = (value < 0 && !zero) ? "-" : "";
  out += ip;
  if (withPoint || n > 0) out += "." + fp;
  return QString::fromStdString(out);
}

int countOf(double value) { return static_cast<int>(RoundHalfEven(value)); }

}  // namespace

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
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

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
  // A glyph is at least a quarter of the font's average width (a space in a
  // narrow face), so no line shows more characters than this; lines below
  // the rectangle show nothing.
  const double narrowest = std::max(0.25, metrics.averageCharWidth() / 4);
  const qsizetype perLine = static_cast<qsizetype>(std::min(1e9, room.width() / narrowest)) + 2;
  const qsizetype lines = static_cast<qsizetype>(std::min(1e9, room.height() / std::max(1.0, metrics.lineSpacing()))) + 2;
  if (text.size() <= perLine) return text;
  if (wordWrap == 1) return text.size() / perLine < lines ? text : text.left(perLine * lines);
  QStringList shown;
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

void DrawTextItem(QPainter& painter, const TextLook& look, const QRect& box, const QRect& textRect) {
  if (look.backColor != -1 && !box.isEmpty()) painter.fillRect(box, ColourFromBgr(look.backColor));
  if (textRect.isEmpty()) return;
  painter.setFont(look.font);
  painter.setPen(ColourFromBgr(look.foreColor));
  const QFontMetricsF metrics(look.font, painter.device());
  painter.drawText(textRect, TextItemFlags(look.alignment, look.wordWrap),
                   TextThatCanShow(look.text, metrics, textRect.size(), look.alignment, look.wordWrap));
}

void DrawBarcodeItem(QPainter& painter, BarcodeEngine& engine, const QRect& rect, const SymbolScale& scale) {
  if (!PaintsValue(engine.symbology(), engine.Text())) return;
  engine.paintSymbol(painter, rect.x(), rect.y(), rect.width(), rect.height(), scale);
}

void DrawPictureItem(QPainter& painter, const QImage& picture, const QRectF& rect) {
  if (picture.isNull() || !(rect.width() > 0) || !(rect.height() > 0)) return;
  // Scaled smoothly, on paper as on screen, not by dropping and doubling
  // pixels.
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect, picture);
  painter.restore();
}

void DrawLabelSurface(QPainter& painter, qint32 figure, const QRectF& rect) {
  if (figure == kShapeRectangle || !IsLabelFigure(figure)) {
    painter.fillRect(rect, Qt::white);
    return;
  }
  painter.fillPath(LabelFigurePath(figure, rect), Qt::white);
}

}  // namespace lorvane
