#include "dialogs/SymbologyCatalog.h"

#include <QStringList>
#include <algorithm>

#include "base/ConfirmBox.h"
#include "platform/Numbers.h"

namespace lorvane {

namespace {

QString lines(std::initializer_list<const char*> parts, bool endsWithBreak = false) {
  QStringList list;
  for (const char* p : parts) list << QString::fromUtf8(p);
  QString text = list.join("\r\n");
  if (endsWithBreak) text += "\r\n";
  return text;
}

const char* const kSpecials = "special characters (-, ., *, $, /, +, %, SPACE.).";

std::vector<SymbologyEntry> build() {
  const QString upperLowerSpecial =
      QString("It's a variable length symbology designed for upper and lower case letters, numerical characters and ") +
      kSpecials;
  const QString code128Subset =
      "This symbology is a subset of the Code 128 and has been widely implemented in many applications where a "
      "relatively large amount of data must be encoded in a relatively small amount of space.";
  std::vector<SymbologyEntry> c;
  auto add = [&c](const char* name, long code, bool twoD, bool readable, const QString& help) {
    c.push_back({QString::fromUtf8(name), code, twoD, readable, help});
  };
  add("EAN-13", 0, false, true,
      lines({"EAN-13 : European Article Number 13.", "The EAN-13 barcode is defined by the standards organisation GS1.",
             "It is used worldwide for marking retail goods.",
             "Contains 12 numerical characters and 1 automatically calculated check digit."}));
  add("EAN-8", 1, false, true,
      lines({"EAN-8 : European Article Number 8.",
             "The EAN-8 was introduced mainly to use on small packages where an EAN-13 barcode would be impractical.",
             "Contains 7 numerical characters and 1 automatically calculated check digit."}));
  add("EAN-5", 2, false, true,
      lines({"EAN-5 : European Article Number 5.",
             "EAN-5 is the 5 digit add-on code is often used for the price of books together with the ISBN code.",
             "Contains 5 numerical characters and no calculated check digit."}));
  add("EAN-2", 3, false, true,
      lines({"EAN-2 : European Article Number 2.",
             "EAN-2 is the 2 digit add-on code is often used on newspapers and magazines.",
             "Contains 2 numerical characters and no calculated check digit."}));
  add("UPC-A", 4, false, true,
      lines({"UPC-A : Universal Product Code A.", "Widely used in the United States and Canada for items in stores.",
             "Contains 11 numerical characters and 1 automatically calculated check digit."}));
  add("UPC-E", 5, false, true,
      lines({"UPC-E : Universal Product Code E.", "It is suited for identifying products in small packages.",
             "Contains 6 numerical characters (the left digit is always zero) and 1 automatically calculated check "
             "digit."}));
  add("Code 39", 6, false, true,
      lines({"Code 39 : Code three of nine.", "Developed to be used in non-retail environment.",
             "It's designed to encode 26 upper case letters, 10 numerical characters and 7 special characters (-, ., "
             "*, $, /, +, %, SPACE.)."}));
  add("Code 39Ext", 7, false, true,
      lines({"Code 39Ext : Code three of nine Extended (Full ASCII).",
             "Most Barcode readers need to be switched to extended mode to read the data correctly.",
             "Developed to be used in non-retail environment.", upperLowerSpecial.toUtf8().constData()}));
  add("Code 128", 8, false, true,
      lines({"Code 128 : ",
             "This symbology has been widely implemented in many applications where a relatively large amount of "
             "data must be encoded in a relatively small amount of space.",
             "High-density alphanumeric symbology.", upperLowerSpecial.toUtf8().constData()}));
  add("Code 128A", 9, false, true,
      lines({"Code 128A : ", code128Subset.toUtf8().constData(),
             "It's a variable length symbology designed for upper case letters, numerical characters and special "
             "characters (-, ., *, $, /, +, %, SPACE.)."}));
  add("Code 128B", 10, false, true,
      lines({"Code 128B : ", code128Subset.toUtf8().constData(), upperLowerSpecial.toUtf8().constData()}));
  add("Code 128C", 11, false, true,
      lines({"Code 128C : ", code128Subset.toUtf8().constData(),
             "It's a variable length symbology designed only for numerical data. Very high density encoding."}));
  add("EAN-128/GS1-128", 12, false, true,
      lines({"GS1-128  : ", "Previously referred to as UCC/EAN-128 or EAN-128",
             "It was developed to provide a worldwide format and standard for exchanging common data between "
             "companies.",
             "It not only encodes the data, but also what that data represents.",
             "For example in a value like XX850, the XX will tell it's format, like it's a time, a price, a weight, "
             "etc and the 850 the value."}));
  add("ISSN", 13, false, true,
      lines({"ISSN : The International Standard Serial Number.",
             "This is an international code for serial publications like magazines.",
             "Contains 7 numerical characters and 1 automatically calculated check digit."},
            true));
  add("ISBN", 14, false, true,
      lines({"ISBN : International Standard Book Numbers.",
             "a Unique identifier barcode for books, intended to be used commercially.",
             "Contains 12 numerical characters and 1 automatically calculated check digit."}));
  add("Codabar", 15, false, true,
      lines({"Codabar : ",
             "Codabar is used in libraries, blood banks, the overnight package delivery industry, and a variety of "
             "other information processing applications.",
             "Codabar can encode the numerical characters 0 through 9, six symbols (-:.$/+), and the start/stop "
             "(first and last) characters A, B, C, D, E, *, N, or T. The start/stop characters must be used in "
             "matching pairs and may not appear elsewhere in the barcode."}));
  add("Code 25 Interleaved", 17, false, true,
      lines({"Code 25 Interleaved : Code 2 of 5 Interleaved.",
             "It is used primarily in the distribution and warehouse industry.",
             "It is a higher-density numeric symbology."}));
  add("Code 25 Industrial", 18, false, true,
      lines({"Code 25 Industrial : Code 2 of 5 Industrial.",
             "It has been used in the photofinishing and warehouse sorting industries, as well as sequentially "
             "numbering airline tickets.",
             "It is a low-density numeric symbology."}));
  add("POSTNet", 19, false, true,
      lines({"POSTNet : Postal Numeric Encoding Technique.",
             "POSTNET is a barcode symbology that is used by the Postal Service to assist in directing mail.",
             "It is a numeric symbology mainly used for ZIP or delivery point codes"}));
  add("Post 2/5", 20, false, true,
      lines({"Post 2/5 : ", "Numeric only code. Flavor of Interleave 2 of 5. Also known as Identcode or Leitcode."}));
  add("Code 93", 21, false, true,
      lines({"Code 93 : ", "Code 93 was designed to improve upon Code 39.",
             "Code 93 is a continuous, variable-length symbology that produces a denser code than Code 39.",
             "It's designed to encode upper case, lower case, numerical characters and special characters (-, ., *, "
             "$, /, +, %, SPACE.)."}));
  add("MSI Plessey", 23, false, true,
      lines({"MSI Plessey : ", "The primary application is for marking of retail shelves.",
             "It's designed to encode numerical characters only."},
            true));
  add("2D Barcode PDF417", 24, true, false,
      lines({"PDF417 : Portable Data File 417.",
             "A 2 Dimensional barcode used in a variety of applications, including Transport, Identification cards, "
             "and Inventory management.",
             "PDF417 barcodes can store up to 2710 characters."}));
  add("Data Matrix", 30, true, false,
      lines({"Data Matrix : A two-dimensional matrix barcode.",
             "A 2 Dimensional barcode used in labeling small electronic components.",
             "Data Matrix barcodes can store up to 2335 alphanumeric characters."}));
  add("QR Code", 33, false, false,
      lines({"QR Code : A two-dimensional barcode.",
             "A 2 Dimensional barcode the system with fast readability and large storage capacity",
             "compared to standard UPC barcodes. The code consists of black modules (square dots) arranged in",
             "a square pattern on a white background. "}));
  add("Planet", 26, false, true,
      lines({"Planet:",
             "Used in combination with the POSTNet barcode symbology by the Postal Office to track customer\u2019s "
             "mail.",
             "It's a 12 or 14 numerical character symbology."}));
  add("4-State", 27, false, true,
      lines({"4-State : ", "Also called PostBar.", "Used to Print Royal Mail 4-State Customer Codes.",
             "It is a designed for use in high speed, automated, mail sorting machines.",
             "Four character sets are used: 'A', 'N', 'Z' and 'B'."}));
  add("ITF-14", 28, false, true,
      lines({"ITF-14 : ",
             "The GS1 implementation of an Code 25 Interleaved barcode, generally used on cartons, cases, pallets and "
             "in the medical field.",
             "The ITF-14 will always encode 14 numerical characters."}));
  add("EAN-14", 29, false, true,
      lines({"EAN-14 : European Article Number 14", "It is used worldwide for marking retail goods.",
             "Contains 1 variant character, 12 numerical characters and 1 automatically calculated check digit."}));
  add("GTIN-8", 1, false, true,
      lines({"GTIN-8 : Global Trade Item Number 8.",
             "Contains 7 numerical characters and 1 automatically calculated check digit."}));
  add("GTIN-13", 0, false, true,
      lines({"GTIN-13 : Global Trade Item Number 13.",
             "Contains 12 numerical characters and 1 automatically calculated check digit."}));
  add("GTIN-14", 29, false, true,
      lines({"GTIN-14 : Global Trade Item Number 14.",
             "Contains 1 variant character, 12 numerical characters and 1 automatically calculated check digit."}));
  return c;
}

// How a rule judges a value.
enum class Check { None, Numeric, NoLowerCase };

struct Rule {
  const char* name;
  Check check;
  std::initializer_list<int> lengths;  // empty: any length
  const char* text;
};

const char* const kDigits12 = "Must contain a 12 digit numerical value.";
const char* const kDigits7 = "Must contain a 7 digit numerical value.";
const char* const kNumericValues = "Can only contain numerical values.";

const Rule kRules[] = {
    {"EAN-13", Check::Numeric, {12}, kDigits12},
    {"GTIN-13", Check::Numeric, {12}, kDigits12},
    {"EAN-8", Check::Numeric, {7}, kDigits7},
    {"GTIN-8", Check::Numeric, {7}, kDigits7},
    {"EAN-5", Check::Numeric, {5}, "Must contain a 5 digit numerical value."},
    {"EAN-2", Check::Numeric, {2}, "Must contain a 2 digit numerical value."},
    {"UPC-A", Check::Numeric, {10, 11}, "Must contain a 11 digit numerical value."},
    {"UPC-E", Check::Numeric, {6}, "Must contain a 6 digit numerical value."},
    {"Code 39", Check::NoLowerCase, {},
     "No lower case letters allowed, it is designed to encode 26 upper case letters, 10 numerical characters and 7 "
     "special characters (-, ., *, $, /, +, %, SPACE.)."},
    {"Code 128A", Check::NoLowerCase, {},
     "No lower case letters allowed, it is designed for upper case letters, numerical characters and special "
     "characters (-, ., *, $, /, +, %, SPACE.)."},
    {"Code 128C", Check::Numeric, {}, "Can only contain a numerical value."},
    {"Code 25 Interleaved", Check::Numeric, {}, "Must only contain a numerical value."},
    {"Code 25 Industrial", Check::Numeric, {}, kNumericValues},
    {"POSTNet", Check::Numeric, {}, kNumericValues},
    {"Post 2/5", Check::Numeric, {}, kNumericValues},
    {"MSI Plessey", Check::Numeric, {}, kNumericValues},
    {"Planet", Check::Numeric, {12, 14}, "a 12 or 14 numerical character symbology."},
    {"ITF-14", Check::Numeric, {14}, "Must contain a 14 digit numerical value."},
    {"EAN-14", Check::Numeric, {}, kNumericValues},
    {"GTIN-14", Check::Numeric, {}, kNumericValues},
};

bool keeps(const Rule& rule, const QString& value) {
  if (rule.check == Check::NoLowerCase) {
    return std::none_of(value.begin(), value.end(), [](QChar ch) { return ch >= u'a' && ch <= u'z'; });
  }
  if (rule.lengths.size() > 0 &&
      std::find(rule.lengths.begin(), rule.lengths.end(), value.size()) == rule.lengths.end())
    return false;
  return IsNumericText(value);
}

}  // namespace

const std::vector<SymbologyEntry>& symbologyCatalog() {
  static const std::vector<SymbologyEntry> catalogue = build();
  return catalogue;
}

std::vector<SymbologyEntry> sortedSymbologyCatalog() {
  std::vector<SymbologyEntry> sorted = symbologyCatalog();
  std::stable_sort(sorted.begin(), sorted.end(), [](const SymbologyEntry& a, const SymbologyEntry& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
  return sorted;
}

const SymbologyEntry* findSymbology(const QString& name) {
  for (const SymbologyEntry& e : symbologyCatalog())
    if (e.name == name) return &e;
  return nullptr;
}

bool usesMultilineValue(long code) { return code == 24 || code == 30 || code == 33; }

QString SymbologyRuleMessage(const QString& name, const QString& value) {
  for (const Rule& rule : kRules) {
    if (name != QLatin1String(rule.name)) continue;
    if (keeps(rule, value)) return QString();
    return name + " : " + QString::fromLatin1(rule.text);
  }
  return QString();
}

bool confirmSymbologyRule(const QString& name, const QString& value) {
  const QString message = SymbologyRuleMessage(name, value);
  if (message.isEmpty()) return true;
  return confirmOkCancel("This bar code may not scan correctly or won't scan at all : \r\n" + message +
                             "\r\nDo you want to continue?",
                         "Rule", ConfirmAnswer::OK);
}

}  // namespace lorvane
