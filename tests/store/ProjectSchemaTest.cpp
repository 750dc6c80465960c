/*
 * Checks the template database that new projects start from against fixed expectations: which
 * tables exist and their column order, some declared column types, which rows it holds, and how
 * item kinds map to codes and property tables. The TemplateTest fixture opens the template
 * read-only in SetUp, and each test then reads from that one handle. kExpectedTables drives two
 * checks: column order per table, and the full set of table names. A separate test writes the
 * template over an existing non-database file and checks the result.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Version.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "store/ItemKind.h"
#include "store/ProjectSchema.h"

namespace lorvane {
namespace {

// Every table of a project file with its columns in stored order.
const std::pair<const char*, const char*> kExpectedTables[] = {
    {"Version", "Version"},
    {"Units", "Units|Value|Active"},
    {"Paper Sizes", "Default|Paper Width|Paper Height"},
    {"LabelProperties", "ID|Width|Height|Print Unit QTY Type|Print Unit QTY Value|Label Shape|Locked"},
    {"BarcodeProperties",
     "ID|Index|Left|Top|Width|Height|Bar code Type|Source Type|Alignment|Display Value|Rows|Cols|EC Level|"
     "Font Size|Font Type|Bold|Italic|Strikethrough|Underline|Fore Color|Back Color|Show Text|"
     "Allow Full Scalling|Orientation|Locked"},
    {"TextProperties",
     "ID|Index|Left|Top|Width|Height|Source Type|Alignment|Display Value|Font Size|Font Type|Bold|Italic|"
     "Strikethrough|Underline|Fore Color|Back Color|Locked|Decimal Places|ShowOnlyDecimalPlaces|WordWrap"},
    {"PictureProperties", "ID|Index|Left|Top|Width|Height|Location|Locked"},
    {"History", "AutoID|Group|Type|ID|Order|Bookmark"},
    {"Group", "ID|Group"},
    {"Page Layout",
     "Top Margin|Left Margin|Vertical Spacing|Horizontal Spacing|Rows|Cols|Orientation|StartLabel|EndLabel|"
     "Paper Size|Paper Width|Paper Height"},
    {"DBConnection",
     "Connection Type|Connection String|Data Source|Username|Password|Table Source Type|Table Source|Delimiter|"
     "First Row Field Names|AutoRefresh"},
    {"Font Names", "Font Names"},
    {"FillSheetNamesCombo", "FillSheetNamesCombo"},
    {"FillDSNTableNamesCombo", "FillDSNTableNamesCombo"},
    {"FillAccessTablesAndQueriesCombo", "FillAccessTablesAndQueriesCombo|ItemData"},
};

// SetUp asserts that the file exists before opening it. A fatal failure in SetUp makes gtest skip
// the test body, so a missing template shows up as one clear failure rather than a series of query
// errors.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(AppPaths::templateFile())) << AppPaths::templateFile().toStdString();
    db.open(AppPaths::templateFile(), Database::Mode::ReadOnly);
  }
  Database db;
};

// The template path must end in "/Template" plus the version string, and that string is pinned to
// "3.10". Changing kVersionString therefore fails here until this expectation is changed with it.
TEST_F(TemplateTest, IsNamedAfterTheVersion) {
  EXPECT_TRUE(AppPaths::templateFile().endsWith("/Template" + QString(kVersionString)));
  EXPECT_EQ(QString(kVersionString), "3.10");
}

// Columns are compared as one '|'-joined string per table. Both name lists are then sorted so that
// the order tableNames returns does not matter, while a missing or extra table still fails.
// DataSource is never part of the template.
TEST_F(TemplateTest, HoldsEveryTableWithItsColumnsInOrder) {
  QStringList expectedNames;
  for (const auto& [name, columns] : kExpectedTables) {
    expectedNames << name;
    EXPECT_EQ(db.columns(name).join('|'), QString(columns)) << name;
  }
  QStringList actual = db.tableNames();
  actual.sort();
  expectedNames.sort();
  EXPECT_EQ(actual, expectedNames);
  EXPECT_FALSE(db.tableExists("DataSource"));
}

// The kind table names the stored codes, words and property tables as they
// were; a code no kind has reads as nothing.
TEST_F(TemplateTest, EveryItemKindHasItsCodeWordAndTable) {
  const struct {
    ItemKind kind;
    long code;
    const char* word;
    const char* table;
  } expected[] = {{ItemKind::Barcode, 1, "Barcode", "BarcodeProperties"},
                  {ItemKind::Text, 2, "Text", "TextProperties"},
                  {ItemKind::Picture, 3, "Picture", "PictureProperties"},
                  {ItemKind::Label, 4, "Label", "LabelProperties"}};
  ASSERT_EQ(kItemKinds.size(), std::size(expected));
  for (const auto& e : expected) {
    EXPECT_EQ(kindCode(e.kind), e.code);
    EXPECT_EQ(itemKindOfCode(e.code), e.kind);
    EXPECT_EQ(itemKindName(e.kind), QString(e.word));
    EXPECT_EQ(PropertyTable(e.kind), QString(e.table));
    EXPECT_TRUE(db.tableExists(e.table)) << e.table;
  }
  // One past the last valid code. With the four kinds listed above this is 5, so the codes -1, 0,
  // 5 and 900 must all give nullopt.
  const long past = static_cast<long>(kItemKinds.size()) + 1;
  for (long code : {-1L, 0L, past, 900L}) EXPECT_EQ(itemKindOfCode(code), std::nullopt) << code;
}

TEST_F(TemplateTest, FixedColumnTypes) {
  struct Case {
    const char* table;
    const char* column;
    const char* type;
  };
  const Case cases[] = {
      {"LabelProperties", "Width", "DOUBLE"},        {"BarcodeProperties", "Left", "DOUBLE"},
      {"TextProperties", "Height", "DOUBLE"},        {"PictureProperties", "Top", "DOUBLE"},
      {"TextProperties", "Decimal Places", "VARCHAR(2)"}, {"TextProperties", "WordWrap", "INTEGER"},
      {"Page Layout", "Rows", "DOUBLE"},             {"Page Layout", "Horizontal Spacing", "DOUBLE"},
      {"DBConnection", "Table Source", "TEXT"},      {"DBConnection", "AutoRefresh", "INTEGER"},
      {"History", "AutoID", "INTEGER"},
  };
  for (const Case& c : cases) {
    const QVariant type =
        db.scalar("SELECT \"type\" FROM pragma_table_info(?) WHERE \"name\" = ?", {c.table, c.column});
    EXPECT_EQ(type.toString(), c.type) << c.table << "." << c.column;
  }
  // AutoNumber keys are assigned by the engine.
  EXPECT_EQ(db.scalar("SELECT \"pk\" FROM pragma_table_info('LabelProperties') WHERE \"name\" = 'ID'").toInt(), 1);
}

// The stored stamp may still read "3.00", or it may match the current version. There must be
// exactly one Version row, at most one active unit, and at least one default paper size. scalar
// takes the first default row, whose width must be above zero.
TEST_F(TemplateTest, MeetsTheTemplateContract) {
  const QString version = db.scalar(R"(SELECT "Version" FROM "Version")").toString();
  EXPECT_TRUE(version == "3.00" || version == kVersionString) << version.toStdString();
  EXPECT_EQ(db.scalar(R"(SELECT count(*) FROM "Version")").toInt(), 1);

  EXPECT_DOUBLE_EQ(db.scalar(R"(SELECT "Value" FROM "Units" WHERE "Units" = 'mm')").toDouble(), 56.7);
  EXPECT_DOUBLE_EQ(db.scalar(R"(SELECT "Value" FROM "Units" WHERE "Units" = 'in')").toDouble(), 1440.0);
  EXPECT_LE(db.scalar(R"(SELECT count(*) FROM "Units" WHERE "Active" = 1)").toInt(), 1);

  EXPECT_GE(db.scalar(R"(SELECT count(*) FROM "Paper Sizes" WHERE "Default" = 1)").toInt(), 1);
  EXPECT_GT(db.scalar(R"(SELECT "Paper Width" FROM "Paper Sizes" WHERE "Default" = 1)").toDouble(), 0);

  // Every table that holds a project's items, history, layout or connection must start with no
  // rows.
  for (const char* empty : {"LabelProperties", "BarcodeProperties", "TextProperties", "PictureProperties", "History",
                            "Group", "Page Layout", "DBConnection", "Font Names", "FillSheetNamesCombo",
                            "FillDSNTableNamesCombo", "FillAccessTablesAndQueriesCombo"})
    EXPECT_EQ(db.scalar("SELECT count(*) FROM " + Database::quoteIdentifier(empty)).toInt(), 0) << empty;
}

// A non-database file is written at the target path first. After WriteTemplateDatabase that path
// must open as a database holding History, and no ".partial" file may be left next to it.
TEST(TemplateWriterTest, ReplacesAnOldFileAndLeavesNoPartialFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Template");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a database");
  }
  WriteTemplateDatabase(path);
  Database db;
  db.open(path, Database::Mode::ReadOnly);
  EXPECT_TRUE(db.tableExists("History"));
  EXPECT_FALSE(QFile::exists(path + ".partial"));
}

}  // namespace
}  // namespace lorvane
