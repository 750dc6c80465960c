#include "datasource/SheetValues.h"

#include <QDate>

#include "platform/Numbers.h"

namespace lorvane {

bool isDateFormatCode(const QString& code) {
  bool quoted = false;
  int bracket = 0;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '\\' || c == '_' || c == '*') ++i;  // the next character is literal
    else if (c == '[') ++bracket;
    else if (c == ']') --bracket;
    else if (bracket == 0 && QStringLiteral("dDmMyYhHsS").contains(c)) return true;
  }
  return false;
}

bool isBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

QString serialDateText(double value, bool from1904) {
  // The days from 1900-01-01 to 9999-12-31.
  constexpr double kLastSerialDay = 2958466;
  const double serial = from1904 && value >= 1 ? value + 1462 : value;
  if (!(serial >= 0 && serial < kLastSerialDay)) return formatNumber(value);
  const qint64 ms = static_cast<qint64>(RoundHalfEven(serial * 86400.0)) * 1000;
  const qint64 days = ms / 86400000;
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % 86400000));
  // Written digit by digit: a sheet may hold hundreds of thousands.
  char text[20];
  auto put = [&text](int at, int value, int digits) {
    for (int k = digits - 1; k >= 0; --k, value /= 10) text[at + k] = static_cast<char>('0' + value % 10);
  };
  auto putTime = [&](int at) {
    put(at, time.hour(), 2);
    text[at + 2] = ':';
    put(at + 3, time.minute(), 2);
    text[at + 5] = ':';
    put(at + 6, time.second(), 2);
  };
  if (days == 0) {
    putTime(0);
    return QString::fromLatin1(text, 8);
  }
  // The 1900 system counts a 29 February 1900 that the calendar does not
  // have: the days before it are one later than a plain count gives.
  int year = 1900, month = 2, day = 29;
  if (days != 60) (days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(days).getDate(&year, &month, &day);
  put(0, year, 4);
  text[4] = '-';
  put(5, month, 2);
  text[7] = '-';
  put(8, day, 2);
  if (time == QTime(0, 0)) return QString::fromLatin1(text, 10);
  text[10] = ' ';
  putTime(11);
  return QString::fromLatin1(text, 19);
}

}  // namespace lorvane
