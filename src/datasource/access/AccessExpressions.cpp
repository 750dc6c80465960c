#include "datasource/access/AccessExpressions.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "datasource/access/AccessSql.h"
#include "platform/Numbers.h"

namespace lorvane {

namespace {

// What Access cannot work out; the statement ends with this message.
struct Refusal {
  QString why;
};

[[noreturn]] void refuse(const QString& why) { throw Refusal{why}; }

// A point in time as a calendar day (its Julian day number) and the
// seconds since its midnight.
struct Moment {
  qint64 day = 0;
  int seconds = 0;
};

// Access's day 0, 30 December 1899.
qint64 dayZero() {
  static const qint64 day = QDate(1899, 12, 30).toJulianDay();
  return day;
}

// Access keeps a date as days since day 0, the time of day its fraction;
// before day 0 the fraction still counts forward from midnight (-1.25 is
// 29 December 1899, 6 in the morning).
double daysOf(const Moment& m) {
  const double whole = static_cast<double>(m.day - dayZero());
  const double fraction = m.seconds / 86400.0;
  return whole < 0 ? whole - fraction : whole + fraction;
}

bool digits(const char* p, int count, int* out) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    value = value * 10 + (p[i] - '0');
  }
  *out = value;
  return true;
}

// "yyyy-mm-dd hh:mm:ss", the form a date has in the engine.
bool momentOfStamp(const char* p, qsizetype n, Moment* m) {
  if (n != 19 || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':') return false;
  int year, month, day, hour, minute, second;
  if (!digits(p, 4, &year) || !digits(p + 5, 2, &month) || !digits(p + 8, 2, &day) || !digits(p + 11, 2, &hour) ||
      !digits(p + 14, 2, &minute) || !digits(p + 17, 2, &second))
    return false;
  const QDate date(year, month, day);
  if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return false;
  m->day = date.toJulianDay();
  m->seconds = hour * 3600 + minute * 60 + second;
  return true;
}

bool momentOfStamp(const QString& stamp, Moment* m) {
  const QByteArray bytes = stamp.toLatin1();
  return momentOfStamp(bytes.constData(), bytes.size(), m);
}

// The moment a day count stands for; false outside Access's years 100 to
// 9999.
bool momentOfDays(double days, Moment* m) { return momentOfStamp(AccessDateText(days), m); }

// The engine's text for a moment; empty outside the years 100 to 9999.
QString stampOf(const Moment& m) {
  const QDate date = QDate::fromJulianDay(m.day);
  if (!date.isValid() || date.year() < 100 || date.year() > 9999) return {};
  return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(), m.seconds / 3600,
                           m.seconds / 60 % 60, m.seconds % 60);
}

QString argumentText(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// The expression as typed, each function's last argument: read only for a
// message.
struct Typed {
  sqlite3_value* value;
  QString text() const { return argumentText(value); }
};

// A value of a statement, as Access tells its kinds apart.
struct Value {
  enum Kind { Null, Whole, Real, Text, Date } kind = Null;
  qint64 whole = 0;
  double real = 0;  // a Real's value, or a Date's day count
  QString text;
  double number() const { return kind == Whole ? static_cast<double>(whole) : real; }
};

Value valueOf(sqlite3_value* v) {
  Value out;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return out;
    case SQLITE_INTEGER:
      out.kind = Value::Whole;
      out.whole = sqlite3_value_int64(v);
      return out;
    case SQLITE_FLOAT:
      out.kind = Value::Real;
      out.real = sqlite3_value_double(v);
      return out;
    default: break;
  }
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  const int n = sqlite3_value_bytes(v);
  Moment m;
  if (p && momentOfStamp(p, n, &m)) {
    out.kind = Value::Date;
    out.real = daysOf(m);
    return out;
  }
  out.kind = Value::Text;
  out.text = QString::fromUtf8(p, n);
  return out;
}

Value realValue(double n) {
  Value out;
  out.kind = Value::Real;
  out.real = n;
  return out;
}

// A text that writes a number, in the program's own form (1.5, 2E3) or
// the regional one.
bool readNumber(const QString& text, double* out) {
  if (IsNumericText(text)) {
    *out = leadingNumber(text);
    return true;
  }
  bool ok = false;
  const double n = QLocale().toDouble(text.trimmed(), &ok);
  if (ok) *out = n;
  return ok;
}

