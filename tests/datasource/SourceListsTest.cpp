/*
 * Tests the helpers that fill a combo box with sources and mirror its entries into a cache table
 * of the project database, and tests the ODBC source picker dialog. SourceListsTest reads both a
 * combo's texts and a cache table's first column, so one expected list checks both. Workbooks are
 * written on the fly with the SourceFiles helpers, and Access files come from shared fixtures,
 * with the Access test skipped when those are absent. ODBC tests use the private source that
 * SetUpOdbcSource registers. Failures are checked through the fixture's recorder messages and
 * reports.
 */
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

#include "ImportFixture.h"
#include "SourceFiles.h"
#include "support/SharedFixtures.h"
#include "sourcewindows/SourceLists.h"
#include "sourcewindows/OdbcSourcePicker.h"
#include "store/ProjectSchema.h"

namespace lorvane {
namespace {

const QString kAccessFolder = test::SharedFixtures() + "/access/";

class SourceListsTest : public test::ImportFixture {
 protected:
  // Texts in display order, for comparing with a cache.
  QStringList items(const QComboBox& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.itemText(i);
    return out;
  }
  // Orders by rowid, so the cache's insertion order can be compared with the combo's order.
  QStringList cache(const char* table) {
    QStringList out;
    Recordset rs = project.db.query("SELECT * FROM " + Database::quoteIdentifier(table) + " ORDER BY rowid");
    for (; !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
    return out;
  }
  // Shared by all calls in a test, so later checks see what earlier fills left in it.
  QComboBox list;
};

TEST_F(SourceListsTest, SheetsAreListedAsTheImportFindsThem) {
  const QString path = file("book.XLSX");
  test::WriteXlsx(path, {{"Data", {{test::InlineCell("h")}, {test::InlineCell("v")}}},
                         {"It's", {}},
                         {"a\"b", {{test::InlineCell("q")}, {test::InlineCell("w")}}}});
  fillSheetList(&project.db, path, &list);
  // Single quotes are dropped and double quotes doubled: It's lists as Its and a"b as a""b. The
  // doubled form is also what TableSource takes to import that sheet.
  const QStringList expected = {"Data", "Its", "a\"\"b"};
  EXPECT_EQ(items(list), expected);
  EXPECT_EQ(cache(table::kFillSheetNamesCombo), expected);
  // A listed name imports its sheet.
  DBConnectionRow row;
  row.ConnectionType = ConnectionKind::Workbook;
  row.DataSource = path;
  row.TableSource = "a\"\"b";
  row.FirstRowFieldNames = true;
  connect(row);
  // With field names taken from the first row, sheet a"b yields the single data row w.
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows(), QStringList{"w"});

  // A file that is gone empties list and cache quietly.
  fillSheetList(&project.db, file("gone.xlsx"), &list);
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(cache(table::kFillSheetNamesCombo).isEmpty());
  EXPECT_TRUE(recorder.messages.empty());

  // Plain text under an .xls name is reported as message (8) with the path, unlike a missing file.
  const QString notBook = file("notes.xls");
  test::WriteBytes(notBook, "plain text");
  fillSheetList(&project.db, notBook, &list);
  EXPECT_EQ(recorder.texts(), QStringList{"(8) - The file " + notBook + " is not a workbook that can be read."});
}

// Tables come before queries, and item data gives the kind, 1 for a table and 2 for a query.
TEST_F(SourceListsTest, AccessListsTablesThenQueries) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  fillAccessTableList(&project.db, kAccessFolder + "ASampleDatabase.accdb", "", &list);
  const QStringList expected = {"Asset Items", "qryComputerHardwareInOwnerOrder", "qryCostsSummedByOwner",
                                "qryGSTCalculations"};
  EXPECT_EQ(items(list), expected);
  EXPECT_EQ(cache(table::kFillAccessTablesAndQueriesCombo), expected);
  EXPECT_EQ(list.itemData(0).toInt(), 1);
  EXPECT_EQ(list.itemData(3).toInt(), 2);

  // Reopening the dialog restores entries with their kind and selects the
  // stored source.
  QComboBox restored;
  // restoreSourceList gets no file path, so the entries and their kinds come back from the Access
  // cache alone.
  restoreSourceList(&project.db, ConnectionKind::Access, &restored, "qryCostsSummedByOwner");
  EXPECT_EQ(items(restored), expected);
  EXPECT_EQ(restored.currentIndex(), 2);
  EXPECT_EQ(restored.currentData().toInt(), 2);
  // An unknown name leaves nothing selected.
  restoreSourceList(&project.db, ConnectionKind::Access, &restored, "not there");
  EXPECT_EQ(restored.currentIndex(), -1);

