/*
 * Gives GoogleTest readable forms of Qt values through PrintTo overloads declared inside Qt's
 * namespace, where argument-dependent lookup finds them. QString, QStringView and QChar all go
 * through quoted(), which escapes what a reader could misread. QByteArray has its own byte-wise
 * escaping. Floating geometry uses number() so values read back exactly, and QVariant prints its
 * type name and then routes text types to those same printers.
 */
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <ostream>

namespace {

// The characters written as escapes: what does not print, and spaces other
// than the plain one, which a reader cannot tell from it.
bool escaped(char32_t c) { return !QChar::isPrint(c) || (QChar::isSpace(c) && c != U' '); }

std::string quoted(QStringView text) {
  QString out = QStringLiteral("\"");
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A pair of surrogates is one character; a lone one is escaped as itself.
    char32_t c = text[i].unicode();
    // Checks i + 1 first, so a high surrogate in the last position is escaped on its own instead
    // of reading past the end.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    switch (c) {
      case U'"': out += QStringLiteral("\\\""); continue;
      case U'\\': out += QStringLiteral("\\\\"); continue;
      case U'\n': out += QStringLiteral("\\n"); continue;
      case U'\r': out += QStringLiteral("\\r"); continue;
      case U'\t': out += QStringLiteral("\\t"); continue;
      default: break;
    }
    if (!escaped(c)) {
      out += QString::fromUcs4(&c, 1);
    } else {
      // Anything above the Basic Multilingual Plane needs eight hex digits, e.g. 0x1F600 prints as
      // \U0001F600.
      const bool wide = c > 0xFFFF;
      out += (wide ? QStringLiteral("\\U") : QStringLiteral("\\u")) +
             QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(wide ? 8 : 4, QLatin1Char('0'));
    }
  }
  out += QLatin1Char('"');
  // Converted to UTF-8, so printable non-ASCII characters reach the stream as themselves.
  return out.toStdString();
}

// A number as it reads back exactly.
QString number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

}  // namespace

// These must live in Qt's namespace, beside the types they print, or GoogleTest's lookup would not
// see them.
QT_BEGIN_NAMESPACE

void PrintTo(const QString& text, std::ostream* os) { *os << quoted(text); }

void PrintTo(QStringView text, std::ostream* os) { *os << quoted(text); }

// Reuses quoted() and strips its double quotes, so a '"' character prints as '\"' with the same
// escapes as text.
void PrintTo(const QChar& character, std::ostream* os) {
  const std::string text = quoted(QStringView(&character, 1));
  *os << '\'' << text.substr(1, text.size() - 2) << '\'';
}

// Bytes are not decoded as text: each byte outside 0x20–0x7E prints on its own, e.g. 0xC3 as \xC3.
void PrintTo(const QByteArray& bytes, std::ostream* os) {
  std::string out = "\"";
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    switch (b) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      // High nibble first, then the low one.
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  *os << out << '"';
}

void PrintTo(const QVariant& value, std::ostream* os) {
  if (!value.isValid()) {
    *os << "QVariant()";
    return;
  }
  *os << "QVariant(" << value.typeName() << ", ";
  // Text types are dispatched by type id so they are quoted and escaped, rather than printed
  // through toString.
  switch (value.typeId()) {
    case QMetaType::QString: PrintTo(value.toString(), os); break;
    case QMetaType::QByteArray: PrintTo(value.toByteArray(), os); break;
    case QMetaType::QChar: PrintTo(value.toChar(), os); break;
    default:
      // Null is checked before conversion, so a null variant of a known type prints "null" instead
      // of an empty or zero value.
      if (value.isNull())
        *os << "null";
      else if (value.canConvert<QString>())
        *os << value.toString().toStdString();
      else
        *os << QDebug::toString(value).toStdString();
  }
  *os << ')';
}

void PrintTo(const QPoint& point, std::ostream* os) { *os << "QPoint(" << point.x() << ", " << point.y() << ')'; }

void PrintTo(const QPointF& point, std::ostream* os) {
  *os << "QPointF(" << number(point.x()).toStdString() << ", " << number(point.y()).toStdString() << ')';
}

void PrintTo(const QSize& size, std::ostream* os) { *os << "QSize(" << size.width() << " x " << size.height() << ')'; }

void PrintTo(const QSizeF& size, std::ostream* os) {
  *os << "QSizeF(" << number(size.width()).toStdString() << " x " << number(size.height()).toStdString() << ')';
}

void PrintTo(const QRect& rect, std::ostream* os) {
  *os << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ')';
}

void PrintTo(const QRectF& rect, std::ostream* os) {
  *os << "QRectF(" << number(rect.x()).toStdString() << ", " << number(rect.y()).toStdString() << ", "
      << number(rect.width()).toStdString() << " x " << number(rect.height()).toStdString() << ')';
}

void PrintTo(const QColor& colour, std::ostream* os) {
  if (!colour.isValid()) {
    *os << "QColor()";
    return;
  }
  *os << "QColor(" << colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toStdString() << ')';
}

// Invalid dates, times and moments print as empty parentheses.
void PrintTo(const QDate& date, std::ostream* os) {
  *os << "QDate(" << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string()) << ')';
}

void PrintTo(const QTime& time, std::ostream* os) {
  *os << "QTime(" << (time.isValid() ? time.toString(Qt::ISODateWithMs).toStdString() : std::string()) << ')';
}

void PrintTo(const QDateTime& moment, std::ostream* os) {
  *os << "QDateTime(" << (moment.isValid() ? moment.toString(Qt::ISODateWithMs).toStdString() : std::string())
      << ')';
}

QT_END_NAMESPACE