// A value as arithmetic takes it: a text must write a number.
Value numeric(const Value& v, const Typed& expression) {
  if (v.kind != Value::Text) return v;
  double n = 0;
  if (!readNumber(v.text, &n)) refuse(expression.text() + " uses the text \"" + v.text + "\" as a number.");
  return realValue(n);
}

// A number rounded to a whole one as \ and Mod round it: halves to even.
qint64 wholeOf(const Value& v, const Typed& expression) {
  if (v.kind == Value::Whole) return v.whole;
  const double n = v.number();
  if (!(std::fabs(n) < 9.2e18)) refuse(expression.text() + " gives a number too large for Access.");
  return RoundToLong(n);
}

// A value as & and the text functions write it: numbers and dates in the
// user's regional settings, as Access turns them into text.
QString textOf(const Value& v) {
  switch (v.kind) {
    case Value::Null: return {};
    case Value::Text: return v.text;
    case Value::Whole: {
      QString digits = QString::number(v.whole);
      if (digits.startsWith('-')) digits.replace(0, 1, QLocale().negativeSign());
      return digits;
    }
    case Value::Real: return RegionalNumberText(v.real);
    case Value::Date: {
      Moment m;
      if (!momentOfDays(v.real, &m)) return RegionalNumberText(v.real);
      return RegionalDateText(QDateTime(QDate::fromJulianDay(m.day), QTime(0, 0).addSecs(m.seconds)));
    }
  }
  return {};
}

void resultText(sqlite3_context* ctx, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  sqlite3_result_text(ctx, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double n, const Typed& expression) {
  if (!std::isfinite(n)) refuse(expression.text() + " gives a number too large for Access.");
  sqlite3_result_double(ctx, n);
}

void resultDays(sqlite3_context* ctx, double days, const Typed& expression) {
  const QString stamp = AccessDateText(days);
  if (stamp.isEmpty()) refuse(expression.text() + " gives a date outside the years 100 to 9999.");
  resultText(ctx, stamp);
}

void resultMoment(sqlite3_context* ctx, const Moment& m, const Typed& expression) {
  const QString stamp = stampOf(m);
  if (stamp.isEmpty()) refuse(expression.text() + " gives a date outside the years 100 to 9999.");
  resultText(ctx, stamp);
}

// --- operators ---------------------------------------------------------------

using Arithmetic = void (*)(sqlite3_context*, const Value&, const Value&, const Typed&);

// An operator between two values, (a, b, typed): Null on either side gives
// Null, and a text must write a number, except that + joins two texts.
template <Arithmetic body, bool joinsTexts = false>
void arithmetic(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const Typed expression{argv[argc - 1]};
  const Value a = valueOf(argv[0]), b = valueOf(argv[1]);
  if (a.kind == Value::Null || b.kind == Value::Null) return sqlite3_result_null(ctx);
  if (joinsTexts && a.kind == Value::Text && b.kind == Value::Text) return resultText(ctx, a.text + b.text);
  body(ctx, numeric(a, expression), numeric(b, expression), expression);
}

// Whole numbers give a whole number unless it would not fit.
template <typename Whole, typename Real>
void numberResult(sqlite3_context* ctx, const Value& a, const Value& b, const Typed& expression, Whole whole,
                  Real real) {
  qint64 result = 0;
  if (a.kind == Value::Whole && b.kind == Value::Whole && !whole(a.whole, b.whole, &result))
    return sqlite3_result_int64(ctx, result);
  resultNumber(ctx, real(a.number(), b.number()), expression);
}

// + adds, and moves a date by days.
void add(sqlite3_context* ctx, const Value& a, const Value& b, const Typed& expression) {
  if (a.kind == Value::Date || b.kind == Value::Date) return resultDays(ctx, a.number() + b.number(), expression);
  numberResult(
      ctx, a, b, expression, [](qint64 x, qint64 y, qint64* r) { return __builtin_add_overflow(x, y, r); },
      [](double x, double y) { return x + y; });
}

// A date less a date is days; a date less a number is a date.
void subtract(sqlite3_context* ctx, const Value& a, const Value& b, const Typed& expression) {
  if (a.kind == Value::Date && b.kind == Value::Date) return resultNumber(ctx, a.real - b.real, expression);
  if (a.kind == Value::Date || b.kind == Value::Date) return resultDays(ctx, a.number() - b.number(), expression);
  numberResult(
      ctx, a, b, expression, [](qint64 x, qint64 y, qint64* r) { return __builtin_sub_overflow(x, y, r); },
      [](double x, double y) { return x - y; });
}

void multiply(sqlite3_context* ctx, const Value& a, const Value& b, const Typed& expression) {
  numberResult(
      ctx, a, b, expression, [](qint64 x, qint64 y, qint64* r) { return __builtin_mul_overflow(x, y, r); },
      [](double x, double y) { return x * y; });
}

// / always divides as floating point.
void divide(sqlite3_context* ctx, const Value& a, const Value& b, const Typed& expression) {
  if (b.number() == 0) refuse(expression.text() + " divides by zero.");
  resultNumber(ctx, a.number() / b.number(), expression);
}

// The sides of \ and Mod, each rounded to a whole number.
std::pair<qint64, qint64> wholeSides(const Value& a, const Value& b, const Typed& expression) {
  const qint64 dividend = wholeOf(a, expression), divisor = wholeOf(b, expression);
  if (divisor == 0) refuse(expression.text() + " divides by zero.");
  return {dividend, divisor};
}

// \ divides the rounded sides and drops the fraction.
void divideWhole(sqlite3_context* ctx, const Value& a, const Value& b, const Typed& expression) {
  const auto [dividend, divisor] = wholeSides(a, b, expression);
  if (divisor == -1) return resultNumber(ctx, -static_cast<double>(dividend), expression);
  sqlite3_result_int64(ctx, dividend / divisor);
}

// Mod: the remainder of the rounded sides, with the dividend's sign.
void modulo(sqlite3_context* ctx, const Value& a, const Value& b, const Typed& expression) {
  const auto [dividend, divisor] = wholeSides(a, b, expression);
  sqlite3_result_int64(ctx, divisor == -1 ? 0 : dividend % divisor);
}

void power(sqlite3_context* ctx, const Value& a, const Value& b, const Typed& expression) {
  const double base = a.number(), exponent = b.number();
  if (base < 0 && exponent != std::trunc(exponent))
    refuse(expression.text() + " raises a negative number to a fraction.");
  if (base == 0 && exponent < 0) refuse(expression.text() + " divides by zero.");
  resultNumber(ctx, std::pow(base, exponent), expression);
}

void negate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const Typed expression{argv[argc - 1]};
  Value a = valueOf(argv[0]);
  if (a.kind == Value::Null) return sqlite3_result_null(ctx);
  a = numeric(a, expression);
  if (a.kind == Value::Date) return resultDays(ctx, -a.real, expression);
  if (a.kind == Value::Whole && a.whole != std::numeric_limits<qint64>::min())
    return sqlite3_result_int64(ctx, -a.whole);
  resultNumber(ctx, -a.number(), expression);
}

