#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

struct zint_symbol;

namespace lorvane {

// How a symbol fills the rectangle it is painted into.
enum class SymbolShape {
  Linear,  // bars: the length is scaled, the bars fill the height
  Matrix,  // stacked and matrix symbols: modules keep their aspect unless stretched
};

// What one symbology code of the label needs from zint.
struct ZintRequest {
  int symbology = 0;
  int inputMode = 0;
  SymbolShape shape = SymbolShape::Linear;
  QByteArray data;
};

// Every symbology code a barcode item can carry, in ascending order.
std::vector<long> SupportedSymbologies();

// Turns a symbology code, the value to encode and the error-correction level
// into what zint is asked. False when the code is unknown or the value can
// never make a valid symbol of that kind (wrong length, bad check digit).
bool PrepareZintRequest(long code, const QString& text, ZintRequest& request);

// Symbol options beyond the symbology: check digits, error correction.
void ApplyZintOptions(long code, long errorCorrectionLevel, zint_symbol& symbol);

}  // namespace lorvane
