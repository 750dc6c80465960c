/*
 * Checks the two ways imported rows are refreshed from a text-file source. refreshImportedRows
 * imports again only when the connection's AutoRefresh is set and a text item of the design is
 * bound to a column. On failure it shows one message carrying its number and calls the openDialog
 * callback. refreshImportNow imports whatever AutoRefresh says, shows a failure without the number
 * and opens no dialog. prepare imports "old" and then rewrites the file to "new", so rows() shows
 * whether an import ran again.
 */
#include <functional>

#include "ImportFixture.h"
#include "SourceFiles.h"
#include "datasource/engine/Refresh.h"

namespace lorvane {
namespace {

class RefreshTest : public test::ImportFixture {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so `file()` and the project already exist when the source is
    // written.
    ImportFixture::SetUp();
    path = file("s.csv");
    test::WriteBytes(path, "Code\nold\n");
  }
  void TearDown() override {
    ImportFixture::TearDown();
  }
  // Imports once, then binds a text item of the current snapshot to a
  // column when `bound`.
  void prepare(int autoRefresh, bool bound = true) {
    DBConnectionRow row = textSource(path, ",", true);
    row.AutoRefresh = autoRefresh;
    connect(row);
    ASSERT_EQ(import(), 1);
    // Source Type 1 binds the text item to a column; 0 leaves it taking nothing from the rows.
    project.db.execute(R"(INSERT INTO "TextProperties" ("ID", "Source Type") VALUES (1, ?))", {bound ? 1 : 0});
    // Type 2 and ID 1 point this History row at text item 1, and Bookmark 1 puts it in the current
    // snapshot.
    project.db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark") VALUES (1, 2, 1, 1))");
    // Written after the import, so the rows still hold "old" until a refresh reads the file again.
    test::WriteBytes(path, "Code\nnew\n");
  }

  // Opens the connection dialog after a failed refresh: counted here.
  std::function<void()> openDialog = [this] { ++dialogs; };
  QString path;
  // Counts calls to openDialog; a test expects 1 after a failed automatic refresh and 0 otherwise.
  int dialogs = 0;
};

TEST_F(RefreshTest, ImportsOnlyWhenTheDesignUsesDataAndTheConnectionAsks) {
  struct Case {
    const char* what;
    int autoRefresh;
    bool bound;
    QString row;
  };
  const Case cases[] = {
      {"refreshes", 1, true, "new"},
      {"connection does not refresh by itself", 0, true, "old"},
      {"design takes nothing from the rows", 1, false, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case clears the previous case's item and file before prepare, so each case starts from
    // one fresh import of "old".
    project.db.execute(R"(DELETE FROM "History")");
    project.db.execute(R"(DELETE FROM "TextProperties")");
    test::WriteBytes(path, "Code\nold\n");
    prepare(c.autoRefresh, c.bound);
    refreshImportedRows(&project.db, false, openDialog);
    EXPECT_EQ(rows(), QStringList{c.row});
  }
  // None of the three cases may fail: no message is shown and no dialog opens.
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(dialogs, 0);
}

TEST_F(RefreshTest, FailureShowsMessageAndOpensTheDialog) {
  prepare(1);
  // With the file gone, the refresh fails: the message carries number 11 and the dialog opens
  // once.
  QFile::remove(path);
  refreshImportedRows(&project.db, false, openDialog);
  EXPECT_EQ(recorder.texts(), QStringList{"(11) - Unable to Find the Text File " + path});
  EXPECT_EQ(dialogs, 1);
}

// A failure the import shows itself is not shown a second time by the
// refresh, with or without its number; the connection dialog still opens.
TEST_F(RefreshTest, AFailureTheImportShowsIsShownOnce) {
  QByteArray wide;
  // Header c1,c2,…,c2000, i.e. 2000 columns, 3 more than the 1997 the message allows.
  for (int i = 1; i <= 2000; ++i) wide += (i > 1 ? ",c" : "c") + QByteArray::number(i);
  const QString tooWide = "The data source has 2000 columns, but a project can take at most 1997 columns. Leave out "
                          "the columns that the labels do not need and try again.";
  // Never written, so the workbook connection points at a file that does not exist.
  const QString book = file("gone.xlsx");
  struct Case {
    const char* what;
    std::function<void()> breakSource;
    QString shown;
  };
  const Case cases[] = {
      {"too many columns", [&] { test::WriteBytes(path, wide + "\n1\n"); }, "(3) - " + tooWide},
      {"missing workbook",
       [&] {
         DBConnectionRow row = textSource(book, ",", true);
         row.ConnectionType = ConnectionKind::Workbook;
         row.TableSource = "Sheet1";
         row.AutoRefresh = 1;
         connect(row);
       },
       "Unable to find your data source, please make sure it exists : " + book},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project.db.execute(R"(DELETE FROM "History")");
    project.db.execute(R"(DELETE FROM "TextProperties")");
    test::WriteBytes(path, "Code\nold\n");
    prepare(1);
    c.breakSource();
    // Cleared after prepare, so that only what the refresh itself shows is counted.
    recorder.messages.clear();
    dialogs = 0;
    refreshImportedRows(&project.db, false, openDialog);
    EXPECT_EQ(recorder.texts(), QStringList{c.shown});
    EXPECT_EQ(dialogs, 1);
    // The Refresh Data button: the same one message.
    recorder.messages.clear();
    refreshImportNow(&project.db);
    EXPECT_EQ(recorder.texts(), QStringList{c.shown});
    // A failed refresh leaves the rows from the last good import in place.
    EXPECT_EQ(rows(), QStringList{"old"});
  }
}

TEST_F(RefreshTest, MissingTableDoesNothing) {
  prepare(1);
  // Without a "DataSource" table nothing is imported again, and no dialog opens.
  project.db.execute(R"(DROP TABLE "DataSource")");
  refreshImportedRows(&project.db, false, openDialog);
  EXPECT_FALSE(project.db.tableExists("DataSource"));
  EXPECT_EQ(dialogs, 0);
}

TEST_F(RefreshTest, NoConnectionRowDropsTableAndOpensTheDialogQuietly) {
  prepare(1);
  // With no connection row the table is dropped, and the dialog opens without any message.
  project.db.execute(R"(DELETE FROM "DBConnection")");
  refreshImportedRows(&project.db, false, openDialog);
  EXPECT_FALSE(project.db.tableExists("DataSource"));
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(dialogs, 1);
}

TEST_F(RefreshTest, RefreshButtonForcesAndShowsPlainMessage) {
  // AutoRefresh is 0, yet the button still imports "new". Its later failure message has no "(11) -
  // " and opens no dialog.
  prepare(0);
  refreshImportNow(&project.db);
  EXPECT_EQ(rows(), QStringList{"new"});
  QFile::remove(path);
  refreshImportNow(&project.db);
  EXPECT_EQ(recorder.texts(), QStringList{"Unable to Find the Text File " + path});
  EXPECT_EQ(dialogs, 0);
}

}  // namespace
}  // namespace lorvane