// & joins its values as texts, Null as nothing; all Null is Null.
void join(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  QString out;
  bool any = false;
  for (int i = 0; i < argc; ++i) {
    const Value v = valueOf(argv[i]);
    if (v.kind == Value::Null) continue;
    any = true;
    out += textOf(v);
  }
  if (!any) return sqlite3_result_null(ctx);
  resultText(ctx, out);
}

// --- text functions ------------------------------------------------------------

// Every letter, one character for one as Access maps them (ß stays ß).
QString mapped(const QString& text, bool upper) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    char32_t c = text[i].unicode();
    qsizetype length = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      length = 2;
    }
    const char32_t m = upper ? QChar::toUpper(c) : QChar::toLower(c);
    out += QString::fromUcs4(&m, 1);
    i += length;
  }
  return out;
}

void upperCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const Value v = valueOf(argv[0]);
  if (v.kind == Value::Null) return sqlite3_result_null(ctx);
  resultText(ctx, mapped(textOf(v), true));
}

void lowerCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const Value v = valueOf(argv[0]);
  if (v.kind == Value::Null) return sqlite3_result_null(ctx);
  resultText(ctx, mapped(textOf(v), false));
}

// Str writes a number with '.' whatever the regional settings, a blank
// where a positive number's sign would be, and no 0 before the point of a
// fraction (" .5").
void numberAsText(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const Typed expression{argv[argc - 1]};
  Value v = valueOf(argv[0]);
  if (v.kind == Value::Null) return sqlite3_result_null(ctx);
  v = numeric(v, expression);
  if (v.kind == Value::Date) return resultText(ctx, textOf(v));
  const bool negative = v.kind == Value::Whole ? v.whole < 0 : v.real < 0;
  QString digits = v.kind == Value::Whole ? QString::number(v.whole) : formatNumber(v.real);
  if (digits.startsWith('-')) digits.remove(0, 1);
  if (digits.startsWith(QLatin1String("0."))) digits.remove(0, 1);
  resultText(ctx, (negative ? QStringLiteral("-") : QStringLiteral(" ")) + digits);
}

