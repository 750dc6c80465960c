#include "datasource/workbook/SheetValues.h"

#include <QDate>
#include <cmath>

#include "datasource/engine/SourceRecords.h"
#include "platform/Numbers.h"

namespace lorvane {

NumberShape numberFormatShape(const QString& code) {
  // Days, months or years make a date; hours or seconds without them a time
  // of day, whose minutes are written with the same letter as months.
  bool quoted = false, days = false, months = false, clock = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is literal
    } else if (c == '[') {
      // A colour, a condition or a currency, or the largest unit of a time
      // elapsed, as [h] or [mm].
      const qsizetype close = code.indexOf(']', i);
      if (close < 0) break;
      const QString unit = code.mid(i + 1, close - i - 1).toLower();
      if (!unit.isEmpty() && unit.count(unit[0]) == unit.size()) {
        if (unit[0] == 'h') return NumberShape::ElapsedHours;
        if (unit[0] == 'm') return NumberShape::ElapsedMinutes;
        if (unit[0] == 's') return NumberShape::ElapsedSeconds;
      }
      i = close;
    } else if (QStringLiteral("dDyY").contains(c)) {
      days = true;
    } else if (c == 'm' || c == 'M') {
      months = true;
    } else if (QStringLiteral("hHsS").contains(c)) {
      clock = true;
    }
  }
  if (days) return NumberShape::Date;
  if (clock) return NumberShape::TimeOfDay;
  return months ? NumberShape::Date : NumberShape::Plain;
}

NumberShape builtInNumberFormatShape(int id) {
  if (id == 46) return NumberShape::ElapsedHours;  // [h]:mm:ss
  // h:mm AM/PM to h:mm:ss, mm:ss and mm:ss.0, and the hours and minutes
  // (and seconds) of the East Asian formats.
  if ((id >= 18 && id <= 21) || id == 32 || id == 33 || id == 45 || id == 47) return NumberShape::TimeOfDay;
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return NumberShape::Date;
  return NumberShape::Plain;
}

QString shapedNumberText(double value, NumberShape shape, bool from1904) {
  switch (shape) {
    case NumberShape::Plain: return formatNumber(value);
    case NumberShape::Date: return serialDateText(value, from1904);
    case NumberShape::TimeOfDay: return timeOfDayText(value);
    default: return elapsedTimeText(value, shape);
  }
}

QString elapsedTimeText(double days, NumberShape shape) {
  const double seconds = RoundHalfEven(std::abs(days) * 86400.0);
  // Beyond this a count of seconds is no longer exact.
  if (!(seconds < 9007199254740992.0)) return formatNumber(days);
  const auto total = static_cast<qint64>(seconds);
  QString text = days < 0 && total > 0 ? QStringLiteral("-") : QString();
  auto two = [](qint64 n) { return QString::number(n).rightJustified(2, '0'); };
  switch (shape) {
    case NumberShape::ElapsedHours: return text + two(total / 3600) + ':' + two(total / 60 % 60) + ':' + two(total % 60);
    case NumberShape::ElapsedMinutes: return text + two(total / 60) + ':' + two(total % 60);
    default: return text + two(total);
  }
}

bool isoDateSerial(QStringView iso, double& serial) {
  // YYYY-MM-DD, then perhaps T and hh:mm, :ss and a fraction, then perhaps
  // Z or an offset.
  auto digits = [&iso](qsizetype at, qsizetype n, int& value) {
    if (at + n > iso.size()) return false;
    value = 0;
    for (qsizetype k = at; k < at + n; ++k) {
      if (iso[k] < u'0' || iso[k] > u'9') return false;
      value = value * 10 + (iso[k].unicode() - u'0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!digits(0, 4, year) || iso.size() < 10 || iso[4] != u'-' || !digits(5, 2, month) || iso[7] != u'-' ||
      !digits(8, 2, day))
    return false;
  const QDate date(year, month, day);
  if (!date.isValid()) return false;
  double fraction = 0;
  qsizetype at = 10;
  if (at < iso.size() && (iso[at] == u'T' || iso[at] == u' ')) {
    if (!digits(at + 1, 2, hour) || at + 3 >= iso.size() || iso[at + 3] != u':' || !digits(at + 4, 2, minute))
      return false;
    at += 6;
    if (at < iso.size() && iso[at] == u':') {
      if (!digits(at + 1, 2, second)) return false;
      at += 3;
      if (at < iso.size() && (iso[at] == u'.' || iso[at] == u',')) {
        qsizetype end = at + 1;
        while (end < iso.size() && iso[end] >= u'0' && iso[end] <= u'9') ++end;
        if (end == at + 1) return false;
        fraction = (QStringLiteral("0.") + iso.sliced(at + 1, end - at - 1).toString()).toDouble();
        at = end;
      }
    }
    if (hour > 23 || minute > 59 || second > 59) return false;
  }
  if (at < iso.size()) {
    const QStringView zone = iso.sliced(at);
    int h = 0, m = 0;
    const bool offset = (zone[0] == u'+' || zone[0] == u'-') && zone.size() == 6 && zone[3] == u':' &&
                        digits(at + 1, 2, h) && digits(at + 4, 2, m);
    if (zone != u"Z" && !offset) return false;
  }
  const double time = (hour * 3600 + minute * 60 + second + fraction) / 86400.0;
  // The 1900 system counts a 29 February 1900 that the calendar does not
  // have, and its day 0 is the day before 1900-01-01.
  if (date >= QDate(1900, 3, 1)) serial = static_cast<double>(QDate(1899, 12, 30).daysTo(date)) + time;
  else if (date >= QDate(1900, 1, 1)) serial = static_cast<double>(QDate(1899, 12, 31).daysTo(date)) + time;
  else if (date >= QDate(1899, 12, 30)) serial = time;
  else return false;
  return true;
}

QString timeOfDayText(double serial) {
  // One day past 9999-12-31, the last a sheet shows.
  constexpr double kLastSerialDay = 2958466;
  if (!(serial >= 0 && serial < kLastSerialDay)) return formatNumber(serial);
  const auto seconds = static_cast<qint64>(RoundHalfEven(serial * 86400.0)) % 86400;
  char text[8];
  auto put = [&text](int at, qint64 value) {
    text[at] = static_cast<char>('0' + value / 10);
    text[at + 1] = static_cast<char>('0' + value % 10);
  };
  put(0, seconds / 3600);
  text[2] = ':';
  put(3, seconds / 60 % 60);
  text[5] = ':';
  put(6, seconds % 60);
  return QString::fromLatin1(text, 8);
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

QString resultlessNotice(qint64 count, const QString& firstCell) {
  return QString("%1 no result stored in the workbook; %2 imported empty. The first is %3.")
      .arg(count == 1 ? QString("1 formula cell has") : QString::number(count) + " formula cells have")
      .arg(count == 1 ? "it was" : "they were")
      .arg(firstCell);
}

QStringList sheetFieldNames(SourceRecords& records, int width, bool firstRowNames) {
  QStringList names;
  for (int i = 0; i < width; ++i) names << "F" + QString::number(i + 1);
  if (firstRowNames) {
    QStringList header;
    records.next(header);
    for (int i = 0; i < width && i < header.size(); ++i)
      if (!header[i].isEmpty()) names[i] = header[i];
  }
  return names;
}

}  // namespace lorvane
