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
  if (days == 0) return time.toString("hh:mm:ss");
  // The 1900 system counts a 29 February 1900 that the calendar does not
  // have: the days before it are one later than a plain count gives.
  const QString date = days == 60 ? QStringLiteral("1900-02-29")
                       : days < 60 ? QDate(1899, 12, 31).addDays(days).toString("yyyy-MM-dd")
                                   : QDate(1899, 12, 30).addDays(days).toString("yyyy-MM-dd");
  if (time == QTime(0, 0)) return date;
  return date + time.toString(" hh:mm:ss");
}

}  // namespace lorvane
