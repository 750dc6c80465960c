/*
 * Drives the connection dialog through its widgets and checks three things: the connection row it
 * writes to the project, the messages it raises through the fixture's recorder, and what its
 * preview grid shows. ConnectionDialogTest builds on ImportFixture, whose recorder supplies the
 * answers to message boxes, file choosers and nested dialogs, queued before the step that asks for
 * them, and keeps every message raised. stored() reads the row back from the project database on
 * each call, so it sees saves made without OK. Several tests let one dialog go out of scope and
 * open another, so that the second sees only what was stored.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "ImportFixture.h"
#include "SourceFiles.h"
#include "datasource/frmConnection.h"
#include "datasource/frmSequentialNumbering.h"
#include "platform/AppPaths.h"
#include "platform/Settings.h"
#include "store/ProjectSchema.h"

namespace lorvane {
namespace {

// The trailing slash lets each test append a bare file name such as DateTestDatabase.mdb.
const QString kAccessFolder = QStringLiteral(LORVANE_FIXTURES_DIR "/access/");

class ConnectionDialogTest : public test::ImportFixture {
 protected:
  // Reads afresh on every call, so each check sees the latest save; it is empty while no row has
  // been written.
  std::optional<DBConnectionRow> stored() { return ReadDBConnection(project.db); }
  // The default content is a header line and three rows of two comma-separated fields; the file
  // goes in the fixture's folder and its full path is returned.
  QString writeText(const QString& name, const QByteArray& content = "Code,Qty\nA,1\nB,2\nC,3\n") {
    const QString path = file(name);
    test::WriteBytes(path, content);
    return path;
  }
  // sendEvent delivers the key press synchronously, so the dialog's handler has run before this
  // returns; no key release follows.
  void press(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
};

// With no stored row, OK must stop at the first check, the file location, and must neither set the
// Tag nor write a row.
TEST_F(ConnectionDialogTest, WithoutARowOpensEmptyAndOkSaysWhatIsMissing) {
  frmConnection dialog;
  EXPECT_EQ(dialog.tabConnection()->currentIndex(), 0);
  // The five delimiter options are indices 0 to 4; a reopened dialog with an empty stored
  // delimiter checks index 4.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(dialog.optDelimeter(i)->isChecked());
  EXPECT_FALSE(dialog.cmdPreview()->isEnabled());
  EXPECT_TRUE(dialog.flxGridData()->isHidden());
  dialog.cmdApply()->click();
  EXPECT_EQ(recorder.texts(), QStringList{"(7) - Please Enter a Valid File Location"});
  EXPECT_EQ(dialog.Tag(), "");
  EXPECT_FALSE(stored());
}

TEST_F(ConnectionDialogTest, EachTabSaysWhatIsMissing) {
  const QString book = file("b.xlsx");
  test::WriteXlsx(book, {{"S", {}}});
  struct Case {
    const char* what;
    std::function<void(frmConnection&)> setUp;
    QString error;
  };
  // Each case fills its tab only partly, so OK names the first thing still missing. A DSN of
  // spaces passes the DSN check and fails later on the table, while a connection string of spaces
  // fails at once.
  const Case cases[] = {
      {"workbook without sheet",
       [&](frmConnection& d) {
         d.tabConnection()->setCurrentIndex(1);
         d.txtExcelFileLocation()->setText(book);
       },
       "Please Select a Valid Sheet."},
      {"Access without table",
       [&](frmConnection& d) {
         d.tabConnection()->setCurrentIndex(2);
         d.txtDBFileLocation()->setText(kAccessFolder + "DateTestDatabase.mdb");
       },
       "Please Select a Valid Field or Query."},
      {"Access SQL of spaces",
       [&](frmConnection& d) {
         d.tabConnection()->setCurrentIndex(2);
         d.txtDBFileLocation()->setText(kAccessFolder + "DateTestDatabase.mdb");
         d.tabSQLOrTable()->setCurrentIndex(1);
         d.txtSQL()->setPlainText("   ");
       },
       "Please enter Valid SQL"},
      {"ODBC without DSN", [](frmConnection& d) { d.tabConnection()->setCurrentIndex(3); },
       "Please Enter a Valid DSN."},
      {"ODBC DSN of spaces passes, table missing",
       [](frmConnection& d) {
         d.tabConnection()->setCurrentIndex(3);
         d.txtDSNName()->setText("  ");
       },
       "Please Select a Valid Table"},
      {"ODBC connection string of spaces",
       [](frmConnection& d) {
         d.tabConnection()->setCurrentIndex(3);
         d.tabDSN()->setCurrentIndex(1);
         d.txtConnectionString()->setPlainText("  ");
       },
       "Please Enter a Valid Connection String."},
      {"ODBC SQL of spaces",
       [](frmConnection& d) {
         d.tabConnection()->setCurrentIndex(3);
         d.txtDSNName()->setText("x");
         d.tabODBCTable()->setCurrentIndex(1);
         d.txtODBCSQL()->setPlainText("   ");
       },
       "Please Enter Valid SQL"},
  };
  // Each case gets a fresh dialog and clears the recorded messages, so texts() holds only the
  // message of this OK.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, messages from earlier cases would make the single-item comparison fail.
    recorder.messages.clear();
    frmConnection dialog;
    c.setUp(dialog);
    dialog.cmdApply()->click();
    EXPECT_EQ(recorder.texts(), QStringList{"(7) - " + c.error});
    EXPECT_FALSE(stored());
  }
}

// Browsing saves at once, without OK: the path is stored with an empty delimiter, and the chosen
// file's folder, with a trailing slash, goes to the "Dir"/"Default" setting.
TEST_F(ConnectionDialogTest, TextFileChosenBeforeADelimiterReopensOnOther) {
  const QString path = writeText("a.csv");
  {
    frmConnection dialog;
    // The queued name is what the file chooser returns when the browse button asks.
    recorder.fileNames.push_back(path);
    dialog.cmdBrowseTextFile()->click();
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->DataSource, path);
    EXPECT_EQ(stored()->Delimiter, "");
    EXPECT_TRUE(dialog.cmdPreview()->isEnabled());
    EXPECT_EQ(GetSetting("Dir", "Default"), QFileInfo(path).absolutePath() + "/");
  }
  frmConnection again;
  EXPECT_TRUE(again.optDelimeter(4)->isChecked());
  EXPECT_EQ(again.txtDelimeter()->text(), "");
  EXPECT_EQ(again.txtTextFileLocation()->text(), path);
}

// Covers one setup for each tab and sub-tab. After OK, opening the dialog again must leave every
// stored field as it was. Across all six there must be no message and no report.
TEST_F(ConnectionDialogTest, SettingsSurviveReopening) {
  test::SetUpOdbcSource(folder.path());
  const QString text = writeText("a.csv");
  const QString book = file("b.xlsx");
  test::WriteXlsx(book, {{"First", {}}, {"Second", {{test::InlineCell("h")}, {test::InlineCell("v")}}}});
  std::vector<std::function<void(frmConnection&)>> setUps = {
      [&](frmConnection& d) {
        d.txtTextFileLocation()->setText(text);
        d.optDelimeter(2)->setChecked(true);
        d.chkFirstRowContainsFieldNames()->setChecked(true);
        d.chkAutRefresh()->setChecked(true);
      },
      [&](frmConnection& d) {
        d.tabConnection()->setCurrentIndex(1);
        recorder.fileNames.push_back(book);
        d.cmdBrowseExcelFile()->click();
        d.cmbSheet()->setCurrentIndex(1);
        d.chkFirstRowExcel()->setChecked(true);
      },
      [&](frmConnection& d) {
        d.tabConnection()->setCurrentIndex(2);
        d.txtDBFileLocation()->setText(kAccessFolder + "ASampleDatabase.accdb");
        d.txtPassword()->setText("pw");
        // Refresh fills cmbTableDefs from the database; the query is then picked by its name.
        d.cmdRefresh()->click();
        d.cmbTableDefs()->setCurrentIndex(d.cmbTableDefs()->findText("qryGSTCalculations"));
      },
      [&](frmConnection& d) {
        d.tabConnection()->setCurrentIndex(2);
        d.txtDBFileLocation()->setText(kAccessFolder + "DateTestDatabase.mdb");
        d.tabSQLOrTable()->setCurrentIndex(1);
        // The trailing CR-LF and space check that reopening keeps the SQL text as it was stored.
        d.txtSQL()->setPlainText("SELECT * FROM DateTest\r\n ");
      },
      [&](frmConnection& d) {
        d.tabConnection()->setCurrentIndex(3);
        d.txtDSNName()->setText("LorvaneParts");
        d.txtDSNUsername()->setText("me");
        d.txtDSNPassword()->setText("secret");
        // Connect fills cmbODBCTables from the data source that SetUpOdbcSource registered.
        d.cmdODBCConnect()->click();
        d.cmbODBCTables()->setCurrentIndex(0);
      },
      [&](frmConnection& d) {
        d.tabConnection()->setCurrentIndex(3);
        d.tabDSN()->setCurrentIndex(1);
        d.txtConnectionString()->setPlainText("DSN=LorvaneParts;");
        d.tabODBCTable()->setCurrentIndex(1);
        d.txtODBCSQL()->setPlainText("SELECT 1");
      },
  };
  for (size_t i = 0; i < setUps.size(); ++i) {
    SCOPED_TRACE(i);
    {
      frmConnection dialog;
      setUps[i](dialog);
      dialog.cmdApply()->click();
      EXPECT_EQ(dialog.Tag(), "1");
    }
    ASSERT_TRUE(stored());
    // The row is read before the dialog is reopened and again after, because opening the dialog
    // may save it again.
    const DBConnectionRow before = *stored();
    frmConnection again;
    EXPECT_EQ(again.cmdPreview()->isEnabled(), true);
    const DBConnectionRow after = *stored();
    EXPECT_EQ(after.ConnectionType, before.ConnectionType);
    EXPECT_EQ(after.ConnectionString, before.ConnectionString);
    EXPECT_EQ(after.DataSource, before.DataSource);
    EXPECT_EQ(after.Username, before.Username);
    EXPECT_EQ(after.Password, before.Password);
    EXPECT_EQ(after.TableSourceType, before.TableSourceType);
    EXPECT_EQ(after.TableSource, before.TableSource);
    EXPECT_EQ(after.Delimiter, before.Delimiter);
    EXPECT_EQ(after.FirstRowFieldNames, before.FirstRowFieldNames);
    EXPECT_EQ(after.AutoRefresh, before.AutoRefresh);
  }
  EXPECT_TRUE(recorder.messages.empty()) << recorder.lastText().toStdString();
  EXPECT_TRUE(reports.isEmpty());
}

// Each change of tab or choice is stored straight away. Picking a query stores type 2 with its
// name; switching to the SQL sub-tab stores type 3, with the text kept exactly as typed.
TEST_F(ConnectionDialogTest, StoredValuesAreWhatTheTabsHold) {
  frmConnection dialog;
  dialog.tabConnection()->setCurrentIndex(2);
  dialog.txtDBFileLocation()->setText(kAccessFolder + "ASampleDatabase.accdb");
  dialog.cmdRefresh()->click();
  dialog.cmbTableDefs()->setCurrentIndex(dialog.cmbTableDefs()->findText("qryCostsSummedByOwner"));
  EXPECT_EQ(stored()->TableSourceType, 2);
  EXPECT_EQ(stored()->TableSource, "qryCostsSummedByOwner");
  dialog.tabSQLOrTable()->setCurrentIndex(1);
  dialog.txtSQL()->setPlainText(" SELECT *\nFROM DateTest ");
  EXPECT_EQ(stored()->TableSourceType, 3);
  EXPECT_EQ(stored()->TableSource, " SELECT *\nFROM DateTest ");  // as typed

  // Back to "Table / Query" with SQL present: asks, and No keeps the text.
  recorder.answers.push_back(MessageAnswer::No);
  // Answered No: the SQL text stays, but the stored type still goes back to 2.
  dialog.tabSQLOrTable()->setCurrentIndex(0);
  EXPECT_EQ(recorder.lastText(), "Do you want to clear the SQL Text?");
  EXPECT_FALSE(dialog.txtSQL()->toPlainText().isEmpty());
  EXPECT_EQ(stored()->TableSourceType, 2);
  dialog.tabSQLOrTable()->setCurrentIndex(1);
  recorder.answers.push_back(MessageAnswer::Yes);
  dialog.tabSQLOrTable()->setCurrentIndex(0);
  EXPECT_TRUE(dialog.txtSQL()->toPlainText().isEmpty());
}

// 500000 bytes opens without a question; one byte more asks Yes/No. Answered No, the earlier path
// stays, yet the folder setting, first set to "elsewhere", still moves to the large file's folder.
TEST_F(ConnectionDialogTest, LargeTextFileAsksFirst) {
  const QString small = writeText("small.csv", QByteArray(500000, 'a'));
  const QString large = writeText("large.csv", QByteArray(500001, 'a'));
  frmConnection dialog;
  recorder.fileNames = {small};
  dialog.cmdBrowseTextFile()->click();
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(dialog.txtTextFileLocation()->text(), small);
  recorder.fileNames = {large};
  recorder.answers = {MessageAnswer::No};
  SaveSetting("Dir", "Default", "elsewhere");
  dialog.cmdBrowseTextFile()->click();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_TRUE(recorder.lastText().startsWith("This is a very large file"));
  EXPECT_EQ(dialog.txtTextFileLocation()->text(), small);
  EXPECT_EQ(GetSetting("Dir", "Default"), QFileInfo(large).absolutePath() + "/");
}

// Losing focus trims white space, removes one outer pair of quotes and drops line breaks without
// putting anything in their place. So the text "\"\"DSN=x\"\"" keeps one pair of quotes, and
// "DSN=a\nUID=b" becomes "DSN=aUID=b".
TEST_F(ConnectionDialogTest, ConnectionStringIsCleanedWhenLeft) {
  struct Case {
    QString typed, cleaned;
  };
  const Case cases[] = {
      {"  \"DSN=x;\"\r\n", "DSN=x;"},
      {"\"", ""},
      {"\"\"DSN=x\"\"", "\"DSN=x\""},
      {"DSN=a\nUID=b", "DSN=aUID=b"},
  };
  // One dialog serves every case; each case replaces the whole text before the focus-out.
  frmConnection dialog;
  for (const Case& c : cases) {
    dialog.txtConnectionString()->setPlainText(c.typed);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(dialog.txtConnectionString(), &out);
    EXPECT_EQ(dialog.txtConnectionString()->toPlainText(), c.cleaned);
  }
}

// While shown, choosing a file and a delimiter saves the row, and from then on Cancel is disabled
// and Escape leaves the dialog open.
TEST_F(ConnectionDialogTest, AnAutoSaveWhileShownLocksCancel) {
  const QString path = writeText("a.csv");
  frmConnection dialog;
  dialog.show();
  EXPECT_TRUE(dialog.cmdCancel()->isEnabled());
  dialog.txtTextFileLocation()->setText(path);
  dialog.optDelimeter(0)->setChecked(true);
  EXPECT_FALSE(dialog.cmdCancel()->isEnabled());
  press(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  // The choice also refreshed the preview: header, then the rows.
  QTableWidget* grid = dialog.flxGridData();
  EXPECT_TRUE(grid->isVisible());
  // With the default four-line file and delimiter 0, the grid has 5 rows and 3 columns, and its
  // top-left cell reads "Count".
  ASSERT_EQ(grid->rowCount(), 5);
  ASSERT_EQ(grid->columnCount(), 3);
  EXPECT_EQ(grid->item(0, 0)->text(), "Count");
  EXPECT_EQ(dialog.statusPanel()->text(), "Done");
}

// Enter in the password box runs Connect, and the Access test file yields one entry. Enter in the
// multi-line SQL box types a line break. Enter anywhere else, here on a checkbox, acts as OK.
TEST_F(ConnectionDialogTest, EnterIsOkExceptInPasswordAndMultiLineBoxes) {
  frmConnection dialog;
  dialog.show();
  dialog.tabConnection()->setCurrentIndex(2);
  dialog.txtDBFileLocation()->setText(kAccessFolder + "DateTestDatabase.mdb");
  dialog.txtPassword()->setFocus();
  press(dialog.txtPassword(), Qt::Key_Return);
  EXPECT_EQ(dialog.cmbTableDefs()->count(), 1);  // Connect ran
  EXPECT_TRUE(recorder.messages.empty());
  dialog.tabSQLOrTable()->setCurrentIndex(1);
  dialog.txtSQL()->setFocus();
  press(dialog.txtSQL(), Qt::Key_Return);
  EXPECT_EQ(dialog.txtSQL()->toPlainText(), "\n");
  EXPECT_TRUE(recorder.messages.empty());
  // With the box emptied on the SQL sub-tab, the OK that Enter triggers must report the missing
  // SQL.
  dialog.txtSQL()->clear();
  dialog.chkAutRefresh()->setFocus();
  press(dialog.chkAutRefresh(), Qt::Key_Return);
  EXPECT_EQ(recorder.texts(), QStringList{"(7) - Please enter Valid SQL"});
}

TEST_F(ConnectionDialogTest, SequenceFileBecomesTheSource) {
  frmConnection dialog;
  dialog.show();
  // The nested numbering dialog is filled with 1 to 12 and applied when it opens, before trigger()
  // returns.
  recorder.onDialog = [](QDialog& d) {
    auto& sequence = static_cast<frmSequentialNumbering&>(d);
    sequence.txtStart()->setText("1");
    sequence.txtEnd()->setText("12");
    sequence.cmdApply()->click();
  };
  dialog.mnuGenerateSequentialNumbering()->trigger();
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->DataSource, AppPaths::sequenceFile());
  EXPECT_EQ(stored()->Delimiter, "\t");
  // Twelve numbers give 13 grid rows; the last row's second column holds "12".
  EXPECT_EQ(dialog.flxGridData()->rowCount(), 13);
  EXPECT_EQ(dialog.flxGridData()->item(12, 1)->text(), "12");
}

// The sheet and DSN caches are filled first; OK with an Access source must empty both and keep
// only the Access list, which holds the one entry that Refresh found.
TEST_F(ConnectionDialogTest, OkKeepsOnlyTheChosenSourcesList) {
  project.db.execute(R"(INSERT INTO "FillSheetNamesCombo" VALUES ('s'))");
  project.db.execute(R"(INSERT INTO "FillDSNTableNamesCombo" VALUES ('o'))");
  frmConnection dialog;
  dialog.tabConnection()->setCurrentIndex(2);
  dialog.txtDBFileLocation()->setText(kAccessFolder + "DateTestDatabase.mdb");
  dialog.cmdRefresh()->click();
  dialog.cmbTableDefs()->setCurrentIndex(0);
  dialog.cmdApply()->click();
  EXPECT_EQ(dialog.Tag(), "1");
  EXPECT_EQ(project.db.scalar(R"(SELECT count(*) FROM "FillSheetNamesCombo")").toInt(), 0);
  EXPECT_EQ(project.db.scalar(R"(SELECT count(*) FROM "FillDSNTableNamesCombo")").toInt(), 0);
  EXPECT_EQ(project.db.scalar(R"(SELECT count(*) FROM "FillAccessTablesAndQueriesCombo")").toInt(), 1);
}

}  // namespace
}  // namespace lorvane
