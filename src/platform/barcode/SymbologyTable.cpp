#include "platform/barcode/SymbologyTable.h"

#include <zint.h>

#include <algorithm>
#include <initializer_list>

namespace lorvane {

namespace {

bool AllDigits(const QString& s) {
  return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool LengthIn(const QString& s, std::initializer_list<int> lengths) {
  return std::find(lengths.begin(), lengths.end(), static_cast<int>(s.size())) != lengths.end();
}

int Digit(QChar c) { return c.unicode() - u'0'; }

// Check digit of the GS1 family (EAN, ITF-14, EAN-14): weights 3 and 1 from
// the right.
int Gs1CheckDigit(const QString& digits) {
  int sum = 0;
  int weight = 3;
  for (auto i = digits.size(); i-- > 0;) {
    sum += Digit(digits[i]) * weight;
    weight = 4 - weight;
  }
  return (10 - sum % 10) % 10;
}

// Check digit of the US postal codes: the digits add up to a multiple of 10.
int PostalCheckDigit(const QString& digits) {
  int sum = 0;
  for (QChar c : digits) sum += Digit(c);
  return (10 - sum % 10) % 10;
}

// A full number whose last digit is its own check digit loses that digit:
// zint adds it again and refuses it when given.
QString DropMatchingCheckDigit(const QString& digits, int (*check)(const QString&)) {
  const QString body = digits.left(digits.size() - 1);
  return check(body) == Digit(digits.back()) ? body : QString();
}

using Prepare = bool (*)(QString& value, int& symbology);
using Options = void (*)(zint_symbol& symbol, long ecLevel);

bool Passthrough(QString&, int&) { return true; }

template <int... Lengths>
bool NumericOfLength(QString& value, int&) {
  return AllDigits(value) && LengthIn(value, {Lengths...});
}

// A trade item number of 14 digits may be typed with or without its check
// digit; a wrong check digit is refused rather than silently replaced.
bool TradeItem14(QString& value, int&) {
  if (!AllDigits(value) || value.size() > 14) return false;
  if (value.size() == 14) value = DropMatchingCheckDigit(value, Gs1CheckDigit);
  return !value.isEmpty();
}

// Planet numbers are 12 or 14 digits with their check digit; zint adds it.
bool Planet(QString& value, int&) {
  if (!AllDigits(value)) return false;
  if (value.size() == 12 || value.size() == 14) {
    const QString body = DropMatchingCheckDigit(value, PostalCheckDigit);
    if (!body.isEmpty()) value = body;
  }
  return true;
}

// An ISSN becomes the EAN-13 of a serial: 977, the seven digits, issue 00.
bool Issn(QString& value, int&) {
  QString s = value;
  s.remove(u'-');
  if (s.size() == 8) {
    int sum = 0;
    for (int i = 0; i < 7; ++i) sum += Digit(s[i]) * (8 - i);
    const int check = (11 - sum % 11) % 11;
    const QChar expected = check == 10 ? QChar(u'X') : QChar(u'0' + check);
    if (s[7].toUpper() != expected) return false;
    s.chop(1);
  }
  if (s.size() != 7 || !AllDigits(s)) return false;
  value = QStringLiteral("977") + s + QStringLiteral("00");
  return true;
}

// zint takes an ISBN of 9, 10 or 13 characters; the 12 digits of an ISBN-13
// without its check digit get it here.
bool Isbn(QString& value, int&) {
  value.remove(u'-');
  value.remove(u' ');
  if (value.size() == 12 && AllDigits(value)) value += QChar(u'0' + Gs1CheckDigit(value));
  return LengthIn(value, {9, 10, 13});
}

// Codabar needs a start and a stop character. The alternative set T, N, *, E
// stands for A, B, C, D; a value without them is framed in A ... A.
bool Codabar(QString& value, int&) {
  if (value.isEmpty()) return false;
  auto startStop = [](QChar c) -> QChar {
    switch (c.toUpper().unicode()) {
      case u'A': case u'T': return u'A';
      case u'B': case u'N': return u'B';
      case u'C': case u'*': return u'C';
      case u'D': case u'E': return u'D';
      default: return QChar();
    }
  };
  const QChar first = startStop(value.front());
  const QChar last = startStop(value.back());
  if (value.size() >= 2 && !first.isNull() && !last.isNull()) {
    value = first + value.mid(1, value.size() - 2) + last;
  } else {
    value = QStringLiteral("A") + value + QStringLiteral("A");
  }
  return true;
}

// Deutsche Post: 11 digits make an Identcode, 13 a Leitcode; shorter values
// are padded by zint.
bool DeutschePost(QString& value, int& symbology) {
  if (!AllDigits(value) || value.size() > 13) return false;
  symbology = value.size() <= 11 ? BARCODE_DPIDENT : BARCODE_DPLEIT;
  return true;
}

// GS1 data is written with its application identifiers in brackets, or in
// parentheses as on the printed line.
bool Gs1(QString& value, int&) { return value.startsWith(u'[') || value.startsWith(u'('); }

void MsiOptions(zint_symbol& s, long) { s.option_2 = 1; }  // one modulo-10 check digit

void Pdf417Options(zint_symbol& s, long ec) { s.option_1 = ec >= 0 && ec <= 8 ? static_cast<int>(ec) : -1; }

// Square Data Matrix symbols only: rectangular ones are rarer and fewer
// scanners take them.
void DataMatrixOptions(zint_symbol& s, long) { s.option_3 = DM_SQUARE; }

// QR levels L, M, Q, H are 1 to 4; anything below asks for L, above for H.
void QrOptions(zint_symbol& s, long ec) { s.option_1 = static_cast<int>(std::clamp(ec, 1L, 4L)); }

struct Entry {
  long code;
  int symbology;
  int inputMode;
  SymbolShape shape;
  Prepare prepare;
  Options options;
};

constexpr auto L = SymbolShape::Linear;
constexpr auto M = SymbolShape::Matrix;

// The one table from the label's symbology codes to zint. Code 128A and
// Code 128C use zint's automatic Code 128, which cannot be held to one subset;
// Data Matrix is always ECC 200 and takes no error-correction level.
const Entry kTable[] = {
    {0, BARCODE_EANX, UNICODE_MODE, L, NumericOfLength<12, 13>, nullptr},      // EAN-13
    {1, BARCODE_EANX, UNICODE_MODE, L, NumericOfLength<7, 8>, nullptr},        // EAN-8
    {2, BARCODE_EANX, UNICODE_MODE, L, NumericOfLength<5>, nullptr},           // EAN-5
    {3, BARCODE_EANX, UNICODE_MODE, L, NumericOfLength<2>, nullptr},           // EAN-2
    {4, BARCODE_UPCA, UNICODE_MODE, L, NumericOfLength<10, 11, 12>, nullptr},  // UPC-A
    {5, BARCODE_UPCE, UNICODE_MODE, L, NumericOfLength<6, 7, 8>, nullptr},     // UPC-E
    {6, BARCODE_CODE39, UNICODE_MODE, L, Passthrough, nullptr},
    {7, BARCODE_EXCODE39, UNICODE_MODE, L, Passthrough, nullptr},
    {8, BARCODE_CODE128, UNICODE_MODE, L, Passthrough, nullptr},
    {9, BARCODE_CODE128, UNICODE_MODE, L, Passthrough, nullptr},   // Code 128A
    {10, BARCODE_CODE128B, UNICODE_MODE, L, Passthrough, nullptr},
    {11, BARCODE_CODE128, UNICODE_MODE, L, Passthrough, nullptr},  // Code 128C
    {12, BARCODE_GS1_128, GS1_MODE, L, Gs1, nullptr},
    {13, BARCODE_EANX, UNICODE_MODE, L, Issn, nullptr},
    {14, BARCODE_ISBNX, UNICODE_MODE, L, Isbn, nullptr},
    {15, BARCODE_CODABAR, UNICODE_MODE, L, Codabar, nullptr},
    {17, BARCODE_C25INTER, UNICODE_MODE, L, Passthrough, nullptr},
    {18, BARCODE_C25IND, UNICODE_MODE, L, Passthrough, nullptr},
    {19, BARCODE_POSTNET, UNICODE_MODE, L, Passthrough, nullptr},
    {20, BARCODE_DPLEIT, UNICODE_MODE, L, DeutschePost, nullptr},  // Post 2/5
    {21, BARCODE_CODE93, UNICODE_MODE, L, Passthrough, nullptr},
    {23, BARCODE_MSI_PLESSEY, UNICODE_MODE, L, Passthrough, MsiOptions},
    {24, BARCODE_PDF417, UNICODE_MODE, M, Passthrough, Pdf417Options},
    {26, BARCODE_PLANET, UNICODE_MODE, L, Planet, nullptr},
    {27, BARCODE_RM4SCC, UNICODE_MODE, L, Passthrough, nullptr},  // 4-State
    {28, BARCODE_ITF14, UNICODE_MODE, L, TradeItem14, nullptr},
    {29, BARCODE_EAN14, UNICODE_MODE, L, TradeItem14, nullptr},
    {30, BARCODE_DATAMATRIX, UNICODE_MODE, M, Passthrough, DataMatrixOptions},
    {33, BARCODE_QRCODE, UNICODE_MODE, M, Passthrough, QrOptions},
};

const Entry* Find(long code) {
  for (const Entry& e : kTable) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

}  // namespace

std::vector<long> SupportedSymbologies() {
  std::vector<long> codes;
  for (const Entry& e : kTable) codes.push_back(e.code);
  return codes;
}

bool PrepareZintRequest(long code, const QString& text, ZintRequest& request) {
  const Entry* e = Find(code);
  if (!e || text.isEmpty()) return false;
  QString value = text;
  int symbology = e->symbology;
  if (!e->prepare(value, symbology)) return false;
  int mode = e->inputMode;
  if (mode == GS1_MODE && value.startsWith(u'(')) mode |= GS1PARENS_MODE;
  request.symbology = symbology;
  request.inputMode = mode;
  request.shape = e->shape;
  request.data = value.toUtf8();
  return true;
}

void ApplyZintOptions(long code, long errorCorrectionLevel, zint_symbol& symbol) {
  const Entry* e = Find(code);
  if (e && e->options) e->options(symbol, errorCorrectionLevel);
}

}  // namespace lorvane
