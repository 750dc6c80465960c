/*
 * Tests the barcode symbology catalogue and the rule checks built on it. The catalogue's entries
 * pair each name with an engine code, help text and flags. The tests check its display order, the
 * numeric test the rules use, the rule message for each name, and confirmSymbologyRule. That
 * function asks through a ConfirmBox when a rule is broken and stops asking once "don't ask again"
 * has been ticked.
 */
#include "dialogs/SymbologyCatalog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <set>

#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "platform/barcode/SymbologyTable.h"
#include "windowkit/ConfirmBox.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

TEST(SymbologyCatalog, NamesCodesAndListOrder) {
  const auto& catalogue = symbologyCatalog();
  // The catalogue has 32 entries, and the set of names below also has 32, so no name repeats.
  ASSERT_EQ(catalogue.size(), 32u);

  // Every code reaches the engine, and the shared codes are exactly these.
  const std::vector<long> supported = SupportedSymbologies();
  std::set<QString> names;
  for (const SymbologyEntry& e : catalogue) {
    names.insert(e.name);
    // Each entry's code must appear among the engine's supported symbologies.
    EXPECT_NE(std::find(supported.begin(), supported.end(), e.code), supported.end()) << e.name.toStdString();
  }
  EXPECT_EQ(names.size(), 32u);
  // The GTIN names map to engine codes 0, 1 and 29.
  EXPECT_EQ(findSymbology("GTIN-13")->code, 0);
  EXPECT_EQ(findSymbology("GTIN-8")->code, 1);
  EXPECT_EQ(findSymbology("GTIN-14")->code, 29);
  // These codes belong to no catalogue entry.
  for (long missing : {16, 22, 25, 31, 32})
    EXPECT_TRUE(std::none_of(catalogue.begin(), catalogue.end(), [&](const auto& e) { return e.code == missing; }));

  QStringList shown;
  for (const SymbologyEntry& e : sortedSymbologyCatalog()) shown << e.name;
  // The display order ignores case, which is why "Post 2/5" precedes "POSTNet" and "Planet"
  // precedes both. A case-sensitive sort would put "POSTNet" before "Planet".
  EXPECT_EQ(shown, QStringList({"2D Barcode PDF417", "4-State", "Codabar", "Code 128", "Code 128A", "Code 128B",
                                "Code 128C", "Code 25 Industrial", "Code 25 Interleaved", "Code 39", "Code 39Ext",
                                "Code 93", "Data Matrix", "EAN-128/GS1-128", "EAN-13", "EAN-14", "EAN-2", "EAN-5",
                                "EAN-8", "GTIN-13", "GTIN-14", "GTIN-8", "ISBN", "ISSN", "ITF-14", "MSI Plessey",
                                "Planet", "Post 2/5", "POSTNet", "QR Code", "UPC-A", "UPC-E"}));
}

TEST(SymbologyCatalog, TwoDimensionalCodesGreyTheReadableText) {
  QStringList twoDTab, noReadable;
  for (const SymbologyEntry& e : symbologyCatalog()) {
    if (e.twoDTab) twoDTab << e.name;
    if (!e.readableText) noReadable << e.name;
  }
  EXPECT_EQ(twoDTab, QStringList({"2D Barcode PDF417", "Data Matrix"}));
  EXPECT_EQ(noReadable, QStringList({"2D Barcode PDF417", "Data Matrix", "QR Code"}));
  // Of the codes 0 to 39, only 24, 30 and 33 take a multi-line value.
  for (long code = 0; code < 40; ++code) EXPECT_EQ(usesMultilineValue(code), code == 24 || code == 30 || code == 33);
}

TEST(SymbologyCatalog, HelpTexts) {
  for (const SymbologyEntry& e : symbologyCatalog()) {
    const bool trailingBreak = e.name == "ISSN" || e.name == "MSI Plessey";
    // Only the ISSN and MSI Plessey help texts end with a CRLF.
    EXPECT_EQ(e.help.endsWith("\r\n"), trailingBreak) << e.name.toStdString();
    // A newline preceded by any character other than a carriage return fails, so the line breaks
    // inside the help texts are CRLF.
    EXPECT_FALSE(e.help.contains(QRegularExpression("[^\r]\n"))) << e.name.toStdString();
  }
  EXPECT_TRUE(findSymbology("EAN-128/GS1-128")->help.startsWith("GS1-128  : \r\nPreviously referred to"));
  EXPECT_TRUE(findSymbology("Code 128")->help.startsWith("Code 128 : \r\n"));
  EXPECT_TRUE(findSymbology("Planet")->help.contains(QString::fromUtf8("customer\u2019s mail.")));
  EXPECT_TRUE(findSymbology("QR Code")->help.endsWith("on a white background. "));
  EXPECT_EQ(findSymbology("GTIN-8")->help,
            "GTIN-8 : Global Trade Item Number 8.\r\n"
            "Contains 7 numerical characters and 1 automatically calculated check digit.");
}

TEST(SymbologyCatalog, NumericIsNotADigitsOnlyTest) {
  const struct {
    const char* text;
    bool numeric;
  } cases[] = {
      {"123", true},    {"-12", true},      {"1.5", true},  {" 42 ", true},   {"12.", true},  {"1,000", false},
      {"1e5", true},    {"+3", true},       {"", false},    {" ", false},     {".", false},   {"12a", false},
      {"1.2.3", false}, {"1e", false},      {"--1", false}, {"\u0661", false}, {"12-3", false}, {".5", true},
      {"1D2", true},    {"1,5", false},     {"1 000", false},
  };
  // IsNumericText accepts a sign, surrounding spaces, a leading or trailing dot, and an exponent
  // written with E or D. It rejects grouping commas, a decimal comma, inner spaces, a non-ASCII
  // digit, and empty or blank text.
  for (const auto& c : cases) EXPECT_EQ(IsNumericText(QString::fromUtf8(c.text)), c.numeric) << c.text;
}

