/*
 * These tests hold the symbology table to a list of cases, one per row. For each symbology the
 * list gives the caption, the alias, a value that keeps the rule and one that breaks it, and the
 * shape. Each case goes through the table lookups, the rule messages and a real BarcodeEngine that
 * measures and paints it into an image. Further tests pin down which symbologies take a typed
 * check digit, when a value is measured or painted, and which text counts as digits only.
 */
#include "platform/barcode/SymbologyTable.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <set>

#include "platform/barcode/BarcodeEngine.h"
#include "support/ImageInk.h"

namespace lorvane {
namespace {

using S = Symbology;
// Short names keep each row of kCases on one line.
constexpr auto L = SymbolShape::Linear;
constexpr auto M = SymbolShape::Matrix;

// Each row covers one symbology. A null alias means the row has no second caption, and a null
// breaking value means the symbology has no rule to break.
struct SymbologyCase {
  Symbology symbology;
  const char* caption;
  const char* alias;     // null: none
  const char* valid;     // keeps the rule and encodes
  const char* breaking;  // breaks the rule; null for symbologies without one
  SymbolShape shape;
};

// Every symbology the table has, with a value that keeps its rule and one
// that breaks it.
const SymbologyCase kCases[] = {
    {S::Ean13, "EAN-13", "GTIN-13", "123456789012", "12345678901a", L},
    {S::Ean8, "EAN-8", "GTIN-8", "1234567", "123456", L},
    {S::Ean5, "EAN-5", nullptr, "12345", "1234", L},
    {S::Ean2, "EAN-2", nullptr, "12", "1", L},
    {S::UpcA, "UPC-A", nullptr, "12345678901", "123456789012", L},
    {S::UpcE, "UPC-E", nullptr, "123456", "12345", L},
    {S::Code39, "Code 39", nullptr, "CODE-39", "Code 39", L},
    {S::Code39Extended, "Code 39Ext", nullptr, "Code39 ext", nullptr, L},
    {S::Code128, "Code 128", nullptr, "Lorvane 128", nullptr, L},
    {S::Code128A, "Code 128A", nullptr, "LABEL-128A", "label", L},
    {S::Code128B, "Code 128B", nullptr, "abc123", nullptr, L},
    {S::Code128C, "Code 128C", nullptr, "12345678", "12x", L},
    {S::Gs1_128, "EAN-128/GS1-128", nullptr, "[01]12345678901231", nullptr, L},
    {S::Issn, "ISSN", nullptr, "0317-8471", nullptr, L},
    {S::Isbn, "ISBN", nullptr, "978030640615", nullptr, L},
    {S::Codabar, "Codabar", nullptr, "123456", nullptr, L},
    {S::Code25Interleaved, "Code 25 Interleaved", nullptr, "12345670", "12x", L},
    {S::Code25Industrial, "Code 25 Industrial", nullptr, "12345", "x", L},
    {S::Postnet, "POSTNet", nullptr, "12345", "x", L},
    {S::Post25, "Post 2/5", nullptr, "12345678901", "x", L},
    {S::Code93, "Code 93", nullptr, "CODE 93", nullptr, L},
    {S::MsiPlessey, "MSI Plessey", nullptr, "12345", "x", L},
    {S::Pdf417, "2D Barcode PDF417", nullptr, "Lorvane PDF417", nullptr, M},
    {S::Planet, "Planet", nullptr, "123456789014", "1234567890123", L},
    {S::FourState, "4-State", nullptr, "SN34RD1A", nullptr, L},
    {S::Itf14, "ITF-14", nullptr, "12345678901231", "1234567890123", L},
    {S::Ean14, "EAN-14", "GTIN-14", "1234567890123", "12x", L},
    {S::DataMatrix, "Data Matrix", nullptr, "Lorvane Data Matrix", nullptr, M},
    {S::QrCode, "QR Code", nullptr, "Lorvane QR", nullptr, M},
};

// The first half checks that kCases and the table name the same symbologies. The second half
// checks each row's traits, its rule under both captions, and how zint paints it.
TEST(SymbologyTable, EverySymbologyHasItsCaptionRuleAndShape) {
  std::set<qint32> tested;
  for (const SymbologyCase& c : kCases) tested.insert(codeOf(c.symbology));
  std::set<qint32> rows;
  for (const SymbologyTraits& t : symbologyTable()) rows.insert(codeOf(t.symbology));
  // Equal sets mean no symbology is missing from either side, and the size check below also rules
  // out a symbology appearing twice in the table.
  EXPECT_EQ(tested, rows);
  EXPECT_EQ(rows.size(), symbologyTable().size());

  for (const SymbologyCase& c : kCases) {
    SCOPED_TRACE(c.caption);
    const SymbologyTraits* t = traitsOf(c.symbology);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->caption, c.caption);
    EXPECT_STREQ(t->alias, c.alias);
    EXPECT_EQ(t->shape, c.shape);

    // The rule, under each caption the list shows.
    for (const char* caption : {c.caption, c.alias}) {
      if (!caption) continue;
      EXPECT_EQ(RuleMessage(t->rule, caption, c.valid), "");
      if (c.breaking) {
        // A broken rule comes back as the caption, " : " and the rule's text, for example "EAN-13
        // : " followed by that text.
        EXPECT_EQ(RuleMessage(t->rule, caption, c.breaking),
                  QString::fromLatin1(caption) + " : " + QString::fromLatin1(t->rule.text));
      }
    }
    // A row has a breaking value exactly when its rule checks something, so adding a check to the
    // table needs a breaking value here.
    EXPECT_EQ(c.breaking == nullptr, t->rule.check == RuleCheck::None);

    // The value encodes, and zint's symbol has the shape: bars fill the whole
    // height of a tall place, stacked and matrix symbols keep their aspect.
    BarcodeEngine engine;
    engine.setSettings({.symbology = c.symbology});
    engine.setText(QString::fromLatin1(c.valid));
    // A zero width means the engine refused the value, and the engine's error text is printed with
    // the failure.
    const long modules = engine.MinimumWidthPixels();
    ASSERT_GT(modules, 0) << engine.lastErrorText().toStdString();
    // The place is twice the minimum width and 400 pixels tall, and the image keeps a 10-pixel
    // white margin around it, so ink outside the place would show.
    const QRect place(10, 10, static_cast<int>(modules) * 2, 400);
    QImage image(place.width() + 20, place.height() + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    engine.paintSymbol(image, place.x(), place.y(), place.width(), place.height());
    const QRect ink = test::DarkInkBounds(image);
    ASSERT_FALSE(ink.isNull());
    if (c.shape == L) {
      EXPECT_EQ(ink.top(), place.top());
      EXPECT_EQ(ink.bottom(), place.bottom());
    } else {
      // A matrix or stacked symbol is far narrower in the image than 400 pixels is tall, so
      // keeping its aspect leaves it under half the height.
      EXPECT_LT(ink.height(), place.height() / 2);
    }
  }
}

// The cases must be exactly the symbologies marked CheckDigit::TypedOrAdded. Each right value must
// measure, dropping its last digit must give the same symbol, and a wrong last digit must measure
// as 0.
TEST(SymbologyTable, AValueTypedWithItsCheckDigitMustCarryTheRightOne) {
  const struct {
    Symbology symbology;
    const char* right;
    const char* wrong;
  } cases[] = {
      {S::Ean13, "4006381333931", "4006381333932"}, {S::Ean8, "12345670", "12345671"},
      {S::UpcA, "123456789012", "123456789013"},    {S::Itf14, "12345678901231", "12345678901234"},
      {S::Ean14, "12345678901231", "12345678901234"}, {S::Issn, "0317-8471", "03178472"},
      {S::Isbn, "9780306406157", "9780306406158"},
  };
  std::set<qint32> tested, typedOrAdded;
  for (const auto& c : cases) tested.insert(codeOf(c.symbology));
  for (const SymbologyTraits& t : symbologyTable())
    if (t.checkDigit == CheckDigit::TypedOrAdded) typedOrAdded.insert(codeOf(t.symbology));
  EXPECT_EQ(tested, typedOrAdded);

  for (const auto& c : cases) {
    SCOPED_TRACE(traitsOf(c.symbology)->caption);
    BarcodeEngine engine;
    engine.setSettings({.symbology = c.symbology});
    const QString right = QString::fromLatin1(c.right);
    engine.setText(right);
    const long typedWithCheckDigit = engine.MinimumWidthPixels();
    EXPECT_GT(typedWithCheckDigit, 0);
    // The same symbol as the number without it, where the engine adds it.
    if (c.symbology != S::Issn && c.symbology != S::Isbn) {
      engine.setText(right.left(right.size() - 1));
      EXPECT_EQ(engine.MinimumWidthPixels(), typedWithCheckDigit);
    }
    engine.setText(QString::fromLatin1(c.wrong));
    // A wrong check digit is refused, not replaced: the width is 0.
    EXPECT_EQ(engine.MinimumWidthPixels(), 0);
  }
}

// Codes are given as raw numbers through symbologyOfCode, so a code with no table row can be tried
// too. Measuring and painting may disagree, as the one-character QR Code shows.
TEST(SymbologyTable, ShortAndNonNumericValuesAreNeitherMeasuredNorPainted) {
  const struct {
    qint64 code;
    const char* value;
    bool measured;
    bool painted;
  } cases[] = {
      {24, "x", false, false},  // PDF417
      {30, "x", false, false},  // Data Matrix
      {33, "x", false, true},   // a QR Code of one character is painted
      {33, "xy", true, true},
      {0, "12345678901a", false, false},  // EAN-13 letters
      {0, "12.5", true, true},            // reads as a number: the engine decides
      {8, "x", true, true},
      {16, "x", true, true},  // no symbology: the engine answers for it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.value);
    EXPECT_EQ(MeasuresValue(symbologyOfCode(c.code), QString::fromLatin1(c.value)), c.measured);
    EXPECT_EQ(PaintsValue(symbologyOfCode(c.code), QString::fromLatin1(c.value)), c.painted);
  }
  // Code 16 has no row, which is why the engine alone decides for it above.
  EXPECT_EQ(traitsOf(symbologyOfCode(16)), nullptr);
}

TEST(SymbologyTable, DigitsOnly) {
  EXPECT_TRUE(IsDigitsOnly("0123456789"));
  // Signs, spaces, separators, exponents, the empty text and the last, non-ASCII text all count as
  // not digits only.
  for (const char* text : {"", " 1", "1.5", "-1", "1e5", "1,000", "\xd9\xa1"})
    EXPECT_FALSE(IsDigitsOnly(QString::fromUtf8(text))) << text;
}

}  // namespace
}  // namespace lorvane
