#pragma once

// How a failed check prints Qt's values: a text as the text it holds
// ("Excel workbook"), not as the bytes of each of its characters, so the
// message says which value was wrong. GoogleTest finds these through the
// value's own namespace, Qt's. Every test program's sources read this file
// first (tests/support/CMakeLists.txt), so no check can miss them.
//
// Texts are quoted; a quote, a backslash, line breaks, tabs, characters
// that do not print and spaces other than the plain one are written as
// escapes (\n, \u00A0), so texts that differ only there print differently.

#include <QtCore/qglobal.h>
#include <iosfwd>

QT_BEGIN_NAMESPACE

class QByteArray;
class QChar;
class QColor;
class QDate;
class QDateTime;
class QPoint;
class QPointF;
class QRect;
class QRectF;
class QSize;
class QSizeF;
class QString;
class QStringView;
class QTime;
class QVariant;

void PrintTo(const QString& text, std::ostream* os);
void PrintTo(QStringView text, std::ostream* os);
void PrintTo(const QChar& character, std::ostream* os);
// Bytes outside printable ASCII as \xNN.
void PrintTo(const QByteArray& bytes, std::ostream* os);
// Its type and value: QVariant(int, 5), QVariant(QString, "5"), QVariant().
void PrintTo(const QVariant& value, std::ostream* os);
void PrintTo(const QPoint& point, std::ostream* os);
void PrintTo(const QPointF& point, std::ostream* os);
void PrintTo(const QSize& size, std::ostream* os);
void PrintTo(const QSizeF& size, std::ostream* os);
void PrintTo(const QRect& rect, std::ostream* os);
void PrintTo(const QRectF& rect, std::ostream* os);
void PrintTo(const QColor& colour, std::ostream* os);
void PrintTo(const QDate& date, std::ostream* os);
void PrintTo(const QTime& time, std::ostream* os);
void PrintTo(const QDateTime& moment, std::ostream* os);

QT_END_NAMESPACE