// --- date functions ------------------------------------------------------------

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalOf(const QString& text, const Typed& expression) {
  static const std::pair<const char*, Interval> names[] = {
      {"yyyy", Interval::Year},     {"q", Interval::Quarter}, {"m", Interval::Month},   {"y", Interval::DayOfYear},
      {"d", Interval::Day},         {"w", Interval::Weekday}, {"ww", Interval::Week},   {"h", Interval::Hour},
      {"n", Interval::Minute},      {"s", Interval::Second},
  };
  const QString name = text.trimmed().toLower();
  for (const auto& [spelled, interval] : names)
    if (name == QLatin1String(spelled)) return interval;
  refuse(expression.text() + ": the interval \"" + text + "\" is not one of yyyy, q, m, y, d, w, ww, h, n, s.");
}

// A function's date: a date, a day count, or a text that writes either.
// False for Null.
bool momentArgument(sqlite3_value* v, const Typed& expression, Moment* m) {
  const Value x = valueOf(v);
  switch (x.kind) {
    case Value::Null: return false;
    case Value::Date: return momentOfDays(x.real, m);
    case Value::Whole:
    case Value::Real:
      if (!momentOfDays(x.number(), m)) refuse(expression.text() + " uses a date outside the years 100 to 9999.");
      return true;
    case Value::Text: break;
  }
  const QString stamp = AccessDateStamp(x.text);
  double days = 0;
  if (!stamp.isEmpty()) return momentOfStamp(stamp, m);
  if (readNumber(x.text, &days) && momentOfDays(days, m)) return true;
  refuse(expression.text() + " uses the text \"" + x.text + "\" as a date.");
}

// A whole-number argument: false for Null.
bool wholeArgument(sqlite3_value* v, const Typed& expression, qint64* out) {
  const Value x = valueOf(v);
  if (x.kind == Value::Null) return false;
  *out = wholeOf(numeric(x, expression), expression);
  return true;
}

// The first day of the week, Sunday 1 to Saturday 7; 0 is the regional
// settings' own.
int firstDayOfWeek(sqlite3_value* v, const Typed& expression) {
  qint64 day = 1;
  if (!wholeArgument(v, expression, &day)) return 1;
  if (day < 0 || day > 7) refuse(expression.text() + ": the first day of the week must be a number from 0 to 7.");
  if (day == 0) return static_cast<int>(QLocale().firstDayOfWeek()) % 7 + 1;
  return static_cast<int>(day);
}

// The first week of the year: 1 the week of 1 January, 2 the first with
// four days of the year, 3 the first whole week; 0 is taken as 1.
int firstWeekOfYear(sqlite3_value* v, const Typed& expression) {
  qint64 week = 1;
  if (!wholeArgument(v, expression, &week)) return 1;
  if (week < 0 || week > 3) refuse(expression.text() + ": the first week of the year must be a number from 0 to 3.");
  return week == 0 ? 1 : static_cast<int>(week);
}

// The day's place in its week, 1 to 7, counted from `firstDay`.
int weekday(qint64 day, int firstDay) {
  const int sundayFirst = QDate::fromJulianDay(day).dayOfWeek() % 7 + 1;
  return (sundayFirst - firstDay + 7) % 7 + 1;
}

qint64 weekStart(qint64 day, int firstDay) { return day - (weekday(day, firstDay) - 1); }

int weekOfYear(qint64 day, int firstDay, int firstWeek) {
  const auto firstWeekStart = [&](int year) {
    const qint64 january1 = QDate(year, 1, 1).toJulianDay();
    const qint64 start = weekStart(january1, firstDay);
    if (firstWeek == 2) return january1 - start <= 3 ? start : start + 7;
    if (firstWeek == 3) return start == january1 ? start : start + 7;
    return start;
  };
  const int year = QDate::fromJulianDay(day).year();
  qint64 first = firstWeekStart(year);
  if (day < first) first = firstWeekStart(year - 1);
  else if (firstWeek == 2 && day >= firstWeekStart(year + 1)) return 1;
  return static_cast<int>((weekStart(day, firstDay) - first) / 7 + 1);
}

