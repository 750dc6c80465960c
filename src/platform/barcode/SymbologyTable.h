#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <span>
#include <vector>

struct zint_symbol;

namespace lorvane {

// Every symbology a barcode item can carry, each with the code the project
// stores in "Bar code Type". A new symbology is one line here and one row of
// the table in SymbologyTable.cpp; the build refuses a line without its row.
#define LORVANE_SYMBOLOGIES(X)                                                                          \
  X(Ean13, 0) X(Ean8, 1) X(Ean5, 2) X(Ean2, 3) X(UpcA, 4) X(UpcE, 5) X(Code39, 6) X(Code39Extended, 7)  \
  X(Code128, 8) X(Code128A, 9) X(Code128B, 10) X(Code128C, 11) X(Gs1_128, 12) X(Issn, 13) X(Isbn, 14) \
  X(Codabar, 15) X(Code25Interleaved, 17) X(Code25Industrial, 18) X(Postnet, 19) X(Post25, 20)         \
  X(Code93, 21) X(MsiPlessey, 23) X(Pdf417, 24) X(Planet, 26) X(FourState, 27) X(Itf14, 28)            \
  X(Ean14, 29) X(DataMatrix, 30) X(QrCode, 33)

enum class Symbology : qint32 {
#define LORVANE_SYMBOLOGY_VALUE(name, code) name = code,
  LORVANE_SYMBOLOGIES(LORVANE_SYMBOLOGY_VALUE)
#undef LORVANE_SYMBOLOGY_VALUE
};

// What a new barcode item gets until the user chooses another.
inline constexpr Symbology kNewItemSymbology = Symbology::Code128B;

// The stored code as a symbology and back. A code no symbology has (an old
// or damaged project) stays as it is: it finds no row and draws no symbol.
constexpr Symbology symbologyOfCode(qint64 code) { return static_cast<Symbology>(code); }
constexpr qint32 codeOf(Symbology symbology) { return static_cast<qint32>(symbology); }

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