TEST(SymbologyCatalog, RulesByName) {
  const QString c39 =
      "Code 39 : No lower case letters allowed, it is designed to encode 26 upper case letters, 10 numerical "
      "characters and 7 special characters (-, ., *, $, /, +, %, SPACE.).";
  const struct {
    const char* name;
    const char* value;
    QString message;  // empty: passes
  } cases[] = {
      {"EAN-13", "123456789012", ""},
      {"EAN-13", "12345678901.", ""},
      {"EAN-13", "12345678901a", "EAN-13 : Must contain a 12 digit numerical value."},
      {"GTIN-13", "12345678901", "GTIN-13 : Must contain a 12 digit numerical value."},
      {"EAN-8", "1234567", ""},
      {"GTIN-8", "123456", "GTIN-8 : Must contain a 7 digit numerical value."},
      {"EAN-5", "1234", "EAN-5 : Must contain a 5 digit numerical value."},
      {"EAN-2", "", "EAN-2 : Must contain a 2 digit numerical value."},
      {"UPC-A", "1234567890", ""},
      {"UPC-A", "12345678901", ""},
      {"UPC-A", "123456789012", "UPC-A : Must contain a 11 digit numerical value."},
      {"UPC-E", "123456", ""},
      {"Code 39", "ABC-12 \u00e9", ""},
      {"Code 39", "ABc", c39},
      {"Code 39", "", ""},
      {"Code 128A", "abc",
       "Code 128A : No lower case letters allowed, it is designed for upper case letters, numerical characters and "
       "special characters (-, ., *, $, /, +, %, SPACE.)."},
      {"Code 128C", "-12", ""},
      {"Code 128C", "1.5", ""},
      {"Code 128C", "", "Code 128C : Can only contain a numerical value."},
      {"Code 25 Interleaved", "12x", "Code 25 Interleaved : Must only contain a numerical value."},
      {"Code 25 Industrial", "x", "Code 25 Industrial : Can only contain numerical values."},
      {"POSTNet", "x", "POSTNet : Can only contain numerical values."},
      {"Post 2/5", "x", "Post 2/5 : Can only contain numerical values."},
      {"MSI Plessey", "x", "MSI Plessey : Can only contain numerical values."},
      {"Planet", "123456789012", ""},
      {"Planet", "12345678901234", ""},
      {"Planet", "1234567890123", "Planet : a 12 or 14 numerical character symbology."},
      {"ITF-14", "1234567890123", "ITF-14 : Must contain a 14 digit numerical value."},
      {"EAN-14", "12x", "EAN-14 : Can only contain numerical values."},
      {"GTIN-14", "12x", "GTIN-14 : Can only contain numerical values."},
      {"Code 128", "anything at all", ""},
      {"QR Code", "", ""},
      {"EAN-128/GS1-128", "abc", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SymbologyRuleMessage(c.name, QString::fromUtf8(c.value)), c.message) << c.name << " / " << c.value;
}

class RuleBoxTest : public ::testing::Test {
 protected:
  // Resetting the data folder clears any stored "don't ask again" setting left by an earlier test.
  void SetUp() override { test::resetDataFolder(); }
  test::PromptRecorder recorder;
};

TEST_F(RuleBoxTest, ABrokenRuleAsksAndCancelRefuses) {
  QString shown;
  // The recorder hands each dialog opened to this handler, which answers it in place of a user.
  recorder.onDialog = [&](QDialog& d) {
    auto& box = dynamic_cast<ConfirmBox&>(d);
    shown = box.messageView()->toPlainText();
    box.cancelButton()->click();
  };
  EXPECT_FALSE(confirmSymbologyRule("UPC-A", "1"));
  // The message joins a fixed lead-in, the rule message and a question, separated by bare
  // newlines.
  EXPECT_EQ(shown,
            "This bar code may not scan correctly or won't scan at all : \n"
            "UPC-A : Must contain a 11 digit numerical value.\nDo you want to continue?");

  recorder.onDialog = [](QDialog& d) { dynamic_cast<ConfirmBox&>(d).okButton()->click(); };
  EXPECT_TRUE(confirmSymbologyRule("UPC-A", "1"));
  EXPECT_EQ(recorder.dialogs.size(), 2);

  // A value that keeps its rule never asks.
  EXPECT_TRUE(confirmSymbologyRule("UPC-A", "12345678901"));
  // The count is still 2, so a value that passes its rule opened no dialog.
  EXPECT_EQ(recorder.dialogs.size(), 2);
}

TEST_F(RuleBoxTest, DontShowAgainEvenWithCancelLetsLaterFailuresPass) {
  recorder.onDialog = [](QDialog& d) {
    auto& box = dynamic_cast<ConfirmBox&>(d);
    box.dontAskAgainBox()->setChecked(true);
    box.cancelButton()->click();
  };
  // Cancel still refuses this value, but the ticked box is stored as "1" under "Message"/"Rule".
  // The next failing value then passes without a dialog.
  EXPECT_FALSE(confirmSymbologyRule("EAN-8", "x"));
  EXPECT_EQ(readSetting("Message", "Rule"), "1");
  EXPECT_TRUE(confirmSymbologyRule("EAN-8", "x"));
  EXPECT_EQ(recorder.dialogs.size(), 1);
}

}  // namespace
}  // namespace lorvane