// DatePart(interval, date, firstdayofweek, firstweekofyear, typed).
void datePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const Typed expression{argv[argc - 1]};
  Moment m;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !momentArgument(argv[1], expression, &m))
    return sqlite3_result_null(ctx);
  const Interval interval = intervalOf(argumentText(argv[0]), expression);
  const int firstDay = firstDayOfWeek(argv[2], expression), firstWeek = firstWeekOfYear(argv[3], expression);
  const QDate date = QDate::fromJulianDay(m.day);
  qint64 part = 0;
  switch (interval) {
    case Interval::Year: part = date.year(); break;
    case Interval::Quarter: part = (date.month() - 1) / 3 + 1; break;
    case Interval::Month: part = date.month(); break;
    case Interval::DayOfYear: part = date.dayOfYear(); break;
    case Interval::Day: part = date.day(); break;
    case Interval::Weekday: part = weekday(m.day, firstDay); break;
    case Interval::Week: part = weekOfYear(m.day, firstDay, firstWeek); break;
    case Interval::Hour: part = m.seconds / 3600; break;
    case Interval::Minute: part = m.seconds / 60 % 60; break;
    case Interval::Second: part = m.seconds % 60; break;
  }
  sqlite3_result_int64(ctx, part);
}

// DateDiff(interval, date1, date2, firstdayofweek, firstweekofyear, typed):
// how many times the interval's boundary is crossed from date1 to date2.
// By weekday ("w") it counts whole weeks; by week ("ww") the first days of
// the week after date1 up to date2.
void dateDifference(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const Typed expression{argv[argc - 1]};
  Moment a, b;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !momentArgument(argv[1], expression, &a) ||
      !momentArgument(argv[2], expression, &b))
    return sqlite3_result_null(ctx);
  const Interval interval = intervalOf(argumentText(argv[0]), expression);
  const int firstDay = firstDayOfWeek(argv[3], expression);
  firstWeekOfYear(argv[4], expression);
  const QDate from = QDate::fromJulianDay(a.day), to = QDate::fromJulianDay(b.day);
  const qint64 days = b.day - a.day;
  qint64 difference = 0;
  switch (interval) {
    case Interval::Year: difference = to.year() - from.year(); break;
    case Interval::Quarter:
      difference = (to.year() * 4 + (to.month() - 1) / 3) - (from.year() * 4 + (from.month() - 1) / 3);
      break;
    case Interval::Month: difference = (to.year() * 12 + to.month()) - (from.year() * 12 + from.month()); break;
    case Interval::DayOfYear:
    case Interval::Day: difference = days; break;
    case Interval::Weekday: difference = days / 7; break;
    case Interval::Week: difference = (weekStart(b.day, firstDay) - weekStart(a.day, firstDay)) / 7; break;
    case Interval::Hour: difference = days * 24 + (b.seconds / 3600 - a.seconds / 3600); break;
    case Interval::Minute: difference = days * 1440 + (b.seconds / 60 - a.seconds / 60); break;
    case Interval::Second: difference = days * 86400 + (b.seconds - a.seconds); break;
  }
  sqlite3_result_int64(ctx, difference);
}

// DateAdd(interval, number, date, typed): the number is rounded to a whole
// one; a month that lacks the day gives its last day (31 January and a
// month is 28 or 29 February).
void dateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const Typed expression{argv[argc - 1]};
  Moment m;
  qint64 count = 0;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !wholeArgument(argv[1], expression, &count) ||
      !momentArgument(argv[2], expression, &m))
    return sqlite3_result_null(ctx);
  const Interval interval = intervalOf(argumentText(argv[0]), expression);
  // Beyond this no interval stays within Access's years.
  if (count > 400'000'000'000LL || count < -400'000'000'000LL)
    refuse(expression.text() + " gives a date outside the years 100 to 9999.");
  const auto months = [&](qint64 each) {
    if (std::llabs(count) > 200'000) refuse(expression.text() + " gives a date outside the years 100 to 9999.");
    m.day = QDate::fromJulianDay(m.day).addMonths(static_cast<int>(count * each)).toJulianDay();
  };
  const auto seconds = [&](qint64 each) {
    const qint64 total = m.day * 86400 + m.seconds + count * each;
    m.day = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    m.seconds = static_cast<int>(total - m.day * 86400);
  };
  switch (interval) {
    case Interval::Year: months(12); break;
    case Interval::Quarter: months(3); break;
    case Interval::Month: months(1); break;
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: seconds(86400); break;
    case Interval::Week: seconds(7 * 86400); break;
    case Interval::Hour: seconds(3600); break;
    case Interval::Minute: seconds(60); break;
    case Interval::Second: seconds(1); break;
  }
  resultMoment(ctx, m, expression);
}

