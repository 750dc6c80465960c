/*
 * Tests the font chooser on its own. The fixture builds it with getters and setters bound to plain
 * fields, so each test can call loadFonts, type, click or pick, and then check the list, the boxes
 * and those fields. Font names come from a cache table in the project database. The cache is
 * filled from the fixture's screen fonts only when it is empty or on reload. The tests cover name
 * matching, the size rules under both rule sets, and the report given when the cache table is
 * missing.
 */
#include "dialogs/FontChooser.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "DialogFixture.h"

namespace lorvane {
namespace {

// The chooser on its own, with the text dialog's rules unless a test says
// otherwise, writing into plain variables.
class FontChooserTest : public test::DialogFixture {
 protected:
  // barcodeRules switches between two rule sets. Text rules allow a 23-character size box and keep
  // sizes down to 1, and hide the selection when no font matches. Barcode rules allow 5 characters
  // and turn sizes below 7 into 8, so typing 5 stores 8.
  std::unique_ptr<FontChooser> make(bool barcodeRules = false) {
    FontChooser::Options o;
    o.moduleName = "TextPropertiesDialog";
    o.sizeMaxLength = barcodeRules ? 5 : 23;
    o.lowestSize = barcodeRules ? 7 : 1;
    o.lowSizeBecomes = barcodeRules ? 8 : 1;
    o.hideSelectionWhenNoMatch = !barcodeRules;
    o.fontType = [this] { return fontType; };
    o.fontSize = [this] { return fontSize; };
    // Besides storing the name, this setter counts each write in writes.
    o.setFontType = [this](const QString& v) { fontType = v, ++writes; };
    o.setFontSize = [this](double v) { fontSize = v; };
    o.changed = [this] { ++changes; };
    o.screenFonts = services.screenFonts;
    // This is the same database that AProjectWithoutTheCacheTableIsReported drops the cache table
    // from.
    o.database = [this]() -> Database& { return project.db; };
    return std::make_unique<FontChooser>(&page, o);
  }
  // Collects the item texts in row order, so a whole list can be compared with one QStringList.
  static QStringList listed(QListWidget* list) {
    QStringList names;
    for (int r = 0; r < list->count(); ++r) names << list->item(r)->text();
    return names;
  }

