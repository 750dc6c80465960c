/*
 * Tests how field lists, field lookups and the valid-data check read a project's database after a
 * CSV import. The fixture imports a two-column, one-row CSV through a text-source connection, and
 * `addItem` writes property and `History` rows to build the current snapshot. `readFieldList` is
 * checked for its output, its refresh behaviour and its failures. `fieldExists` is checked for
 * case-insensitive matching, and `validDataExists` for needing a column-bound item in the current
 * snapshot plus imported rows.
 */
#include "ImportFixture.h"
#include "SourceFiles.h"
#include "datasource/engine/FieldLists.h"

namespace lorvane {
namespace {

using test::ImportFixture;

class FieldListsTest : public ImportFixture {
 protected:
  void importColumns() {
    const QString path = file("s.csv");
    test::WriteBytes(path, "a,b\n1,2\n");
    DBConnectionRow row = textSource(path, ",", true);
    // Set `autoRefresh` before calling; the connection is stored with its value at that moment.
    row.AutoRefresh = autoRefresh;
    connect(row);
    ASSERT_EQ(import(), 1);
  }
  // One item of the current snapshot that takes its value (or the label's
  // copies) from a column or not.
  void addItem(int type, bool fromColumn) {
    // Types 1 and 2 use the barcode and text tables, and every other type uses `LabelProperties`;
    // for type 4 the flag lives in "Print Unit QTY Type".
    const QString table = type == 1 ? "BarcodeProperties" : type == 2 ? "TextProperties" : "LabelProperties";
    const QString column = type == 4 ? "Print Unit QTY Type" : "Source Type";
    project.db.execute("INSERT INTO " + Database::quoteIdentifier(table) + " (\"ID\", " +
                           Database::quoteIdentifier(column) + ") VALUES (?, ?)",
                       {nextId, fromColumn ? 1 : 0});
    // `Bookmark` 1 puts the item in the current snapshot.
    project.db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark") VALUES (1, ?, ?, 1))",
                       {type, nextId});
    ++nextId;
  }
  int autoRefresh = 1;
  int nextId = 1;
};

TEST_F(FieldListsTest, ColumnListNamesCountAndSourceColumns) {
  importColumns();
  QStringList fields;
  bool failed = false;
  EXPECT_EQ(readFieldList(&project.db, fields, false, failed, false), ImportResult::Imported);
  // "Count", then each CSV column in order, then three empty entries: six in all for columns a and
  // b.
  EXPECT_EQ(fields, (QStringList{"Count", "a", "b", "", "", ""}));
  EXPECT_FALSE(failed);
}

TEST_F(FieldListsTest, RefreshFollowsTheConnection) {
  autoRefresh = 0;
  importColumns();
  test::WriteBytes(file("s.csv"), "x\n1\n");
  QStringList fields;
  bool failed = false;
  // A refresh is requested, but with `AutoRefresh` 0 the old columns come back even though the
  // file now holds x.
  EXPECT_EQ(readFieldList(&project.db, fields, true, failed, false), ImportResult::Imported);  // no import: it does not refresh by itself
  EXPECT_EQ(fields.mid(0, 3), (QStringList{"Count", "a", "b"}));
  project.db.execute(R"(UPDATE "DBConnection" SET "AutoRefresh" = 1)");
  EXPECT_EQ(readFieldList(&project.db, fields, true, failed, false), ImportResult::Imported);
  // Now the file is re-imported: one column x gives five entries.
  EXPECT_EQ(fields, (QStringList{"Count", "x", "", "", ""}));
}

TEST_F(FieldListsTest, FailedImportLeavesTheListAlone) {
  QStringList fields = {"kept"};
  bool failed = false;
  // No connection row: result 0, no message.
  EXPECT_EQ(readFieldList(&project.db, fields, true, failed, false), ImportResult::NoConnection);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(recorder.messages.empty());
  // A missing file: the import's message with the field list's prefix.
  connect(textSource(file("gone.csv"), ",", true));
  failed = false;
  EXPECT_EQ(readFieldList(&project.db, fields, false, failed, false), ImportResult::Failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(recorder.texts(), QStringList{"(1) - Unable to Find the Text File " + file("gone.csv")});
  // The failed import left the earlier list untouched.
  EXPECT_EQ(fields, QStringList{"kept"});
}

TEST_F(FieldListsTest, FieldExistsIgnoresCase) {
  EXPECT_FALSE(fieldExists(&project.db, "a"));
  importColumns();
  // Names beyond the CSV's columns also exist after import, and case is ignored.
  for (const char* name : {"a", "B", "count", "REMOVE", "print label"}) EXPECT_TRUE(fieldExists(&project.db, name)) << name;
  EXPECT_FALSE(fieldExists(&project.db, "c"));
  // Quote and SQL text are matched as a plain name, which is absent.
  EXPECT_FALSE(fieldExists(&project.db, "a\" FROM x; --"));
}

TEST_F(FieldListsTest, ValidDataNeedsAnItemBoundToAColumn) {
  struct Case {
    int type;
    bool fromColumn;
    bool expected;
  };
  const Case cases[] = {{1, false, false}, {2, false, false}, {4, false, false},
                        {1, true, true},   {2, true, true},   {4, true, true}};
  importColumns();
  for (const Case& c : cases) {
    // Clearing `History` lets only this case's items decide.
    project.db.execute(R"(DELETE FROM "History")");
    if (c.type != 4) addItem(4, false);  // a snapshot holds one label
    addItem(c.type, c.fromColumn);
    EXPECT_EQ(validDataExists(&project.db), c.expected) << c.type << c.fromColumn;
  }
  // Items of an older snapshot do not count.
  project.db.execute(R"(UPDATE "History" SET "Bookmark" = 0)");
  EXPECT_FALSE(validDataExists(&project.db));
  // Nor does anything without imported rows.
  project.db.execute(R"(UPDATE "History" SET "Bookmark" = 1)");
  project.db.execute(R"(DROP TABLE "DataSource")");
  EXPECT_FALSE(validDataExists(&project.db));
  EXPECT_TRUE(reports.isEmpty());
}

}  // namespace
}  // namespace lorvane
