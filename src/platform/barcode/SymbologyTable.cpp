/*
 * Holds one compile-time row per symbology (caption, help text, the rule a typed value must keep,
 * the zint symbology and input mode, and hooks that rewrite the value or set zint options) and
 * answers questions from it. A value travels through PrepareZintRequest, which finds the row, runs
 * its prepare hook on a copy of the text (the hook may rewrite the value or switch the zint
 * symbology) and fills a ZintRequest. ApplyZintOptions then lets the same row set error-correction
 * or shape options on a zint_symbol. RuleMessage, MeasuresValue and PaintsValue judge a value
 * against the row before that. Static assertions keep the table and the symbology list one to one,
 * so a lookup by symbology finds exactly one row.
 */
#include "platform/barcode/SymbologyTable.h"

#include <zint.h>

#include <algorithm>
#include <initializer_list>

#include "platform/Numbers.h"

namespace lorvane {

namespace {

bool LengthIn(const QString& s, std::initializer_list<int> lengths) {
  // Compares the length, as an int, against the allowed lengths; an empty list accepts nothing.
  return std::find(lengths.begin(), lengths.end(), static_cast<int>(s.size())) != lengths.end();
}

// Value of an ASCII digit; any other character yields a number outside 0 to 9.
int Digit(QChar c) { return c.unicode() - u'0'; }

// Check digit of the GS1 family (EAN, ITF-14, EAN-14): weights 3 and 1 from
// the right.
int Gs1CheckDigit(const QString& digits) {
  // Worked example: for 12345, from the right 5*3 + 4*1 + 3*3 + 2*1 + 1*3 = 33, so the check digit
  // is (10 - 3) % 10 = 7.
  int sum = 0;
  int weight = 3;
  for (auto i = digits.size(); i-- > 0;) {
    sum += Digit(digits[i]) * weight;
    // Flips the weight between 3 and 1 on each digit: 4 - 3 = 1, 4 - 1 = 3.
    weight = 4 - weight;
  }
  // The outer % 10 turns a sum that is already a multiple of 10 into check digit 0 rather than 10.
  return (10 - sum % 10) % 10;
}

// Check digit of the US postal codes: the digits add up to a multiple of 10.
int PostalCheckDigit(const QString& digits) {
  int sum = 0;
  // Example: 123 sums to 6, so its check digit is 4; 1234 sums to 10, giving 0.
  for (QChar c : digits) sum += Digit(c);
  return (10 - sum % 10) % 10;
}

// A full number whose last digit is its own check digit loses that digit:
// zint adds it again and refuses it when given.
QString DropMatchingCheckDigit(const QString& digits, int (*check)(const QString&)) {
  // Callers pass at least 12 digits, so the body is never empty here.
  const QString body = digits.left(digits.size() - 1);
  // An empty result tells the caller the last digit did not match, so it can refuse the value or
  // keep it as typed.
  return check(body) == Digit(digits.back()) ? body : QString();
}

// Accepts every value unchanged and keeps the row's zint symbology; any judgement is left to the
// row's rule and to zint.
bool Passthrough(QString&, int&) { return true; }

// Instantiated once per set of lengths, e.g. NumericOfLength<10, 11, 12> for UPC-A, so each row
// still gets a plain function pointer.
template <int... Lengths>
bool NumericOfLength(QString& value, int&) {
  // Accepts the value unchanged only when it is all ASCII digits and one of the listed lengths;
  // UPC-E, for instance, takes 6, 7 or 8 digits.
  return IsDigitsOnly(value) && LengthIn(value, {Lengths...});
}

// A trade item number of 14 digits may be typed with or without its check
// digit; a wrong check digit is refused rather than silently replaced.
bool TradeItem14(QString& value, int&) {
  // Up to 13 digits pass unchanged; more than 14 digits are refused outright.
  if (!IsDigitsOnly(value) || value.size() > 14) return false;
  // Example: 12345678901231 ends in the check of its first 13 digits (109 weighted, check 1) and
  // becomes 1234567890123; 12345678901232 leaves an empty string.
  if (value.size() == 14) value = DropMatchingCheckDigit(value, Gs1CheckDigit);
  // Fails only for a mismatched check digit, since the digits-only test already ruled out an empty
  // value.
  return !value.isEmpty();
}

// A GS1 number of `Length` digits may be typed with its check digit too; zint
// would take the longer number for another symbol, so the right check digit
// is dropped and a wrong one refused.
template <int Length>
bool TradeNumber(QString& value, int&) {
  if (!IsDigitsOnly(value)) return false;
  // With Length 7 (EAN-8): 12345670 ends in the check of 1234567 (weighted sum 60, check 0) and
  // becomes 1234567; 7 digits pass untouched.
  if (value.size() == Length + 1) value = DropMatchingCheckDigit(value, Gs1CheckDigit);
  // Any other length fails here, as does a mismatch that left the string empty.
  return value.size() == Length;
}

// Planet numbers are 12 or 14 digits with their check digit; zint adds it.
bool Planet(QString& value, int&) {
  if (!IsDigitsOnly(value)) return false;
  // Only the two full lengths can carry a check digit; digit strings of other lengths go to zint
  // as typed.
  if (value.size() == 12 || value.size() == 14) {
    const QString body = DropMatchingCheckDigit(value, PostalCheckDigit);
    // A last digit that is not the postal check is kept, as part of the number, rather than
    // refused.
    if (!body.isEmpty()) value = body;
  }
  // Any all-digit value is accepted here; the row's Numeric rule with lengths 12 and 14 is what
  // reports other lengths.
  return true;
}

// An ISSN becomes the EAN-13 of a serial: 977, the seven digits, issue 00.
bool Issn(QString& value, int&) {
  // Works on a copy, so a refused value leaves the caller's text untouched; hyphens are dropped
  // first so 1234-5679 counts as 8 characters.
  QString s = value;
  s.remove(u'-');
  if (s.size() == 8) {
    int sum = 0;
    // The seven digits are weighted 8 down to 2, modulo 11. Example: 1234567 gives
    // 8+14+18+20+20+18+14 = 112, 112 % 11 = 2, check (11 - 2) % 11 = 9.
    for (int i = 0; i < 7; ++i) sum += Digit(s[i]) * (8 - i);
    const int check = (11 - sum % 11) % 11;
    // A check of 10 is written as X; the typed character is upper-cased, so a lower-case x matches
    // too.
    const QChar expected = check == 10 ? QChar(u'X') : QChar(u'0' + check);
    if (s[7].toUpper() != expected) return false;
    // Only a matching check character reaches this point and is dropped; a mismatch returned false
    // above.
    s.chop(1);
  }
  if (s.size() != 7 || !IsDigitsOnly(s)) return false;
  // Example: 1234-5679 becomes 977123456700, 12 digits for the EAN-13 symbology.
  value = QStringLiteral("977") + s + QStringLiteral("00");
  return true;
}

// zint takes an ISBN of 9, 10 or 13 characters; the 12 digits of an ISBN-13
// without its check digit get it here.
bool Isbn(QString& value, int&) {
  // Hyphens and spaces are stripped from the value itself, so the request carries only the
  // remaining characters.
  value.remove(u'-');
  value.remove(u' ');
  // Twelve digits get the GS1 check appended, giving the 13 characters zint takes; a 10-character
  // value ending in X is not all digits and passes as it is.
  if (value.size() == 12 && IsDigitsOnly(value)) value += QChar(u'0' + Gs1CheckDigit(value));
  // Only the length is checked here; the characters are left for zint to judge.
  return LengthIn(value, {9, 10, 13});
}

// Codabar needs a start and a stop character. The alternative set T, N, *, E
// stands for A, B, C, D; a value without them is framed in A ... A.
bool Codabar(QString& value, int&) {
  // An empty value has no ends to frame.
  if (value.isEmpty()) return false;
  auto startStop = [](QChar c) -> QChar {
    // The match ignores case, and each alternative character maps to its partner, so a value
    // framed t ... n ends up framed A ... B.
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
  // Both ends must be start/stop characters at distinct positions; a single character such as A
  // falls to the framing below and becomes AAA.
  if (value.size() >= 2 && !first.isNull() && !last.isNull()) {
    // Example: t1234n becomes A1234B, keeping the inner characters and writing the frame in the A
    // to D set.
    value = first + value.mid(1, value.size() - 2) + last;
  } else {
    // Example: 1234 becomes A1234A; a value with only one framing end, such as A1234, also gets a
    // new pair, giving AA1234A.
    value = QStringLiteral("A") + value + QStringLiteral("A");
  }
  return true;
}

// Deutsche Post: 11 digits make an Identcode, 13 a Leitcode; shorter values
// are padded by zint.
bool DeutschePost(QString& value, int& symbology) {
  // More than 13 digits fit neither code, and non-digits are refused.
  if (!IsDigitsOnly(value) || value.size() > 13) return false;
  // Switches the zint symbology per value: up to 11 digits go as Identcode, 12 or 13 as Leitcode,
  // in place of the row's BARCODE_DPLEIT.
  symbology = value.size() <= 11 ? BARCODE_DPIDENT : BARCODE_DPLEIT;
  return true;
}

// GS1 data is written with its application identifiers in brackets, or in
// parentheses as on the printed line.
bool Gs1(QString& value, int&) { return value.startsWith(u'[') || value.startsWith(u'('); }

void MsiOptions(zint_symbol& s, long) { s.option_2 = 1; }  // one modulo-10 check digit

// Levels 0 to 8 pass to zint as they are; any other value, such as 9 or a negative one, is sent as
// -1.
void Pdf417Options(zint_symbol& s, long ec) { s.option_1 = ec >= 0 && ec <= 8 ? static_cast<int>(ec) : -1; }

// Square Data Matrix symbols only: rectangular ones are rarer and fewer
// scanners take them.
void DataMatrixOptions(zint_symbol& s, long) { s.option_3 = DM_SQUARE; }

// QR levels L, M, Q, H are 1 to 4; anything below asks for L, above for H.
void QrOptions(zint_symbol& s, long ec) { s.option_1 = static_cast<int>(std::clamp(ec, 1L, 4L)); }

// Short aliases keep the positional initialisers in Linear and Matrix readable.
constexpr auto L = SymbolShape::Linear;
constexpr auto M = SymbolShape::Matrix;

// Message texts shared by several rows; RuleMessage prefixes them with the row's caption.
constexpr const char* kDigits12 = "Must contain a 12 digit numerical value.";
constexpr const char* kDigits7 = "Must contain a 7 digit numerical value.";
constexpr const char* kNumericValues = "Can only contain numerical values.";
constexpr ValueRule kAnyValue{};
// A length of 0 allows any length; `other` is a second accepted length, as 12 or 14 for Planet.
constexpr ValueRule Numeric(const char* text, int length = 0, int other = 0) {
  return {RuleCheck::Numeric, {length, other}, text};
}
constexpr ValueRule NoLowerCase(const char* text) { return {RuleCheck::NoLowerCase, {}, text}; }

// Help text shared by several rows and pasted in by string-literal concatenation; both macros are
// undefined after the table.
#define LORVANE_UPPER_LOWER_SPECIAL                                                                           \
  "It's a variable length symbology designed for upper and lower case letters, numerical characters and " \
  "special characters (-, ., *, $, /, +, %, SPACE.)."
#define LORVANE_CODE128_SUBSET                                                                                 \
  "This symbology is a subset of the Code 128 and has been widely implemented in many applications where a " \
  "relatively large amount of data must be encoded in a relatively small amount of space."

// A linear symbology that is measured and painted whatever its value.
constexpr SymbologyTraits Linear(Symbology s, const char* caption, const char* help, ValueRule rule,
                                 CheckDigit check, int zint, PrepareValue prepare, ZintOptions options = nullptr) {
  // Positional aggregate initialisation: the values follow the declaration order of
  // SymbologyTraits, so adding or reordering a field there means updating this list and the one in
  // Matrix. Linear rows start with no alias and in UNICODE_MODE.
  return {s, caption, help, nullptr, nullptr, rule, L, check, zint, UNICODE_MODE, prepare, options,
          false, true, false, 0, 0, false, false};
}

// A stacked or matrix symbology: error detection is its own, it shows no
// readable text, and a fixed value is edited in the multi-line box. Values
// under 2 characters are not measured.
constexpr SymbologyTraits Matrix(Symbology s, const char* caption, const char* help, int zint, ZintOptions options,
                                 bool errorCorrectionTab, int shortestPainted, bool unmeasuredIsTooMuchData) {
  // Matrix rows take any value through Passthrough with no value rule of their own, leaving
  // acceptance of the data to zint.
  return {s, caption, help, nullptr, nullptr, kAnyValue, M, CheckDigit::SymbolOwn, zint, UNICODE_MODE, Passthrough,
          options, errorCorrectionTab, false, true, 2, shortestPainted, false, unmeasuredIsTooMuchData};
}

// EAN-13 values that do not read as a number are neither measured nor
// painted.
constexpr SymbologyTraits NumbersOnly(SymbologyTraits t) {
  // Makes ReachesEngine also require IsNumericText for this row, both for measuring and for
  // painting.
  t.numbersOnly = true;
  return t;
}

// Returns a changed copy so that rows can be wrapped inside the constexpr table.
constexpr SymbologyTraits WithAlias(SymbologyTraits t, const char* alias, const char* aliasHelp) {
  t.alias = alias;
  t.aliasHelp = aliasHelp;
  return t;
}

// The one table of symbologies, in the order the symbology list adds them.
// Code 128A and Code 128C use zint's automatic Code 128, which cannot be
// held to one subset; Data Matrix is always ECC 200 and takes no
// error-correction level.
constexpr SymbologyTraits kTable[] = {
    NumbersOnly(WithAlias(Linear(Symbology::Ean13, "EAN-13",
                     "EAN-13 : European Article Number 13.\r\n"
                     "The EAN-13 barcode is defined by the standards organisation GS1.\r\n"
                     "It is used worldwide for marking retail goods.\r\n"
                     "Contains 12 numerical characters and 1 automatically calculated check digit.",
                     Numeric(kDigits12, 12), CheckDigit::TypedOrAdded, BARCODE_EANX, NumericOfLength<12, 13>),
              "GTIN-13",
              "GTIN-13 : Global Trade Item Number 13.\r\n"
              "Contains 12 numerical characters and 1 automatically calculated check digit.")),
    WithAlias(Linear(Symbology::Ean8, "EAN-8",
                     "EAN-8 : European Article Number 8.\r\n"
                     "The EAN-8 was introduced mainly to use on small packages where an EAN-13 barcode would be "
                     "impractical.\r\n"
                     "Contains 7 numerical characters and 1 automatically calculated check digit.",
                     Numeric(kDigits7, 7), CheckDigit::TypedOrAdded, BARCODE_EANX, TradeNumber<7>),
              "GTIN-8",
              "GTIN-8 : Global Trade Item Number 8.\r\n"
              "Contains 7 numerical characters and 1 automatically calculated check digit."),
    Linear(Symbology::Ean5, "EAN-5",
           "EAN-5 : European Article Number 5.\r\n"
           "EAN-5 is the 5 digit add-on code is often used for the price of books together with the ISBN code.\r\n"
           "Contains 5 numerical characters and no calculated check digit.",
           Numeric("Must contain a 5 digit numerical value.", 5), CheckDigit::None, BARCODE_EANX,
           NumericOfLength<5>),
    Linear(Symbology::Ean2, "EAN-2",
           "EAN-2 : European Article Number 2.\r\n"
           "EAN-2 is the 2 digit add-on code is often used on newspapers and magazines.\r\n"
           "Contains 2 numerical characters and no calculated check digit.",
           Numeric("Must contain a 2 digit numerical value.", 2), CheckDigit::None, BARCODE_EANX,
           NumericOfLength<2>),
    Linear(Symbology::UpcA, "UPC-A",
           "UPC-A : Universal Product Code A.\r\n"
           "Widely used in the United States and Canada for items in stores.\r\n"
           "Contains 11 numerical characters and 1 automatically calculated check digit.",
           Numeric("Must contain a 11 digit numerical value.", 10, 11), CheckDigit::TypedOrAdded, BARCODE_UPCA,
           NumericOfLength<10, 11, 12>),
    Linear(Symbology::UpcE, "UPC-E",
           "UPC-E : Universal Product Code E.\r\n"
           "It is suited for identifying products in small packages.\r\n"
           "Contains 6 numerical characters (the left digit is always zero) and 1 automatically calculated check "
           "digit.",
           Numeric("Must contain a 6 digit numerical value.", 6), CheckDigit::Added, BARCODE_UPCE,
           NumericOfLength<6, 7, 8>),
    Linear(Symbology::Code39, "Code 39",
           "Code 39 : Code three of nine.\r\n"
           "Developed to be used in non-retail environment.\r\n"
           "It's designed to encode 26 upper case letters, 10 numerical characters and 7 special characters (-, ., "
           "*, $, /, +, %, SPACE.).",
           NoLowerCase("No lower case letters allowed, it is designed to encode 26 upper case letters, 10 numerical "
                       "characters and 7 special characters (-, ., *, $, /, +, %, SPACE.)."),
           CheckDigit::None, BARCODE_CODE39, Passthrough),
    Linear(Symbology::Code39Extended, "Code 39Ext",
           "Code 39Ext : Code three of nine Extended (Full ASCII).\r\n"
           "Most Barcode readers need to be switched to extended mode to read the data correctly.\r\n"
           "Developed to be used in non-retail environment.\r\n" LORVANE_UPPER_LOWER_SPECIAL,
           kAnyValue, CheckDigit::None, BARCODE_EXCODE39, Passthrough),
    Linear(Symbology::Code128, "Code 128",
           "Code 128 : \r\n"
           "This symbology has been widely implemented in many applications where a relatively large amount of "
           "data must be encoded in a relatively small amount of space.\r\n"
           "High-density alphanumeric symbology.\r\n" LORVANE_UPPER_LOWER_SPECIAL,
           kAnyValue, CheckDigit::SymbolOwn, BARCODE_CODE128, Passthrough),
    Linear(Symbology::Code128A, "Code 128A",
           "Code 128A : \r\n" LORVANE_CODE128_SUBSET "\r\n"
           "It's a variable length symbology designed for upper case letters, numerical characters and special "
           "characters (-, ., *, $, /, +, %, SPACE.).",
           NoLowerCase("No lower case letters allowed, it is designed for upper case letters, numerical characters "
                       "and special characters (-, ., *, $, /, +, %, SPACE.)."),
           CheckDigit::SymbolOwn, BARCODE_CODE128, Passthrough),
    Linear(Symbology::Code128B, "Code 128B",
           "Code 128B : \r\n" LORVANE_CODE128_SUBSET "\r\n" LORVANE_UPPER_LOWER_SPECIAL,
           kAnyValue, CheckDigit::SymbolOwn, BARCODE_CODE128B, Passthrough),
    Linear(Symbology::Code128C, "Code 128C",
           "Code 128C : \r\n" LORVANE_CODE128_SUBSET "\r\n"
           "It's a variable length symbology designed only for numerical data. Very high density encoding.",
           Numeric("Can only contain a numerical value."), CheckDigit::SymbolOwn, BARCODE_CODE128, Passthrough),
    [] {
      // Built in an immediately invoked lambda because Linear fixes UNICODE_MODE; a lambda used
      // this way still runs at compile time, so the table stays constexpr.
      SymbologyTraits t = Linear(
          Symbology::Gs1_128, "EAN-128/GS1-128",
          "GS1-128  : \r\n"
          "Previously referred to as UCC/EAN-128 or EAN-128\r\n"
          "It was developed to provide a worldwide format and standard for exchanging common data between "
          "companies.\r\n"
          "It not only encodes the data, but also what that data represents.\r\n"
          "For example in a value like XX850, the XX will tell it's format, like it's a time, a price, a weight, "
          "etc and the 850 the value.",
          kAnyValue, CheckDigit::SymbolOwn, BARCODE_GS1_128, Gs1);
      // GS1 data needs zint's GS1 mode; PrepareZintRequest adds the parentheses flag per value.
      t.inputMode = GS1_MODE;
      return t;
    }(),
    Linear(Symbology::Issn, "ISSN",
           "ISSN : The International Standard Serial Number.\r\n"
           "This is an international code for serial publications like magazines.\r\n"
           "Contains 7 numerical characters and 1 automatically calculated check digit.\r\n",
           kAnyValue, CheckDigit::TypedOrAdded, BARCODE_EANX, Issn),
    Linear(Symbology::Isbn, "ISBN",
           "ISBN : International Standard Book Numbers.\r\n"
           "a Unique identifier barcode for books, intended to be used commercially.\r\n"
           "Contains 12 numerical characters and 1 automatically calculated check digit.",
           kAnyValue, CheckDigit::TypedOrAdded, BARCODE_ISBNX, Isbn),
    Linear(Symbology::Codabar, "Codabar",
           "Codabar : \r\n"
           "Codabar is used in libraries, blood banks, the overnight package delivery industry, and a variety of "
           "other information processing applications.\r\n"
           "Codabar can encode the numerical characters 0 through 9, six symbols (-:.$/+), and the start/stop "
           "(first and last) characters A, B, C, D, E, *, N, or T. The start/stop characters must be used in "
           "matching pairs and may not appear elsewhere in the barcode.",
           kAnyValue, CheckDigit::None, BARCODE_CODABAR, Codabar),
    Linear(Symbology::Code25Interleaved, "Code 25 Interleaved",
           "Code 25 Interleaved : Code 2 of 5 Interleaved.\r\n"
           "It is used primarily in the distribution and warehouse industry.\r\n"
           "It is a higher-density numeric symbology.",
           Numeric("Must only contain a numerical value."), CheckDigit::None, BARCODE_C25INTER, Passthrough),
    Linear(Symbology::Code25Industrial, "Code 25 Industrial",
           "Code 25 Industrial : Code 2 of 5 Industrial.\r\n"
           "It has been used in the photofinishing and warehouse sorting industries, as well as sequentially "
           "numbering airline tickets.\r\n"
           "It is a low-density numeric symbology.",
           Numeric(kNumericValues), CheckDigit::None, BARCODE_C25IND, Passthrough),
    Linear(Symbology::Postnet, "POSTNet",
           "POSTNet : Postal Numeric Encoding Technique.\r\n"
           "POSTNET is a barcode symbology that is used by the Postal Service to assist in directing mail.\r\n"
           "It is a numeric symbology mainly used for ZIP or delivery point codes",
           Numeric(kNumericValues), CheckDigit::Added, BARCODE_POSTNET, Passthrough),
    Linear(Symbology::Post25, "Post 2/5",
           "Post 2/5 : \r\n"
           "Numeric only code. Flavor of Interleave 2 of 5. Also known as Identcode or Leitcode.",
           Numeric(kNumericValues), CheckDigit::Added, BARCODE_DPLEIT, DeutschePost),
    Linear(Symbology::Code93, "Code 93",
           "Code 93 : \r\n"
           "Code 93 was designed to improve upon Code 39.\r\n"
           "Code 93 is a continuous, variable-length symbology that produces a denser code than Code 39.\r\n"
           "It's designed to encode upper case, lower case, numerical characters and special characters (-, ., *, "
           "$, /, +, %, SPACE.).",
           kAnyValue, CheckDigit::SymbolOwn, BARCODE_CODE93, Passthrough),
    Linear(Symbology::MsiPlessey, "MSI Plessey",
           "MSI Plessey : \r\n"
           "The primary application is for marking of retail shelves.\r\n"
           "It's designed to encode numerical characters only.\r\n",
           Numeric(kNumericValues), CheckDigit::ModuloTen, BARCODE_MSI_PLESSEY, Passthrough, MsiOptions),
    Matrix(Symbology::Pdf417, "2D Barcode PDF417",
           "PDF417 : Portable Data File 417.\r\n"
           "A 2 Dimensional barcode used in a variety of applications, including Transport, Identification cards, "
           "and Inventory management.\r\n"
           "PDF417 barcodes can store up to 2710 characters.",
           BARCODE_PDF417, Pdf417Options, /*errorCorrectionTab=*/true, /*shortestPainted=*/2,
           /*unmeasuredIsTooMuchData=*/true),
    Matrix(Symbology::DataMatrix, "Data Matrix",
           "Data Matrix : A two-dimensional matrix barcode.\r\n"
           "A 2 Dimensional barcode used in labeling small electronic components.\r\n"
           "Data Matrix barcodes can store up to 2335 alphanumeric characters.",
           BARCODE_DATAMATRIX, DataMatrixOptions, /*errorCorrectionTab=*/true, /*shortestPainted=*/2,
           /*unmeasuredIsTooMuchData=*/false),
    // A QR Code of one character is painted, though not measured.
    Matrix(Symbology::QrCode, "QR Code",
           "QR Code : A two-dimensional barcode.\r\n"
           "A 2 Dimensional barcode the system with fast readability and large storage capacity\r\n"
           "compared to standard UPC barcodes. The code consists of black modules (square dots) arranged in\r\n"
           "a square pattern on a white background. ",
           BARCODE_QRCODE, QrOptions, /*errorCorrectionTab=*/false, /*shortestPainted=*/0,
           /*unmeasuredIsTooMuchData=*/false),
    Linear(Symbology::Planet, "Planet",
           "Planet:\r\n"
           "Used in combination with the POSTNet barcode symbology by the Postal Office to track customer\u2019s "
           "mail.\r\n"
           "It's a 12 or 14 numerical character symbology.",
           Numeric("a 12 or 14 numerical character symbology.", 12, 14), CheckDigit::Added, BARCODE_PLANET, Planet),
    Linear(Symbology::FourState, "4-State",
           "4-State : \r\n"
           "Also called PostBar.\r\n"
           "Used to Print Royal Mail 4-State Customer Codes.\r\n"
           "It is a designed for use in high speed, automated, mail sorting machines.\r\n"
           "Four character sets are used: 'A', 'N', 'Z' and 'B'.",
           kAnyValue, CheckDigit::Added, BARCODE_RM4SCC, Passthrough),
    Linear(Symbology::Itf14, "ITF-14",
           "ITF-14 : \r\n"
           "The GS1 implementation of an Code 25 Interleaved barcode, generally used on cartons, cases, pallets and "
           "in the medical field.\r\n"
           "The ITF-14 will always encode 14 numerical characters.",
           Numeric("Must contain a 14 digit numerical value.", 14), CheckDigit::TypedOrAdded, BARCODE_ITF14, TradeItem14),
    WithAlias(Linear(Symbology::Ean14, "EAN-14",
                     "EAN-14 : European Article Number 14\r\n"
                     "It is used worldwide for marking retail goods.\r\n"
                     "Contains 1 variant character, 12 numerical characters and 1 automatically calculated check "
                     "digit.",
                     Numeric(kNumericValues), CheckDigit::TypedOrAdded, BARCODE_EAN14, TradeItem14),
              "GTIN-14",
              "GTIN-14 : Global Trade Item Number 14.\r\n"
              "Contains 1 variant character, 12 numerical characters and 1 automatically calculated check digit."),
};

#undef LORVANE_UPPER_LOWER_SPECIAL
#undef LORVANE_CODE128_SUBSET

constexpr bool HasOneRow(Symbology s) {
  // Counts the rows of one symbology; being constexpr, it can run inside static_assert over the
  // whole table.
  int rows = 0;
  for (const SymbologyTraits& t : kTable) rows += t.symbology == s ? 1 : 0;
  return rows == 1;
}

// Every symbology has exactly one row, and the table holds nothing else.
#define LORVANE_SYMBOLOGY_HAS_ROW(name, code) static_assert(HasOneRow(Symbology::name), "no row for " #name);
// Expands to one static_assert per listed symbology, failing the build on a missing or duplicated
// row; the size check below (0 plus one per symbology) then leaves no room for a row of a
// symbology outside the list.
LORVANE_SYMBOLOGIES(LORVANE_SYMBOLOGY_HAS_ROW)
#undef LORVANE_SYMBOLOGY_HAS_ROW
#define LORVANE_SYMBOLOGY_COUNT(name, code) +1
static_assert(std::size(kTable) == 0 LORVANE_SYMBOLOGIES(LORVANE_SYMBOLOGY_COUNT), "a row without its symbology");
#undef LORVANE_SYMBOLOGY_COUNT

bool KeepsRule(const ValueRule& rule, const QString& value) {
  // NoLowerCase looks only at ASCII a to z; accented lower-case letters pass.
  switch (rule.check) {
    case RuleCheck::None: return true;
    case RuleCheck::NoLowerCase:
      return std::none_of(value.begin(), value.end(), [](QChar ch) { return ch >= u'a' && ch <= u'z'; });
    case RuleCheck::Numeric: break;
  }
  // Example: UPC-A's rule holds lengths 10 and 11, so 12 digits fail here; with lengths[0] at 0
  // any length goes straight to the numeric test.
  if (rule.lengths[0] > 0 && value.size() != rule.lengths[0] && value.size() != rule.lengths[1]) return false;
  // The numeric test comes after the length test, and it is the only test when no length is set.
  return IsNumericText(value);
}

// Long enough for its row's `shortest` and, where the row wants one, a
// number. A code no symbology has always reaches the engine, which measures
// it as 0 and paints the background only.
bool ReachesEngine(Symbology symbology, const QString& value, int SymbologyTraits::*shortest) {
  // A symbology without a row is let through.
  const SymbologyTraits* t = traitsOf(symbology);
  if (!t) return true;
  // The member pointer picks the threshold, so MeasuresValue and PaintsValue share this code.
  // Example: a one-character QR value is painted (shortest painted 0) but not measured (Matrix
  // sets the shortest measured to 2).
  if (value.size() < t->*shortest) return false;
  return !t->numbersOnly || IsNumericText(value);
}

}  // namespace

// A view over the static table, valid for the whole run of the program.
std::span<const SymbologyTraits> symbologyTable() { return kTable; }

// Linear search over the table; the static assertions allow at most one match, so null comes only
// for a code outside the list.
const SymbologyTraits* traitsOf(Symbology symbology) {
  for (const SymbologyTraits& t : kTable) {
    if (t.symbology == symbology) return &t;
  }
  return nullptr;
}

std::vector<long> SupportedSymbologies() {
  std::vector<long> codes;
  // The codes are sorted ascending by number, so their order does not follow the table's order.
  for (const SymbologyTraits& t : kTable) codes.push_back(codeOf(t.symbology));
  std::sort(codes.begin(), codes.end());
  return codes;
}

bool IsDigitsOnly(const QString& text) {
  // Empty text is not digits-only, and only ASCII 0 to 9 count, so digits of other scripts fail.
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString RuleMessage(const ValueRule& rule, const QString& caption, const QString& value) {
  // Example: an EAN-13 value of 11 digits yields EAN-13 : Must contain a 12 digit numerical value.
  if (KeepsRule(rule, value)) return QString();
  return caption + QStringLiteral(" : ") + QString::fromLatin1(rule.text);
}

bool MeasuresValue(Symbology symbology, const QString& value) {
  return ReachesEngine(symbology, value, &SymbologyTraits::shortestMeasured);
}

bool PaintsValue(Symbology symbology, const QString& value) {
  return ReachesEngine(symbology, value, &SymbologyTraits::shortestPainted);
}

bool PrepareZintRequest(Symbology symbology, const QString& text, ZintRequest& request) {
  const SymbologyTraits* t = traitsOf(symbology);
  // Empty text and unknown symbologies produce no request; on every false return the request is
  // left untouched, because its fields are written only at the end.
  if (!t || text.isEmpty()) return false;
  // The hook edits a copy, and `zint` starts at the row's symbology so that a hook can switch it,
  // as the Identcode/Leitcode one does.
  QString value = text;
  int zint = t->zintSymbology;
  if (!t->prepare(value, zint)) return false;
  int mode = t->inputMode;
  // Parenthesised GS1 data needs zint's parentheses flag on top of GS1 mode; bracketed data uses
  // GS1 mode alone.
  if (mode == GS1_MODE && value.startsWith(u'(')) mode |= GS1PARENS_MODE;
  request.symbology = zint;
  request.inputMode = mode;
  request.shape = t->shape;
  // The value is handed over as UTF-8 bytes.
  request.data = value.toUtf8();
  return true;
}

void ApplyZintOptions(Symbology symbology, long errorCorrectionLevel, zint_symbol& symbol) {
  const SymbologyTraits* t = traitsOf(symbology);
  // Rows without an options hook, and unknown symbologies, leave the symbol as it is.
  if (t && t->options) t->options(symbol, errorCorrectionLevel);
}

}  // namespace lorvane