// DateSerial(year, month, day, typed): a month or day beyond its range
// moves into the next or an earlier year or month (month 13 is January of
// the next year, day 0 the last of the month before); years 0 to 29 are
// 2000 to 2029, 30 to 99 are 1930 to 1999.
void dateSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const Typed expression{argv[argc - 1]};
  qint64 year = 0, month = 0, day = 0;
  if (!wholeArgument(argv[0], expression, &year) || !wholeArgument(argv[1], expression, &month) ||
      !wholeArgument(argv[2], expression, &day))
    return sqlite3_result_null(ctx);
  if (year >= 0 && year <= 29) year += 2000;
  else if (year >= 30 && year <= 99) year += 1900;
  const auto outside = [&] { refuse(expression.text() + " gives a date outside the years 100 to 9999."); };
  if (std::llabs(year) > 100'000 || std::llabs(month) > 1'000'000 || std::llabs(day) > 10'000'000) outside();
  const qint64 months = year * 12 + (month - 1);
  const qint64 firstYear = months >= 0 ? months / 12 : -((-months + 11) / 12);
  const int firstMonth = static_cast<int>(months - firstYear * 12) + 1;
  if (firstYear < 1 || firstYear > 10'000) outside();
  Moment m;
  m.day = QDate(static_cast<int>(firstYear), firstMonth, 1).toJulianDay() + (day - 1);
  resultMoment(ctx, m, expression);
}

// --- installing ------------------------------------------------------------------

using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

// Runs a function; what Access cannot work out becomes the statement's error.
template <Body body>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  try {
    body(ctx, argc, argv);
  } catch (const Refusal& r) {
    const QByteArray message = r.why.toUtf8();
    sqlite3_result_error(ctx, message.constData(), static_cast<int>(message.size()));
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  }
}

struct Installed {
  const char* name;
  int args;  // -1 for any number
  Body function;
};

const Installed kExpressions[] = {
    {"access_add", 3, guarded<arithmetic<add, true>>},
    {"access_subtract", 3, guarded<arithmetic<subtract>>},
    {"access_multiply", 3, guarded<arithmetic<multiply>>},
    {"access_divide", 3, guarded<arithmetic<divide>>},
    {"access_divide_whole", 3, guarded<arithmetic<divideWhole>>},
    {"access_mod", 3, guarded<arithmetic<modulo>>},
    {"access_power", 3, guarded<arithmetic<power>>},
    {"access_negate", 2, guarded<negate>},
    {"access_join", -1, guarded<join>},
    {"access_upper", 1, guarded<upperCase>},
    {"access_lower", 1, guarded<lowerCase>},
    {"access_str", 2, guarded<numberAsText>},
    {"access_datepart", 5, guarded<datePart>},
    {"access_datediff", 6, guarded<dateDifference>},
    {"access_dateadd", 4, guarded<dateAdd>},
    {"access_dateserial", 4, guarded<dateSerial>},
};

}  // namespace

void InstallAccessExpressions(sqlite3* db) {
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  for (const Installed& f : kExpressions)
    sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.function, nullptr, nullptr, nullptr);
}

const QStringList& AccessExpressionNames() {
  static const QStringList names = [] {
    QStringList n;
    for (const Installed& f : kExpressions) n << QString::fromLatin1(f.name);
    return n;
  }();
  return names;
}

QString AccessDateStamp(const QString& text) {
  static const QRegularExpression form(QStringLiteral(
      R"(^\s*(?:(\d{1,4})[/-](\d{1,2})[/-](\d{1,4}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch() || text.trimmed().isEmpty()) return {};
  int year = 1899, month = 12, day = 30;
  if (!m.captured(1).isEmpty()) {
    if (m.captured(1).size() == 4) {
      year = m.captured(1).toInt();
      month = m.captured(2).toInt();
      day = m.captured(3).toInt();
    } else {
      month = m.captured(1).toInt();
      day = m.captured(2).toInt();
      year = m.captured(3).toInt();
      if (m.captured(3).size() <= 2) year += year < 30 ? 2000 : 1900;
    }
  }
  int hour = m.captured(4).toInt(), minute = m.captured(5).toInt(), second = m.captured(6).toInt();
  const QString half = m.captured(7).toUpper();
  if (!half.isEmpty()) {
    if (hour < 1 || hour > 12) return {};
    hour = hour % 12 + (half == "PM" ? 12 : 0);
  }
  if (!QDate::isValid(year, month, day) || year < 100 || hour > 23 || minute > 59 || second > 59) return {};
  return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

}  // namespace lorvane
