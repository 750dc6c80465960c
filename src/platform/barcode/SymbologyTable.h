#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <span>
#include <vector>

#include "platform/Symbology.h"

struct zint_symbol;

namespace lorvane {

// How a symbol fills the rectangle it is painted into.
enum class SymbolShape {
  Linear,  // bars: the length is scaled, the bars fill the height
  Matrix,  // stacked and matrix symbols: modules keep their aspect unless stretched
};

// How a symbology's check digit comes about.
enum class CheckDigit {
  None,          // the symbol carries none
  Added,         // the engine adds it
  TypedOrAdded,  // the engine adds it; a number typed with it must carry the right one
  ModuloTen,     // one modulo-10 digit the engine adds
  SymbolOwn,     // error detection is the symbol's own business (2D codes, Code 128 ...)
};

// What the property dialog's rule asks of a value before OK keeps it.
enum class RuleCheck {
  None,         // any value
  Numeric,      // reads as a number (IsNumericText), of one of the lengths when given
  NoLowerCase,  // no letter a to z
};

struct ValueRule {
  RuleCheck check = RuleCheck::None;
  std::array<int, 2> lengths{};  // 0 for no length; both 0: any length
  const char* text = nullptr;    // shown after "<caption> : "
};

using PrepareValue = bool (*)(QString& value, int& zintSymbology);
using ZintOptions = void (*)(zint_symbol& symbol, long errorCorrectionLevel);

// Everything the program knows about one symbology.
struct SymbologyTraits {
  Symbology symbology;
  const char* caption;     // as the symbology list shows it
  const char* help;        // behind the list's "?": lines joined by CR LF
  const char* alias;       // a second caption for the same symbol (GTIN-13 ...), or null
  const char* aliasHelp;
  ValueRule rule;
  SymbolShape shape;       // linear (1D), or stacked and matrix (2D)
  CheckDigit checkDigit;
  int zintSymbology;
  int inputMode;
  // Turns the value into what zint takes; false when it can never make a
  // valid symbol (wrong length, wrong check digit).
  PrepareValue prepare;
  ZintOptions options;     // null: none
  bool errorCorrectionTab; // the dialog's error-correction tab applies
  bool readableText;       // the readable-text box can be ticked
  bool multilineValue;     // a fixed value is edited in the multi-line box
  // Values shorter than these are not measured, and not painted, at all.
  int shortestMeasured;
  int shortestPainted;
  bool numbersOnly;        // a value that does not read as a number is neither measured nor painted
  // A value that cannot be measured has more data than rows and columns hold.
  bool unmeasuredIsTooMuchData;
};

// The rows, in the order the symbology list adds them.
std::span<const SymbologyTraits> symbologyTable();
// The row of a symbology; null for a code no symbology has.
const SymbologyTraits* traitsOf(Symbology symbology);

// Every symbology code a barcode item can carry, in ascending order.
std::vector<long> SupportedSymbologies();

// Only the digits 0 to 9, and at least one: what the numeric symbologies
// encode.
bool IsDigitsOnly(const QString& text);

// Does the value keep the rule? Empty when it does, else the message the
// user is shown: "<caption> : <rule text>".
QString RuleMessage(const ValueRule& rule, const QString& caption, const QString& value);

// Whether the engine is asked to measure, and to paint, this value at all.
bool MeasuresValue(Symbology symbology, const QString& value);
bool PaintsValue(Symbology symbology, const QString& value);

// What one symbology code of the label needs from zint.
struct ZintRequest {
  int symbology = 0;
  int inputMode = 0;
  SymbolShape shape = SymbolShape::Linear;
  QByteArray data;
};

// Turns a symbology and the value to encode into what zint is asked. False
// when the symbology is unknown or the value can never make a valid symbol
// of that kind (wrong length, bad check digit).
bool PrepareZintRequest(Symbology symbology, const QString& text, ZintRequest& request);

// Symbol options beyond the symbology: check digits, error correction.
void ApplyZintOptions(Symbology symbology, long errorCorrectionLevel, zint_symbol& symbol);

}  // namespace lorvane
