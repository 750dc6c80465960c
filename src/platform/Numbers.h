#pragma once

#include <QString>

namespace lorvane {

// The numeric value of a text, read the way the stored texts are written:
// leading blanks, tabs and line feeds are skipped, then an optional sign,
// digits with '.' as the decimal separator and an optional exponent (E or
// D). Blanks, tabs and line feeds between the characters of the number are
// skipped too ("1 000" reads 1000). Reading stops at the first character that
// cannot continue the number; a text without a leading number reads 0.
// "&H" and "&O" prefixes read hexadecimal and octal whole numbers.
double leadingNumber(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);
long long RoundToLong(double value);

// Rounds to the given number of decimals, halves to even.
double RoundHalfEven(double value, int decimals);

// A number as text without a locale: '.' as decimal separator, no grouping,
// up to 15 significant digits, no trailing zeros ("1440", "0.5", "-12.25").
QString formatNumber(double value);

// The shortest text that reads back as exactly `value`: as many digits as
// that takes and no more (0.1 stays "0.1", 16777216 as a single-precision
// value is "16777216"), laid out as formatNumber lays out its digits: '.'
// as decimal separator, written in full from 1E-4 up to below 1E+15, with
// an exponent beyond ("1E+300", "2.5E-07"). A negative zero keeps its sign;
// not-a-number and the infinities are "NaN", "Infinity" and "-Infinity".
// The float form gives the digits of the single-precision value itself.
QString shortestNumber(double value);
QString shortestNumber(float value);
// The same text written at `out`, which has room for kShortestNumberChars;
// returns its end. For readers that write their values as bytes.
inline constexpr int kShortestNumberChars = 32;
char* writeShortestNumber(double value, char* out);
char* writeShortestNumber(float value, char* out);

// value with exactly `decimals` decimals, '.' as separator ("12.50").
QString formatFixed(double value, int decimals);

// Does the whole text read as one number? Blanks around it, a sign, digits
// with at most one '.' (".5" and "5." too), an E or D exponent. No digit-group
// commas: leadingNumber stops at one, so "1,5" would be read as 1. Every check
// of a typed or stored number uses this, so what a box accepts is what is used.
bool IsNumericText(const QString& text);

}  // namespace lorvane