  QWidget page;
  QString fontType;
  double fontSize = 0;
  int writes = 0;
  int changes = 0;
};

TEST_F(FontChooserTest, AnEmptyCacheIsFilledOnceFromTheScreenFonts) {
  auto chooser = make();
  chooser->loadFonts("Courier New", "12", false);
  // The list sorts without regard to case, so "arial black" falls between "Arial" and "Courier
  // New".
  const QStringList expected = {"Arial", "arial black", "Courier New", "DejaVu Sans", "Liberation Serif"};
  EXPECT_EQ(listed(chooser->fontList()), expected);
  // The cache holds the plain sorted order, where the lower-case "arial black" comes after every
  // capitalised name.
  EXPECT_EQ(cachedFonts(), QStringList({"Arial", "Courier New", "DejaVu Sans", "Liberation Serif", "arial black"}));

  // The next opening reads the cache and does not ask the system.
  screenFonts = {"Something Else"};
  chooser->loadFonts("Courier New", "12", false);
  EXPECT_EQ(listed(chooser->fontList()), expected);

  // Refresh refills the cache and keeps the font when it is still there.
  screenFonts = {"Courier New", "Noto Sans"};
  // Reload reads the current font and size through the getters, so they are set to what the
  // chooser showed before the click.
  fontType = "Courier New";
  fontSize = 12;
  chooser->reloadFontsButton()->click();
  EXPECT_EQ(listed(chooser->fontList()), QStringList({"Courier New", "Noto Sans"}));
  EXPECT_EQ(cachedFonts(), QStringList({"Courier New", "Noto Sans"}));
  EXPECT_EQ(chooser->fontList()->currentItem()->text(), "Courier New");
  EXPECT_EQ(chooser->fontSizeBox()->text(), "12");
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FontChooserTest, OpeningMatchesTheFontByItsBeginning) {
  const struct {
    const char* stored;
    const char* after;
    bool selectionShown;
  } cases[] = {
      {"courier new", "Courier New", true},  // case differs: the listed name is taken
      {"Liber", "Liberation Serif", true},   // a beginning: the first listed name with it
      {"Ari", "Arial", true},
      {"Wingdings", "Wingdings", false},     // no match: unchanged, first entry selected
      {"", "", false},
  };
  auto chooser = make();
  for (const auto& c : cases) {
    // fontType is seeded with the stored name because loadFonts may write a corrected name back.
    // The Wingdings and empty cases show that nothing is written when no match is found.
    fontType = c.stored;
    chooser->loadFonts(c.stored, "12", false);
    EXPECT_EQ(fontType, c.after) << c.stored;
    if (c.selectionShown)
      EXPECT_EQ(chooser->fontList()->currentItem()->text(), c.after);
    else
      EXPECT_EQ(chooser->fontList()->currentRow(), 0);
    EXPECT_EQ(chooser->fontSelectionShown(), c.selectionShown) << c.stored;
  }

  // Leaving the search box applies the selected (here the first) font.
  fontType = "Wingdings";
  chooser->loadFonts("Wingdings", "12", false);
  // Under text rules the unmatched name left row 0 selected but hidden. Settling applies that row,
  // which is "Arial".
  chooser->settleFontName();
  EXPECT_EQ(fontType, "Arial");
  EXPECT_EQ(chooser->fontNameBox()->text(), "Arial");
}

TEST_F(FontChooserTest, ALongFontNameIsMatchedWhole) {
  // Both names share their first 23 characters, as many names here do.
  screenFonts = {"Noto Sans Mono CJK SC Black", "Noto Sans Mono CJK SC Bold"};
  auto chooser = make();
  fontType = "Noto Sans Mono CJK SC Bold";
  // "Black" sorts before "Bold". Matching on only the first 23 characters would therefore pick it,
  // so this check shows the whole stored name is compared.
  chooser->loadFonts(fontType, "12", false);
  EXPECT_EQ(fontType, "Noto Sans Mono CJK SC Bold");
  EXPECT_EQ(chooser->fontNameBox()->text(), "Noto Sans Mono CJK SC Bold");
}

TEST_F(FontChooserTest, TypingSearchesAndEnterCompletes) {
  auto chooser = make(true);
  chooser->loadFonts("Arial", "12", false);
  // Typing matches without regard to case and writes the listed name into fontType at once. The
  // box keeps the text as typed until completeFontName replaces it.
  chooser->fontNameBox()->setText("DEJ");
  EXPECT_EQ(fontType, "DejaVu Sans");
  EXPECT_EQ(chooser->fontNameBox()->text(), "DEJ");
  chooser->completeFontName();
  EXPECT_EQ(chooser->fontNameBox()->text(), "DejaVu Sans");

  // Barcode rules keep the first entry highlighted when nothing matches.
  chooser->fontNameBox()->setText("zzz");
  EXPECT_EQ(fontType, "DejaVu Sans");
  EXPECT_TRUE(chooser->fontSelectionShown());
  chooser->fontNameBox()->setText("");
  chooser->settleFontName();
  EXPECT_EQ(fontType, "Arial");

  // Row 4 of the default list (Arial, arial black, Courier New, DejaVu Sans, Liberation Serif) is
  // Liberation Serif. The list's tooltip follows the pick.
  chooser->pickFont(4);
  EXPECT_EQ(fontType, "Liberation Serif");
  EXPECT_EQ(chooser->fontList()->toolTip(), "Liberation Serif");
}

TEST_F(FontChooserTest, SizeRules) {
  const struct {
    const char* typed;
    bool barcode;
    const char* box;
    double size;
    bool listShown;
  } cases[] = {
      {"150", false, "100", 100, false}, {"150", true, "100", 100, false}, {"5", true, "5", 8, false},
      {"5", false, "5", 5, false},       {"0.5", false, "0.5", 1, false},  {"12.5", false, "12.5", 12.5, false},
      {"", true, "", 8, false},          {"", false, "", 1, false},        {"14", false, "14", 14, true},
      {"9pt", false, "9pt", 9, false},   {"72", true, "72", 72, true},
  };
  for (const auto& c : cases) {
    QWidget parent;
    // A fresh chooser per case keeps one case's rules and typed text from carrying into the next.
    auto chooser = make(c.barcode);
    chooser->loadFonts("Arial", "10", false);
    chooser->fontSizeBox()->setText(c.typed);
    EXPECT_EQ(chooser->fontSizeBox()->text(), c.box) << c.typed << " " << c.barcode;
    // 150 is clamped to 100 in both the box and the size. Below the lowest size, the box keeps the
    // typed text but the stored size becomes lowSizeBecomes: 5 becomes 8 under barcode rules and
    // 0.5 becomes 1 under text rules. An empty box stores that same value.
    EXPECT_EQ(fontSize, c.size) << c.typed << " " << c.barcode;
    // The size list shows a selection only when the typed text equals one of its entries, as 14
    // and 72 do. 12.5 does not.
    EXPECT_EQ(chooser->sizeSelectionShown(), c.listShown) << c.typed << " " << c.barcode;
  }
  EXPECT_EQ(FontChooser::fixedSizes().size(), 16);
}

TEST_F(FontChooserTest, SizeEnterKeepsATypedSizeAndPickingFillsTheBox) {
  auto chooser = make();
  chooser->loadFonts("Arial", "120", false);
  // A stored size over 100 is clamped as soon as the chooser opens.
  EXPECT_EQ(chooser->fontSizeBox()->text(), "100");
  EXPECT_EQ(fontSize, 100);

  chooser->fontSizeBox()->setText("13");
  chooser->completeFontSize();
  EXPECT_EQ(chooser->fontSizeBox()->text(), "13");
  EXPECT_EQ(fontSize, 13);

  // Row 5 of the fixed sizes is 14. Picking it fills the box and stores the size.
  chooser->pickSize(5);
  EXPECT_EQ(chooser->fontSizeBox()->text(), "14");
  EXPECT_EQ(fontSize, 14);
}

TEST_F(FontChooserTest, AProjectWithoutTheCacheTableIsReported) {
  // Without the cache table, loadFonts fills neither list and makes exactly one report that names
  // loadFonts.
  project.db.execute(R"(DROP TABLE "Font Names")");
  auto chooser = make();
  chooser->loadFonts("Arial", "12", false);
  EXPECT_EQ(chooser->fontList()->count(), 0);
  EXPECT_EQ(chooser->sizeList()->count(), 0);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("loadFonts"));
}

}  // namespace
}  // namespace lorvane