  // A missing file empties the cache but leaves the list.
  fillAccessTableList(&project.db, file("gone.accdb"), "", &list);
  EXPECT_EQ(list.count(), 4);
  EXPECT_TRUE(cache(table::kFillAccessTablesAndQueriesCombo).isEmpty());
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(SourceListsTest, OdbcTablesNeedASource) {
  test::SetUpOdbcSource(folder.path());
  OdbcTabSettings tab;
  // A DSN of only spaces counts as none: the list stays empty and nothing is reported.
  tab.dsn = "   ";
  fillOdbcTableList(&project.db, tab, &list);
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(recorder.messages.empty());

  tab.dsn = "LorvaneParts";
  fillOdbcTableList(&project.db, tab, &list);
  EXPECT_EQ(items(list), QStringList{"Parts"});
  EXPECT_EQ(cache(table::kFillDSNTableNamesCombo), QStringList{"Parts"});

  // With customString set, the connection string is used instead of the DSN. Its failure gives
  // message (10), and the PWD value must not appear in the text.
  tab.customString = true;
  tab.connectionString = "DSN=NoSuchSource;PWD=hidden;";
  fillOdbcTableList(&project.db, tab, &list);
  EXPECT_EQ(list.count(), 0);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(recorder.lastText().startsWith("(10) - "));
  EXPECT_FALSE(recorder.lastText().contains("hidden"));
}

TEST_F(SourceListsTest, ChosenSourceKeepsOnlyItsCache) {
  struct Case {
    ConnectionKind type;
    bool sheets, access, odbc;  // kept
  };
  const Case cases[] = {{ConnectionKind::TextFile, true, true, true},
                        {ConnectionKind::Workbook, true, false, false},
                        {ConnectionKind::Access, false, true, false},
                        {ConnectionKind::Odbc, false, false, true}};
  // Each case fills all three caches, clears them for one kind, checks which survived, then
  // empties them all so the next case starts clean.
  for (const Case& c : cases) {
    project.db.execute(R"(INSERT INTO "FillSheetNamesCombo" VALUES ('s'))");
    project.db.execute(R"(INSERT INTO "FillAccessTablesAndQueriesCombo" VALUES ('a', 1))");
    project.db.execute(R"(INSERT INTO "FillDSNTableNamesCombo" VALUES ('o'))");
    clearOtherSourceCaches(&project.db, c.type);
    EXPECT_EQ(!cache(table::kFillSheetNamesCombo).isEmpty(), c.sheets) << static_cast<int>(c.type);
    EXPECT_EQ(!cache(table::kFillAccessTablesAndQueriesCombo).isEmpty(), c.access) << static_cast<int>(c.type);
    EXPECT_EQ(!cache(table::kFillDSNTableNamesCombo).isEmpty(), c.odbc) << static_cast<int>(c.type);
    for (const char* t : {table::kFillSheetNamesCombo, table::kFillAccessTablesAndQueriesCombo,
                          table::kFillDSNTableNamesCombo})
      project.db.execute("DELETE FROM " + Database::quoteIdentifier(t));
  }
}

class DsnPickerTest : public test::ImportFixture {
 protected:
  // Each picker test registers LorvaneParts before any picker lists sources.
  void SetUp() override {
    ImportFixture::SetUp();
    test::SetUpOdbcSource(folder.path());
  }
  OdbcSourcePicker picker;
};

TEST_F(DsnPickerTest, PreselectsTheNamedSourceExactly) {
  struct Case {
    QString name;
    bool selected;
  };
  // The match is case-sensitive. chosenSource keeps the name passed in even when no row is
  // selected.
  const Case cases[] = {{"LorvaneParts", true}, {"lorvaneparts", false}, {"", false}, {"Other", false}};
  for (const Case& c : cases) {
    OdbcSourcePicker p;
    p.fillSourceList(c.name);
    // Only the private source lists are visible, so there is exactly one row, and column 1 shows
    // its driver.
    ASSERT_EQ(p.sourceList()->topLevelItemCount(), 1);
    EXPECT_EQ(p.sourceList()->topLevelItem(0)->text(1), "SQLite3");
    EXPECT_EQ(p.sourceList()->topLevelItem(0)->isSelected(), c.selected) << c.name.toStdString();
    EXPECT_EQ(p.chosenSource(), c.name);
  }
}

// Cancel never changes the held name; OK takes the selected row only when one is selected.
TEST_F(DsnPickerTest, OkTakesTheSelectionCancelKeepsTheTag) {
  picker.fillSourceList("Typed");
  picker.okButton()->click();  // nothing selected: nothing happens
  EXPECT_EQ(picker.chosenSource(), "Typed");
  picker.cancelButton()->click();
  EXPECT_EQ(picker.chosenSource(), "Typed");
  picker.sourceList()->setCurrentItem(picker.sourceList()->topLevelItem(0));
  picker.okButton()->click();
  EXPECT_EQ(picker.chosenSource(), "LorvaneParts");
}

// Refresh selects again by the name given to fillSourceList, even after the selection was cleared.
TEST_F(DsnPickerTest, RefreshTriesTheHeldNameAgain) {
  picker.fillSourceList("LorvaneParts");
  picker.sourceList()->clearSelection();
  picker.refreshListAction()->trigger();
  EXPECT_TRUE(picker.sourceList()->topLevelItem(0)->isSelected());
}

// The starter fails for each of the three programs tried, which gives exactly one report naming
// startOdbcAdministrator. A starter that succeeds adds no report.
TEST_F(DsnPickerTest, AddDsnStartsTheAdministratorOrReports) {
  QStringList tried;
  picker.setProgramStarter([&](const QString& p) {
    tried << p;
    return false;
  });
  picker.addSourceAction()->trigger();
  EXPECT_EQ(tried.size(), 3);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("Proc : startOdbcAdministrator"));
  picker.setProgramStarter([&](const QString&) { return true; });
  picker.addSourceAction()->trigger();
  EXPECT_EQ(reports.size(), 1);
}

}  // namespace
}  // namespace lorvane
