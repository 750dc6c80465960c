// How a failed check prints Qt's values (tests/support/QtPrinters.h, read
// first by every test source): as the text a reader can compare, with what
// cannot be told apart by eye written as escapes.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QStringList>
#include <QVariant>

namespace lorvane {
namespace {

TEST(QtPrinters, TextsPrintAsTextWithTheInvisibleWrittenOut) {
  const struct {
    QString text;
    const char* printed;
  } cases[] = {
      {QStringLiteral("Excel workbook"), R"("Excel workbook")"},
      {QString(), R"("")"},
      {QStringLiteral("Gr\u00FC\u00DFe \u20AC"), "\"Gr\u00FC\u00DFe \u20AC\""},
      {QStringLiteral("a\u00A0b\u2007c"), R"("a\u00A0b\u2007c")"},
      {QStringLiteral("line\r\nnext\tcol \"q\" \\"), R"("line\r\nnext\tcol \"q\" \\")"},
      {QStringLiteral("soft\u00ADhyphen\u200Bzero"), R"("soft\u00ADhyphen\u200Bzero")"},
      {QString(QChar(0)) + QChar(0x1F), R"("\u0000\u001F")"},
      {QString::fromUcs4(U"\U0001F600"), "\"\U0001F600\""},
      {QString(QChar(0xD800)) + 'x', R"("\uD800x")"},
      {QString::fromUcs4(U"\U000E0001"), R"("\U000E0001")"},
  };
  for (const auto& c : cases) EXPECT_EQ(::testing::PrintToString(c.text), c.printed) << c.printed;
}

TEST(QtPrinters, OtherValuesPrintWhatTheyHold) {
  EXPECT_EQ(::testing::PrintToString(QStringList{"Barcode", "Text"}), R"({ "Barcode", "Text" })");
  EXPECT_EQ(::testing::PrintToString(QByteArray("ab\"\\\n\x01\xE2\x82\xAC", 9)), R"("ab\"\\\n\x01\xE2\x82\xAC")");
  EXPECT_EQ(::testing::PrintToString(QChar(u'\u00A0')), R"('\u00A0')");
  EXPECT_EQ(::testing::PrintToString(QVariant()), "QVariant()");
  EXPECT_EQ(::testing::PrintToString(QVariant(5)), "QVariant(int, 5)");
  EXPECT_EQ(::testing::PrintToString(QVariant(0.1)), "QVariant(double, 0.1)");
  EXPECT_EQ(::testing::PrintToString(QVariant(QStringLiteral("5"))), R"(QVariant(QString, "5"))");
  EXPECT_EQ(::testing::PrintToString(QVariant(QMetaType::fromType<QString>())), R"(QVariant(QString, ""))");
  EXPECT_EQ(::testing::PrintToString(QVariantList{1, "x"}), R"({ QVariant(int, 1), QVariant(QString, "x") })");
  EXPECT_EQ(::testing::PrintToString(QRectF(0.5, 1, 2, 1e-7)), "QRectF(0.5, 1, 2 x 1e-07)");
  EXPECT_EQ(::testing::PrintToString(QColor(255, 0, 0)), "QColor(#ff0000)");
}

// What a reader of a failed check sees: the two texts, each as itself.
TEST(QtPrinters, AFailedComparisonNamesBothTexts) {
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QString("Text file"), QString("Excel workbook")),
                          "QString(\"Text file\")\n    Which is: \"Text file\"\n"
                          "  QString(\"Excel workbook\")\n    Which is: \"Excel workbook\"");
}

}  // namespace
}  // namespace lorvane
