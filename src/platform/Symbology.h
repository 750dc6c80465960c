#pragma once

#include <QtGlobal>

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

}  // namespace lorvane
