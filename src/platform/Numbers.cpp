/*
 * Reads and writes numbers by fixed rules of their own. leadingNumber reads the number a text
 * starts with, &H and &O integers included, with blanks allowed inside it and 0 when there is
 * none; IsNumericText instead asks whether the whole text is one decimal number. RoundHalfEven
 * rounds ties to even, to whole numbers or to a count of decimals through a 15-digit decimal text,
 * and formatFixed prints through it. formatNumber prints up to 15 significant digits, while
 * writeShortestNumber and shortestNumber lay out to_chars' shortest digits in full or with an
 * exponent.
 */
#include "platform/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

namespace lorvane {

namespace {
// Skipped anywhere in the number, even between digits: " 1 2" reads as 12.
bool isSkippable(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Callers reject values at or above their base, so '9' ends an octal number.
int digitValue(QChar c) {
  const char16_t u = c.toUpper().unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
}  // namespace

// Reads as much of a number as the text starts with: "12abc" gives 12, "abc" gives 0.
double leadingNumber(const QString& text) {
  // Collect the characters of the number, dropping blanks inside it.
  std::string digits;
  int i = 0;
  const int n = text.size();
  while (i < n && isSkippable(text[i])) ++i;

  // An '&' before any other letter falls through to the decimal reading, where it ends the number
  // at once and gives 0.
  if (i + 1 < n && text[i] == '&') {
    QChar kind = text[i + 1].toUpper();
    int base = kind == 'H' ? 16 : (kind == 'O' ? 8 : 0);
    if (base) {
      i += 2;
      long long v = 0;
      bool any = false;
      for (; i < n; ++i) {
        if (isSkippable(text[i])) continue;
        const int d = digitValue(text[i]);
        if (d < 0 || d >= base) break;
        v = v * base + d;
        any = true;
      }
      // "&HFF" gives 255 and "&O17" gives 15; "&H" with no digit after it gives 0.
      return any ? static_cast<double>(v) : 0.0;
    }
  }

  // seenDigit counts mantissa digits only; expDigits marks digits after the exponent letter.
  bool seenDigit = false, seenPoint = false, seenExp = false, expDigits = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    digits += static_cast<char>(text[i].unicode());
    ++i;
  }
  for (; i < n; ++i) {
    QChar c = text[i];
    if (isSkippable(c)) continue;
    // Only ASCII digits go into the text strtod reads; any other digit ends the number.
    if (c.isDigit() && c.unicode() < 128) {
      digits += static_cast<char>(c.unicode());
      if (seenExp) expDigits = true; else seenDigit = true;
    } else if (c == '.' && !seenPoint && !seenExp) {
      // A second point, or one in the exponent, ends the number: "1.2.3" reads as 1.2.
      digits += '.';
      seenPoint = true;
    } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && seenDigit && !seenExp) {
      // Only an exponent if a digit (optionally signed) follows.
      int j = i + 1;
      while (j < n && isSkippable(text[j])) ++j;
      if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
      while (j < n && isSkippable(text[j])) ++j;
      // With no digit after it the letter ends the number, so "2E" and "2E+" both read as 2.
      if (j >= n || !text[j].isDigit()) break;
      // 'D' is written as 'e' so strtod reads it: "1D3" gives "1e3", that is 1000.
      digits += 'e';
      seenExp = true;
      ++i;
      while (i < n && isSkippable(text[i])) ++i;
      // Without a sign, i steps back so the loop's ++i lands on the first exponent digit.
      if (i < n && (text[i] == '+' || text[i] == '-')) digits += static_cast<char>(text[i].unicode());
      else --i;
    } else if ((c == '+' || c == '-') && seenExp && !expDigits) {
      digits += static_cast<char>(c.unicode());
    } else {
      break;
    }
  }
  // A sign or a point alone ("-", ".") gives 0.
  if (!seenDigit) return 0.0;
  // strtod's range rules apply: "1e999" gives HUGE_VAL.
  return std::strtod(digits.c_str(), nullptr);
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  return std::nearbyint(value);  // default rounding mode: to nearest, ties to even
}

// Rounds half to even before the conversion: 2.5 gives 2, 3.5 gives 4.
long long RoundToLong(double value) { return static_cast<long long>(RoundHalfEven(value)); }

double RoundHalfEven(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Negative decimals round to tens or hundreds: with -2, 1250 becomes 12.5, then 12, then 1200.
  const double scale = std::pow(10.0, decimals);
  // Work on the shortest decimal text so 2.675 (stored as 2.67499..) rounds
  // the way it reads.
  char buf[64];
  // 2.675 × 100 is 267.49999999999997, which prints as "267.5", rounds to 268 and gives 2.68.
  std::snprintf(buf, sizeof buf, "%.15g", value * scale);
  return RoundHalfEven(std::strtod(buf, nullptr)) / scale;
}

QString formatNumber(double value) {
  // NaN, the infinities and zero of either sign all print as 0.
  if (!std::isfinite(value)) return QStringLiteral("0");
  if (value == 0) return QStringLiteral("0");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  QString s = QString::fromLatin1(buf);
  if (s.contains('e')) {
    // Spell small and large numbers in full where 15 digits can carry them.
    const double mag = std::fabs(value);
    // A value whose 15-digit rounding reaches 1e15 still gets fixed notation here; beyond the
    // range the exponent form stays, in capitals: 1e20 gives "1E+20".
    if (mag >= 1e-4 && mag < 1e15) {
      std::snprintf(buf, sizeof buf, "%.15f", value);
      s = QString::fromLatin1(buf);
    } else {
      return s.toUpper();
    }
  }
  // Trailing zeros after the point go, then a bare point: "2.500000000000000" becomes "2.5".
  if (s.contains('.')) {
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  if (s == "-0") s = "0";
  return s;
}

namespace {

// Lays out the shortest digits of a finite value that to_chars gives in
// scientific form ("-1.2345e+17"): in full between 1E-4 and 1E+15, else
// with an exponent of at least two digits.
template <class Real>
char* layOutShortest(Real value, char* out) {
  // The returned pointer is one past the last character written; nothing ends the text with a
  // null.
  if (std::isnan(value)) return std::strcpy(out, "NaN") + 3;
  if (std::isinf(value)) return value < 0 ? std::strcpy(out, "-Infinity") + 9 : std::strcpy(out, "Infinity") + 8;
  char scientific[kShortestNumberChars];
  const std::to_chars_result written =
      std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
  const char* at = scientific;
  char* end = out;
  // The sign is copied first, so digits gets the mantissa without its point: "-1.2345e+17" gives
  // 12345, count 5.
  if (*at == '-') *end++ = *at++;
  char digits[kShortestNumberChars];
  int count = 0;
  for (; at < written.ptr && *at != 'e'; ++at)
    if (*at != '.') digits[count++] = *at;
  int exponent = 0;
  // from_chars takes a '-' but no '+', so a '+' is stepped over: "e+17" reads 17, "e-05" reads -5.
  std::from_chars(at + 1 + (at[1] == '+'), written.ptr, exponent);
  // After any sign already copied, so -0.0 gives "-0".
  if (value == 0) {
    *end++ = '0';
    return end;
  }
  if (exponent >= -4 && exponent < 15) {
    if (exponent < 0) {
      *end++ = '0';
      *end++ = '.';
      // Zeros fill the gap up to the first digit: 1.5e-3 gives "0." then "00" then "15", that is
      // "0.0015".
      for (int i = -1; i > exponent; --i) *end++ = '0';
      end = std::copy(digits, digits + count, end);
      return end;
    }
    // The first exponent+1 digits form the whole part, padded with zeros: digits 12 give "1200"
    // with exponent 3 and "1.2" with exponent 0.
    for (int i = 0; i <= exponent; ++i) *end++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
      *end++ = '.';
      end = std::copy(digits + exponent + 1, digits + count, end);
    }
    return end;
  }
  *end++ = digits[0];
  if (count > 1) {
    *end++ = '.';
    end = std::copy(digits + 1, digits + count, end);
  }
  *end++ = 'E';
  *end++ = exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  // Only a one-digit exponent is padded; 308 is written as it is.
  if (magnitude < 10) *end++ = '0';
  return std::to_chars(end, end + 4, magnitude).ptr;
}

}  // namespace

char* writeShortestNumber(double value, char* out) { return layOutShortest(value, out); }
// Uses float's own shortest digits: 0.1f gives "0.1", not the longer digits the same value has as
// a double.
char* writeShortestNumber(float value, char* out) { return layOutShortest(value, out); }

QString shortestNumber(double value) {
  char text[kShortestNumberChars];
  return QString::fromLatin1(text, writeShortestNumber(value, text) - text);
}

QString shortestNumber(float value) {
  char text[kShortestNumberChars];
  return QString::fromLatin1(text, writeShortestNumber(value, text) - text);
}

QString formatFixed(double value, int decimals) {
  const double rounded = RoundHalfEven(value, decimals);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  QString s = QString::fromLatin1(buf);
  // A negative result that rounds to zero loses its sign: -0.001 with 2 decimals prints "-0.00",
  // then becomes "0.00".
  if (s.startsWith("-") && s.mid(1).count('0') + s.mid(1).count('.') == s.size() - 1) s.remove(0, 1);
  return s;
}

namespace {

// Space and the characters 9 to 13: tab, line feed, vertical tab, form feed and carriage return.
bool isBlank(QChar ch) { return ch == u' ' || (ch.unicode() >= 9 && ch.unicode() <= 13); }
bool isAsciiDigit(QChar ch) { return ch.unicode() >= '0' && ch.unicode() <= '9'; }

}  // namespace

// Blanks only around the number, no & forms, nothing after it: " 12 " is numeric, "1 2" and
// "12abc" are not.
bool IsNumericText(const QString& text) {
  const int n = static_cast<int>(text.size());
  int i = 0;
  while (i < n && isBlank(text[i])) ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  int digits = 0;
  while (i < n && isAsciiDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == u'.') {
    ++i;
    while (i < n && isAsciiDigit(text[i])) ++i, ++digits;
  }
  // Needs a digit before or after the point: "." and "+" fail, while ".5" and "5." pass.
  if (digits == 0) return false;
  if (i < n && QStringLiteral("eEdD").contains(text[i])) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    int expDigits = 0;
    while (i < n && isAsciiDigit(text[i])) ++i, ++expDigits;
    // An exponent letter, e or d in either case, needs a digit: "1D-2" passes, "1e" fails.
    if (expDigits == 0) return false;
  }
  while (i < n && isBlank(text[i])) ++i;
  return i == n;
}

}  // namespace lorvane
