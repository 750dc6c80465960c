#include "platform/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lorvane {

namespace {
bool isSkippable(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int digitValue(QChar c) {
  const char16_t u = c.toUpper().unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
}  // namespace

double leadingNumber(const QString& text) {
  // Collect the characters of the number, dropping blanks inside it.
  std::string digits;
  int i = 0;
  const int n = text.size();
  while (i < n && isSkippable(text[i])) ++i;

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
      return any ? static_cast<double>(v) : 0.0;
    }
  }

  bool seenDigit = false, seenPoint = false, seenExp = false, expDigits = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    digits += static_cast<char>(text[i].unicode());
    ++i;
  }
  for (; i < n; ++i) {
    QChar c = text[i];
    if (isSkippable(c)) continue;
    if (c.isDigit() && c.unicode() < 128) {
      digits += static_cast<char>(c.unicode());
      if (seenExp) expDigits = true; else seenDigit = true;
    } else if (c == '.' && !seenPoint && !seenExp) {
      digits += '.';
      seenPoint = true;
    } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && seenDigit && !seenExp) {
      // Only an exponent if a digit (optionally signed) follows.
      int j = i + 1;
      while (j < n && isSkippable(text[j])) ++j;
      if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
      while (j < n && isSkippable(text[j])) ++j;
      if (j >= n || !text[j].isDigit()) break;
      digits += 'e';
      seenExp = true;
      ++i;
      while (i < n && isSkippable(text[i])) ++i;
      if (i < n && (text[i] == '+' || text[i] == '-')) digits += static_cast<char>(text[i].unicode());
      else --i;
    } else if ((c == '+' || c == '-') && seenExp && !expDigits) {
      digits += static_cast<char>(c.unicode());
    } else {
      break;
    }
  }
  if (!seenDigit) return 0.0;
  return std::strtod(digits.c_str(), nullptr);
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  return std::nearbyint(value);  // default rounding mode: to nearest, ties to even
}

long long RoundToLong(double value) { return static_cast<long long>(RoundHalfEven(value)); }

double RoundHalfEven(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  const double scale = std::pow(10.0, decimals);
  // Work on the shortest decimal text so 2.675 (stored as 2.67499..) rounds
  // the way it reads.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value * scale);
  return RoundHalfEven(std::strtod(buf, nullptr)) / scale;
}

QString formatNumber(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  if (value == 0) return QStringLiteral("0");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  QString s = QString::fromLatin1(buf);
  if (s.contains('e')) {
    // Spell small and large numbers in full where 15 digits can carry them.
    const double mag = std::fabs(value);
    if (mag >= 1e-4 && mag < 1e15) {
      std::snprintf(buf, sizeof buf, "%.15f", value);
      s = QString::fromLatin1(buf);
    } else {
      return s.toUpper();
    }
  }
  if (s.contains('.')) {
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  if (s == "-0") s = "0";
  return s;
}

QString formatFixed(double value, int decimals) {
  const double rounded = RoundHalfEven(value, decimals);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  QString s = QString::fromLatin1(buf);
  if (s.startsWith("-") && s.mid(1).count('0') + s.mid(1).count('.') == s.size() - 1) s.remove(0, 1);
  return s;
}

namespace {

bool isBlank(QChar ch) { return ch == u' ' || (ch.unicode() >= 9 && ch.unicode() <= 13); }
bool isAsciiDigit(QChar ch) { return ch.unicode() >= '0' && ch.unicode() <= '9'; }

}  // namespace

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
  if (digits == 0) return false;
  if (i < n && QStringLiteral("eEdD").contains(text[i])) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    int expDigits = 0;
    while (i < n && isAsciiDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  while (i < n && isBlank(text[i])) ++i;
  return i == n;
}

}  // namespace lorvane
