/*
 * Tests of DataSourceDialog, the Connection Settings window with Text File, MS Excel, MS Access
 * 97-2003 and ODBC / DSN tabs, checked against the DBConnection row it stores in the project
 * database. The fixture reads that row back through stored() and answers file pickers, questions,
 * nested dialogs and consent prompts through the recorder, so each test works the dialog only
 * through its widgets. Some changes store the row at once and others only on OK. Tests needing the
 * shared Access fixtures skip when those are absent. The second group covers which connections and
 * statements count as the user's own, so that the next import asks consent only for what the
 * project stored and refuses views that call file functions.
 */
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "ImportFixture.h"
#include "SourceFiles.h"
#include "support/SharedFixtures.h"
#include "datasource/engine/SourceConsent.h"
#include "sourcewindows/DataSourceDialog.h"
#include "sourcewindows/SequenceDialog.h"
#include "platform/AppPaths.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "store/ProjectSchema.h"

namespace lorvane {
namespace {

// The Access databases read by several tests lie in this shared fixtures folder.
const QString kAccessFolder = test::SharedFixtures() + "/access/";

class DataSourceDialogTest : public test::ImportFixture {
 protected:
  // Empty when no DBConnection row has been written.
  std::optional<DBConnectionRow> stored() { return readConnection(project.db); }
  // The default content is a header line and three rows, four lines in all.
  QString writeText(const QString& name, const QByteArray& content = "Code,Qty\nA,1\nB,2\nC,3\n") {
    const QString path = file(name);
    test::WriteBytes(path, content);
    return path;
  }
  // The key press goes straight to the given widget, whichever widget has focus.
  void press(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
};

TEST_F(DataSourceDialogTest, WithoutARowOpensEmptyAndOkSaysWhatIsMissing) {
  DataSourceDialog dialog(&project.db);
  EXPECT_EQ(dialog.sourceTypeTabs()->currentIndex(), 0);
  // The loop walks every Delimiter value up to Other, which must stay the last one.
  for (int i = 0; i <= static_cast<int>(DataSourceDialog::Delimiter::Other); ++i)
    EXPECT_FALSE(dialog.delimiterButton(static_cast<DataSourceDialog::Delimiter>(i))->isChecked());
  EXPECT_FALSE(dialog.refreshDataButton()->isEnabled());
  EXPECT_TRUE(dialog.dataGrid()->isHidden());
  dialog.okButton()->click();
  // OK with nothing entered shows the numbered "(7)" message, leaves the dialog unaccepted and
  // writes no row.
  EXPECT_EQ(recorder.texts(), QStringList{"(7) - Please Enter a Valid File Location"});
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(stored());
}

TEST_F(DataSourceDialogTest, TabsKeepTheirTitlesAndOrder) {
  DataSourceDialog dialog(&project.db);
  QTabWidget* tabs = dialog.sourceTypeTabs();
  ASSERT_EQ(tabs->count(), 4);
  const QStringList titles{"Text File", "MS Excel", "MS Access 97-2003", "ODBC / DSN"};
  for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->tabText(i), titles[i]);
  // The tab of a stored connection is the one of its kind.
  DBConnectionRow access;
  access.ConnectionType = ConnectionKind::Access;
  writeConnection(project.db, access);
  DataSourceDialog reopened(&project.db);
  EXPECT_EQ(reopened.sourceTypeTabs()->tabText(reopened.sourceTypeTabs()->currentIndex()), "MS Access 97-2003");
}

TEST_F(DataSourceDialogTest, EachTabSaysWhatIsMissing) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  const QString book = file("b.xlsx");
  test::WriteXlsx(book, {{"S", {}}});
  struct Case {
    const char* what;
    std::function<void(DataSourceDialog&)> setUp;
    QString error;
  };
  // Each case fills one tab up to the missing piece and expects that tab's message. A DSN of
  // spaces passes its check and fails at the table instead, while a connection string or SQL of
  // spaces is refused.
  const Case cases[] = {
      {"workbook without sheet",
       [&](DataSourceDialog& d) {
         d.sourceTypeTabs()->setCurrentIndex(1);
         d.workbookFileBox()->setText(book);
       },
       "Please Select a Valid Sheet."},
      {"Access without table",
       [&](DataSourceDialog& d) {
         d.sourceTypeTabs()->setCurrentIndex(2);
         d.accessFileBox()->setText(kAccessFolder + "DateTestDatabase.mdb");
       },
       "Please Select a Valid Field or Query."},
      {"Access SQL of spaces",
       [&](DataSourceDialog& d) {
         d.sourceTypeTabs()->setCurrentIndex(2);
         d.accessFileBox()->setText(kAccessFolder + "DateTestDatabase.mdb");
         d.accessSourceTabs()->setCurrentIndex(1);
         d.accessSqlBox()->setPlainText("   ");
       },
       "Please enter Valid SQL"},
      {"ODBC without DSN", [](DataSourceDialog& d) { d.sourceTypeTabs()->setCurrentIndex(3); },
       "Please Enter a Valid DSN."},
      {"ODBC DSN of spaces passes, table missing",
       [](DataSourceDialog& d) {
         d.sourceTypeTabs()->setCurrentIndex(3);
         d.dsnBox()->setText("  ");
       },
       "Please Select a Valid Table"},
      {"ODBC connection string of spaces",
       [](DataSourceDialog& d) {
         d.sourceTypeTabs()->setCurrentIndex(3);
         d.odbcConnectionTabs()->setCurrentIndex(1);
         d.connectionStringBox()->setPlainText("  ");
       },
       "Please Enter a Valid Connection String."},
      {"ODBC connection string naming a driver by its file",
       [](DataSourceDialog& d) {
         d.sourceTypeTabs()->setCurrentIndex(3);
         d.odbcConnectionTabs()->setCurrentIndex(1);
         // A Driver= entry naming a library file rather than a registered driver is refused, with
         // the message quoting what was named.
         d.connectionStringBox()->setPlainText("Driver=\"" LORVANE_MARK_LIBRARY "\";");
         d.odbcSourceTabs()->setCurrentIndex(1);
         d.odbcSqlBox()->setPlainText("SELECT 1");
       },
       "The connection string names the driver \"" LORVANE_MARK_LIBRARY
       "\", which is not a driver registered with the ODBC driver manager. Use a registered driver's name."},
      {"ODBC SQL of spaces",
       [](DataSourceDialog& d) {
         d.sourceTypeTabs()->setCurrentIndex(3);
         d.dsnBox()->setText("x");
         d.odbcSourceTabs()->setCurrentIndex(1);
         d.odbcSqlBox()->setPlainText("   ");
       },
       "Please Enter Valid SQL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.messages.clear();
    DataSourceDialog dialog(&project.db);
    c.setUp(dialog);
    dialog.okButton()->click();
    EXPECT_EQ(recorder.texts(), QStringList{"(7) - " + c.error});
    EXPECT_FALSE(stored());
  }
}

TEST_F(DataSourceDialogTest, TextFileChosenBeforeADelimiterReopensOnOther) {
  const QString path = writeText("a.csv");
  {
    DataSourceDialog dialog(&project.db);
    // Choosing a file with Browse stores the row at once, before any delimiter or OK, with an
    // empty delimiter. The file's folder, with a trailing slash, becomes the default Dir setting.
    recorder.fileNames.push_back(path);
    dialog.browseTextFileButton()->click();
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->DataSource, path);
    EXPECT_EQ(stored()->Delimiter, "");
    EXPECT_TRUE(dialog.refreshDataButton()->isEnabled());
    EXPECT_EQ(readSetting("Dir", "Default"), QFileInfo(path).absolutePath() + "/");
  }
  DataSourceDialog again(&project.db);
  // A stored empty delimiter reopens with Other checked and its box empty.
  EXPECT_TRUE(again.delimiterButton(DataSourceDialog::Delimiter::Other)->isChecked());
  EXPECT_EQ(again.otherDelimiterBox()->text(), "");
  EXPECT_EQ(again.textFileBox()->text(), path);
}

TEST_F(DataSourceDialogTest, SettingsSurviveReopening) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  test::SetUpOdbcSource(folder.path());
  const QString text = writeText("a.csv");
  const QString book = file("b.xlsx");
  test::WriteXlsx(book, {{"First", {}}, {"Second", {{test::InlineCell("h")}, {test::InlineCell("v")}}}});
  // One setup per tab and sub-tab. After OK, just reopening the dialog must leave every stored
  // field as it was and enable Refresh Data.
  std::vector<std::function<void(DataSourceDialog&)>> setUps = {
      [&](DataSourceDialog& d) {
        d.textFileBox()->setText(text);
        d.delimiterButton(DataSourceDialog::Delimiter::Semicolon)->setChecked(true);
        d.textFirstRowNamesBox()->setChecked(true);
        d.autoRefreshBox()->setChecked(true);
      },
      [&](DataSourceDialog& d) {
        d.sourceTypeTabs()->setCurrentIndex(1);
        recorder.fileNames.push_back(book);
        d.browseWorkbookButton()->click();
        d.sheetBox()->setCurrentIndex(1);
        d.sheetFirstRowNamesBox()->setChecked(true);
      },
      [&](DataSourceDialog& d) {
        d.sourceTypeTabs()->setCurrentIndex(2);
        d.accessFileBox()->setText(kAccessFolder + "ASampleDatabase.accdb");
        d.accessPasswordBox()->setText("pw");
        d.accessConnectButton()->click();
        d.accessTableBox()->setCurrentIndex(d.accessTableBox()->findText("qryGSTCalculations"));
      },
      [&](DataSourceDialog& d) {
        d.sourceTypeTabs()->setCurrentIndex(2);
        d.accessFileBox()->setText(kAccessFolder + "DateTestDatabase.mdb");
        d.accessSourceTabs()->setCurrentIndex(1);
        // The trailing CRLF and space must survive the round trip unchanged.
        d.accessSqlBox()->setPlainText("SELECT * FROM DateTest\r\n ");
      },
      [&](DataSourceDialog& d) {
        d.sourceTypeTabs()->setCurrentIndex(3);
        d.dsnBox()->setText("LorvaneParts");
        d.dsnUserBox()->setText("me");
        d.dsnPasswordBox()->setText("secret");
        d.odbcConnectButton()->click();
        d.odbcTableBox()->setCurrentIndex(0);
      },
      [&](DataSourceDialog& d) {
        d.sourceTypeTabs()->setCurrentIndex(3);
        d.odbcConnectionTabs()->setCurrentIndex(1);
        d.connectionStringBox()->setPlainText("DSN=LorvaneParts;");
        d.odbcSourceTabs()->setCurrentIndex(1);
        d.odbcSqlBox()->setPlainText("SELECT 1");
      },
  };
  for (size_t i = 0; i < setUps.size(); ++i) {
    SCOPED_TRACE(i);
    {
      DataSourceDialog dialog(&project.db);
      setUps[i](dialog);
      dialog.okButton()->click();
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_TRUE(stored());
    const DBConnectionRow before = *stored();
    DataSourceDialog again(&project.db);
    EXPECT_EQ(again.refreshDataButton()->isEnabled(), true);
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

TEST_F(DataSourceDialogTest, StoredValuesAreWhatTheTabsHold) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  DataSourceDialog dialog(&project.db);
  dialog.sourceTypeTabs()->setCurrentIndex(2);
  dialog.accessFileBox()->setText(kAccessFolder + "ASampleDatabase.accdb");
  dialog.accessConnectButton()->click();
  dialog.accessTableBox()->setCurrentIndex(dialog.accessTableBox()->findText("qryCostsSummedByOwner"));
  // Picking from the list stores the choice at once, without OK, as a Query because the name is
  // one.
  EXPECT_EQ(stored()->TableSourceType, TableSourceKind::Query);
  EXPECT_EQ(stored()->TableSource, "qryCostsSummedByOwner");
  dialog.accessSourceTabs()->setCurrentIndex(1);
  dialog.accessSqlBox()->setPlainText(" SELECT *\nFROM DateTest ");
  EXPECT_EQ(stored()->TableSourceType, TableSourceKind::Sql);
  // The SQL is stored exactly as typed, spaces and line break included.
  EXPECT_EQ(stored()->TableSource, " SELECT *\nFROM DateTest ");  // as typed

  // Back to "Table / Query" with SQL present: asks, and No keeps the text.
  recorder.answers.push_back(MessageAnswer::No);
  // The answer is queued before the tab change, because that change asks its question right away.
  dialog.accessSourceTabs()->setCurrentIndex(0);
  EXPECT_EQ(recorder.lastText(), "Do you want to clear the SQL Text?");
  EXPECT_FALSE(dialog.accessSqlBox()->toPlainText().isEmpty());
  // No keeps the text, yet the stored kind still goes back to Query.
  EXPECT_EQ(stored()->TableSourceType, TableSourceKind::Query);
  dialog.accessSourceTabs()->setCurrentIndex(1);
  recorder.answers.push_back(MessageAnswer::Yes);
  dialog.accessSourceTabs()->setCurrentIndex(0);
  EXPECT_TRUE(dialog.accessSqlBox()->toPlainText().isEmpty());
}

TEST_F(DataSourceDialogTest, LargeTextFileAsksFirst) {
  // 500000 bytes is taken without a question and 500001 asks, so the limit lies just above 500000.
  const QString small = writeText("small.csv", QByteArray(500000, 'a'));
  const QString large = writeText("large.csv", QByteArray(500001, 'a'));
  DataSourceDialog dialog(&project.db);
  recorder.fileNames = {small};
  dialog.browseTextFileButton()->click();
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(dialog.textFileBox()->text(), small);
  recorder.fileNames = {large};
  recorder.answers = {MessageAnswer::No};
  // The folder is set elsewhere first to show that picking the large file updates it even when the
  // file is declined.
  writeSetting("Dir", "Default", "elsewhere");
  dialog.browseTextFileButton()->click();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_TRUE(recorder.lastText().startsWith("This is a very large file"));
  // Answering No keeps the earlier file in the box.
  EXPECT_EQ(dialog.textFileBox()->text(), small);
  EXPECT_EQ(readSetting("Dir", "Default"), QFileInfo(large).absolutePath() + "/");
}

TEST_F(DataSourceDialogTest, ConnectionStringIsCleanedWhenLeft) {
  struct Case {
    QString typed, cleaned;
  };
  // Leaving the box trims outer whitespace, removes line breaks without putting a space in their
  // place, and strips one pair of surrounding quotes. A lone quote becomes empty, and doubled
  // quotes lose only the outer pair.
  const Case cases[] = {
      {"  \"DSN=x;\"\r\n", "DSN=x;"},
      {"\"", ""},
      {"\"\"DSN=x\"\"", "\"DSN=x\""},
      {"DSN=a\nUID=b", "DSN=aUID=b"},
  };
  DataSourceDialog dialog(&project.db);
  for (const Case& c : cases) {
    dialog.connectionStringBox()->setPlainText(c.typed);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(dialog.connectionStringBox(), &out);
    EXPECT_EQ(dialog.connectionStringBox()->toPlainText(), c.cleaned);
  }
}

TEST_F(DataSourceDialogTest, AnAutoSaveWhileShownLocksCancel) {
  const QString path = writeText("a.csv");
  DataSourceDialog dialog(&project.db);
  dialog.show();
  EXPECT_TRUE(dialog.cancelButton()->isEnabled());
  dialog.textFileBox()->setText(path);
  // With a file set, checking a delimiter stores the row at once; from then on Cancel is disabled.
  dialog.delimiterButton(DataSourceDialog::Delimiter::Comma)->setChecked(true);
  EXPECT_FALSE(dialog.cancelButton()->isEnabled());
  // Escape does not close the dialog either once the row is stored.
  press(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  // The choice also refreshed the preview: header, then the rows.
  QTableView* grid = dialog.dataGrid();
  EXPECT_TRUE(grid->isVisible());
  // Five rows: the header row and all four lines of the file, Code,Qty included. Three columns:
  // Count and the two of the file.
  ASSERT_EQ(grid->model()->rowCount(), 5);
  ASSERT_EQ(grid->model()->columnCount(), 3);
  // The first header cell is Count, a column the import adds ahead of the file's own.
  EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "Count");
  EXPECT_EQ(dialog.statusPanel()->text(), "Done");
}

TEST_F(DataSourceDialogTest, EnterIsOkExceptInPasswordAndMultiLineBoxes) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  DataSourceDialog dialog(&project.db);
  dialog.show();
  dialog.sourceTypeTabs()->setCurrentIndex(2);
  dialog.accessFileBox()->setText(kAccessFolder + "DateTestDatabase.mdb");
  dialog.accessPasswordBox()->setFocus();
  press(dialog.accessPasswordBox(), Qt::Key_Return);
  // Enter in the password box runs Connect, not OK: the one table is listed and no message is
  // shown.
  EXPECT_EQ(dialog.accessTableBox()->count(), 1);  // Connect ran
  EXPECT_TRUE(recorder.messages.empty());
  dialog.accessSourceTabs()->setCurrentIndex(1);
  dialog.accessSqlBox()->setFocus();
  press(dialog.accessSqlBox(), Qt::Key_Return);
  // Enter in the multi-line SQL box inserts a newline there.
  EXPECT_EQ(dialog.accessSqlBox()->toPlainText(), "\n");
  EXPECT_TRUE(recorder.messages.empty());
  dialog.accessSqlBox()->clear();
  dialog.autoRefreshBox()->setFocus();
  press(dialog.autoRefreshBox(), Qt::Key_Return);
  // Enter anywhere else acts as OK, and the emptied SQL box then fails its check.
  EXPECT_EQ(recorder.texts(), QStringList{"(7) - Please enter Valid SQL"});
}

// The dialog takes no input while it imports the rows it previews (the
// import lets it paint meanwhile) and takes it again afterwards, also when
// the file can no longer be read.
TEST_F(DataSourceDialogTest, TakesNoInputWhileItImportsAndAgainAfter) {
  const QString path = writeText("a.csv");
  DataSourceDialog dialog(&project.db);
  dialog.show();
  recorder.fileNames.push_back(path);
  dialog.browseTextFileButton()->click();
  dialog.delimiterButton(DataSourceDialog::Delimiter::Comma)->click();
  ASSERT_TRUE(dialog.refreshDataButton()->isEnabled());
  bool seenBusy = false;
  QTimer look;
  // A zero-interval timer fires whenever the event loop runs during the import and records whether
  // the dialog was disabled at that moment.
  QObject::connect(&look, &QTimer::timeout, [&] { seenBusy = seenBusy || !dialog.isEnabled(); });
  look.start(0);

  dialog.refreshDataButton()->click();
  EXPECT_TRUE(seenBusy);
  EXPECT_TRUE(dialog.isEnabled());
  // The header row plus the four lines of the file.
  EXPECT_EQ(dialog.dataGrid()->model()->rowCount(), 5);  // the first line is a row too

  ASSERT_TRUE(QFile::remove(path));
  seenBusy = false;
  dialog.refreshDataButton()->click();
  EXPECT_TRUE(seenBusy);
  EXPECT_TRUE(dialog.isEnabled());
  // With the file gone the grid shrinks to two rows, while the dialog and Refresh Data are enabled
  // again.
  EXPECT_EQ(dialog.dataGrid()->model()->rowCount(), 2);  // emptied
  EXPECT_TRUE(dialog.refreshDataButton()->isEnabled());
}

// Refresh Data shows the header row in bold above the first 60,000 rows,
// the first column shaded, and each column as wide as its widest text
// shown (twips, plus 150, at most 4000): texts beyond the shown rows do
// not count.
TEST_F(DataSourceDialogTest, RefreshDataShowsTheFirstRowsMeasured) {
  // 60005 rows are imported so that the grid, showing 60000, leaves five out.
  constexpr int kShown = 60000;
  const QString greek = QString::fromUtf8("Ελληνικά γράμματα και λέξεις");
  QByteArray csv = "Code,N,Words,Long,Description\n";
  for (int i = 1; i <= kShown + 5; ++i) {
    QByteArray digits = "8", words = "x", longText = "y";
    if (i == 2) digits = QByteArray(12, '8');
    if (i == 3) words = greek.toUtf8();
    if (i == 4) longText = QByteArray(600, 'W');
    // This 40-digit value lies past the shown rows and must not widen column N.
    if (i == kShown + 3) digits = QByteArray(40, '8');  // beyond the grid
    csv += "C" + QByteArray::number(i) + "," + digits + "," + words + "," + longText + ",x\n";
  }
  const QString path = writeText("many.csv", csv);
  DBConnectionRow row;
  row.ConnectionType = ConnectionKind::TextFile;
  row.DataSource = path;
  row.Delimiter = ",";
  row.FirstRowFieldNames = true;
  row.AutoRefresh = 0;
  writeConnection(project.db, row);

  DataSourceDialog dialog(&project.db);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_TRUE(dialog.refreshDataButton()->isEnabled());
  QTest::mouseClick(dialog.refreshDataButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.statusPanel()->text(), "Done");
  EXPECT_TRUE(recorder.messages.empty()) << recorder.lastText().toStdString();
  // Every row is imported, though only the first 60000 are shown.
  EXPECT_EQ(project.db.scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), kShown + 5);

  const QAbstractItemModel* grid = dialog.dataGrid()->model();
  ASSERT_EQ(grid->rowCount(), kShown + 1);
  // Six columns: Count and the five of the file.
  ASSERT_EQ(grid->columnCount(), 6);
  const auto cell = [grid](int r, int c) { return grid->index(r, c).data().toString(); };
  EXPECT_EQ((QStringList{cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5)}),
            (QStringList{"Count", "Code", "N", "Words", "Long", "Description"}));
  EXPECT_EQ((QStringList{cell(1, 0), cell(1, 1), cell(3, 3), cell(kShown, 0), cell(kShown, 1)}),
            (QStringList{"1", "C1", greek, QString::number(kShown), "C" + QString::number(kShown)}));

  // The header row is bold, the first column below it shaded.
  const QBrush shade = dialog.palette().button();
  for (const int c : {0, 1, 5}) {
    EXPECT_TRUE(grid->index(0, c).data(Qt::FontRole).value<QFont>().bold()) << c;
    EXPECT_FALSE(grid->index(1, c).data(Qt::FontRole).value<QFont>().bold()) << c;
  }
  EXPECT_EQ(grid->index(1, 0).data(Qt::BackgroundRole).value<QBrush>(), shade);
  EXPECT_EQ(grid->index(kShown, 0).data(Qt::BackgroundRole).value<QBrush>(), shade);
  EXPECT_FALSE(grid->index(0, 0).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(grid->index(1, 1).data(Qt::BackgroundRole).isValid());

  QFont bold = dialog.font();
  bold.setBold(true);
  const QFontMetrics metrics(dialog.font()), boldMetrics(bold);
  const auto columnWidth = [](int pixels) {
    // The expected width: pixels to twips, rounded half to even, plus 150, capped at 4000 twips,
    // and back to pixels.
    return ScreenPixels(std::min(static_cast<int>(RoundHalfEven(pixels * kTwipsPerScreenPixel)) + 150, 4000));
  };
  // Plain texts are measured a character at a time, each rounded to a
  // pixel: within half a pixel a character of their whole width.
  struct Case {
    int column;
    int width;
    int within;
  };
  // Column N is set by the twelve eights within 6 pixels, since each character is rounded on its
  // own. Long hits the 4000-twip cap. Description is as wide as its bold header, because every
  // value in it is a single "x".
  const Case cases[] = {
      {2, columnWidth(metrics.horizontalAdvance(QString(12, '8'))), 6},  // the widest shown
      {3, columnWidth(metrics.horizontalAdvance(greek)), 0},
      {4, ScreenPixels(4000), 0},  // at most 4000 twips
      {5, columnWidth(boldMetrics.horizontalAdvance("Description")), 0},  // the header
  };
  for (const Case& c : cases) EXPECT_NEAR(dialog.dataGrid()->columnWidth(c.column), c.width, c.within) << c.column;
}

// The numbers become the source, and the grid shows them, also where the
// text file before them was split at Tab already.
TEST_F(DataSourceDialogTest, SequenceFileBecomesTheSource) {
  struct Case {
    const char* what;
    std::optional<DBConnectionRow> before;
  };
  DBConnectionRow tabbed;
  // A text file split at Tab that was the source before the sequence replaces it.
  tabbed.DataSource = writeText("tabbed.txt", "A\t1\nB\t2\n");
  tabbed.Delimiter = "\t";
  const Case cases[] = {{"no connection", std::nullopt}, {"another file split at Tab", tabbed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project.db.execute(R"(DELETE FROM "DBConnection")");
    if (c.before) writeConnection(project.db, *c.before);
    DataSourceDialog dialog(&project.db);
    dialog.show();
    // The sequence dialog is filled with 1 to 12 and accepted as soon as it is shown.
    recorder.onDialog = [](QDialog& d) {
      auto& sequence = static_cast<SequenceDialog&>(d);
      sequence.startBox()->setText("1");
      sequence.endBox()->setText("12");
      sequence.okButton()->click();
    };
    dialog.generateSequenceAction()->trigger();
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->DataSource, AppPaths::sequenceFile());
    EXPECT_EQ(stored()->Delimiter, "\t");
    // Thirteen rows: the header and the twelve numbers, the last holding 12 in column 1.
    EXPECT_EQ(dialog.dataGrid()->model()->rowCount(), 13);
    EXPECT_EQ(dialog.dataGrid()->model()->index(12, 1).data().toString(), "12");
  }
}

// A protected database lists its tables once its password is typed in the
// Password box; a wrong one is reported and lists nothing.
TEST_F(DataSourceDialogTest, AccessPasswordOpensAProtectedDatabase) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  const QString locked = file("locked.mdb");
  // A copy of the fixture database, protected by a password, is the database the dialog must open.
  test::MakeProtectedAccess("password", kAccessFolder + "DateTestDatabase.mdb", locked, "Open Sesame");
  DataSourceDialog dialog(&project.db);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  dialog.sourceTypeTabs()->setCurrentIndex(2);
  dialog.accessFileBox()->setText(locked);
  QLineEdit* password = dialog.accessPasswordBox();
  password->setFocus();
  // The same password in other letter case is wrong: it is reported and nothing is listed.
  QTest::keyClicks(password, "open sesame");
  QTest::keyClick(password, Qt::Key_Return);
  EXPECT_EQ(dialog.accessTableBox()->count(), 0);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("The password for the Access database " + locked + " is not valid."))
      << reports[0].toStdString();
  password->clear();
  QTest::keyClicks(password, "Open Sesame");
  QTest::keyClick(password, Qt::Key_Return);
  ASSERT_EQ(dialog.accessTableBox()->count(), 1);
  dialog.accessTableBox()->setCurrentIndex(0);
  // The header row and six records of the chosen table.
  EXPECT_EQ(dialog.dataGrid()->model()->rowCount(), 7);  // the header and six records
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // OK stores the password exactly as typed.
  EXPECT_EQ(stored()->Password, "Open Sesame");
  EXPECT_TRUE(recorder.messages.empty()) << recorder.lastText().toStdString();
}

TEST_F(DataSourceDialogTest, OkKeepsOnlyTheChosenSourcesList) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  // Lists left behind for the Excel and ODBC tabs, which OK must empty.
  project.db.execute(R"(INSERT INTO "FillSheetNamesCombo" VALUES ('s'))");
  project.db.execute(R"(INSERT INTO "FillDSNTableNamesCombo" VALUES ('o'))");
  DataSourceDialog dialog(&project.db);
  dialog.sourceTypeTabs()->setCurrentIndex(2);
  dialog.accessFileBox()->setText(kAccessFolder + "DateTestDatabase.mdb");
  dialog.accessConnectButton()->click();
  dialog.accessTableBox()->setCurrentIndex(0);
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(project.db.scalar(R"(SELECT count(*) FROM "FillSheetNamesCombo")").toInt(), 0);
  EXPECT_EQ(project.db.scalar(R"(SELECT count(*) FROM "FillDSNTableNamesCombo")").toInt(), 0);
  // Only the list for the chosen Access source keeps its row.
  EXPECT_EQ(project.db.scalar(R"(SELECT count(*) FROM "FillAccessTablesAndQueriesCombo")").toInt(), 1);
}

}  // namespace
}  // namespace lorvane

namespace lorvane {
namespace {

// What the user types or picks in Connection Settings counts as allowed; a
// connection or statement the project stored, OK'd unchanged, does not: the
// next import asks about it.
TEST_F(DataSourceDialogTest, WhatTheUserTypesIsAllowedWhatTheProjectStoredIsAskedAbout) {
  test::SetUpOdbcSource(folder.path());
  // Whether an import asks (the answer: Don't Allow).
  auto importAsks = [this] {
    // importAsks runs one import that answers Don't Allow to any consent prompt, and returns
    // whether a new prompt was raised.
    const size_t before = recorder.consentRequests.size();
    recorder.consentAnswers = {false};
    importRows(&project.db, ImportProgress::Hidden, ImportWhen::Always, ImportErrors::Told);
    recorder.consentAnswers.clear();
    return recorder.consentRequests.size() > before;
  };
  writeConnection(project.db, odbcSource(3, "SELECT Code FROM Parts"));
  struct Step {
    const char* what;
    std::function<void(DataSourceDialog&)> edit;
    bool asks;
  };
  // The steps run in order on the same stored row, each building on the one before. A statement
  // typed on the project's connection still asks. Typing the password makes the connection the
  // user's, but the stored statement is still the project's. Only once both are the user's, or a
  // table is picked, does the import stop asking.
  const Step steps[] = {
      {"OK on the stored connection", [](DataSourceDialog&) {}, true},
      {"a statement typed on the project's connection",
       [](DataSourceDialog& d) { d.odbcSqlBox()->setPlainText("SELECT Qty FROM Parts"); }, true},
      {"the connection typed, the statement the project's",
       [](DataSourceDialog& d) { d.dsnPasswordBox()->setText("typed"); }, true},
      {"a statement typed on the connection the user typed before",
       [](DataSourceDialog& d) { d.odbcSqlBox()->setPlainText("SELECT Note FROM Parts"); }, false},
      {"a table picked from the list",
       [](DataSourceDialog& d) {
         d.show();
         d.odbcSourceTabs()->setCurrentIndex(0);
         d.odbcConnectButton()->click();
         QComboBox* tables = d.odbcTableBox();
         ASSERT_EQ(tables->count(), 1);
         tables->setFocus();
         // The table is chosen with a key press, as a user would do it, not through
         // setCurrentIndex.
         QTest::keyClick(tables, Qt::Key_Down);
         ASSERT_EQ(tables->currentText(), "Parts");
       },
       false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    {
      DataSourceDialog dialog(&project.db);
      step.edit(dialog);
      dialog.okButton()->click();
      ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(importAsks(), step.asks);
  }
  // A file chosen with "Browse" is the user's, wherever it lies.
  const QString chosen = writeText("chosen.csv");
  {
    DataSourceDialog dialog(&project.db);
    dialog.sourceTypeTabs()->setCurrentIndex(0);
    recorder.fileNames.push_back(chosen);
    dialog.browseTextFileButton()->click();
    dialog.delimiterButton(DataSourceDialog::Delimiter::Comma)->setChecked(true);
    dialog.okButton()->click();
  }
  // A file picked with Browse imports without asking, all four of its lines becoming rows.
  EXPECT_FALSE(importAsks());
  EXPECT_EQ(project.db.scalar(R"(SELECT count(*) FROM "DataSource")").toInt(), 4);
  EXPECT_TRUE(reports.isEmpty());
}

// A view picked from the table list, or read by a statement typed in the
// dialog, is the user's choice and still runs nothing that reaches other
// files: the import is refused with a message naming the view and the
// function, no file is written and no secret comes into the rows. The
// views were harmless when the list showed them; once they call the
// driver's functions, listing the tables is refused as well.
TEST_F(DataSourceDialogTest, AViewPickedOrTypedReachesNoFiles) {
  // SetUpOdbcSource returns the path of the database behind the ODBC source, which replaceViews
  // opens directly.
  const QString source = test::SetUpOdbcSource(folder.path());
  const QString written = file("autostart.desktop");
  const QString secret = file("id_rsa");
  test::WriteBytes(secret, "PRIVATE KEY 0451");
  // replaceViews either makes Products and Keys harmless views returning one constant code, or has
  // AddFileViews rebuild them to read or write the two files named here.
  auto replaceViews = [&](bool harmful) {
    Database db;
    db.open(source);
    db.execute(R"(DROP VIEW IF EXISTS "Products"; DROP VIEW IF EXISTS "Keys")");
    if (harmful) {
      db.close();
      test::AddFileViews(source, written, secret);
      return;
    }
    db.execute(R"(CREATE VIEW "Products" AS SELECT 'P1' AS "Code")");
    db.execute(R"(CREATE VIEW "Keys" AS SELECT 'K1' AS "Code")");
  };
  writeConnection(project.db, odbcSource(1, "Parts"));
  // Rows from the Parts table are imported first, so the check below can show that a refused
  // import leaves them untouched.
  ASSERT_EQ(import(), 1);
  struct Step {
    const char* what;
    std::function<void(DataSourceDialog&)> choose;
    const char* refusal;
  };
  // pick lists and selects the view while it is harmless, then swaps in the harmful version before
  // OK, so the import meets a view the dialog never showed.
  auto pick = [&](const QString& view) {
    return [view, &replaceViews](DataSourceDialog& d) {
      replaceViews(false);
      d.show();
      d.odbcSourceTabs()->setCurrentIndex(0);
      d.odbcConnectButton()->click();
      QComboBox* tables = d.odbcTableBox();
      const int at = tables->findText(view);
      ASSERT_GE(at, 0);
      tables->setFocus();
      while (tables->currentIndex() != at)
        QTest::keyClick(tables, at > tables->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
      replaceViews(true);
    };
  };
  const Step steps[] = {
      {"Products picked", pick("Products"), "view \"Products\" calls blob_export"},
      {"Keys picked", pick("Keys"), "view \"Keys\" calls blob_import"},
      {"a statement typed",
       [](DataSourceDialog& d) {
         d.odbcSourceTabs()->setCurrentIndex(1);
         d.odbcSqlBox()->setPlainText("SELECT Code FROM Keys");
       },
       "view \"Keys\" calls blob_import"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    {
      DataSourceDialog dialog(&project.db);
      step.choose(dialog);
      dialog.okButton()->click();
      ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The rows the dialog showed of the harmless view stay.
    const QStringList before = rows();
    recorder.messages.clear();
    recorder.consentRequests.clear();
    QString message;
    // Each import returns 2 and names the view and the function it calls. No consent is asked, the
    // rows stay as they were, no file is written and the secret's text reaches no row.
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains(step.refusal)) << message.toStdString();
    EXPECT_TRUE(recorder.consentRequests.empty());
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(rows().join(' ').contains("0451"));
    EXPECT_FALSE(QFile::exists(written));
  }
  // Listing the tables now says why it does not.
  recorder.messages.clear();
  DataSourceDialog dialog(&project.db);
  dialog.show();
  dialog.odbcSourceTabs()->setCurrentIndex(0);
  dialog.odbcConnectButton()->click();
  // Connect now lists nothing and shows one message naming the blob function that caused the
  // refusal.
  EXPECT_EQ(dialog.odbcTableBox()->count(), 0);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(recorder.lastText().contains("calls blob_")) << recorder.lastText().toStdString();
  EXPECT_FALSE(QFile::exists(written));
}

// A statement the project brought runs under the project's rules (only a
// query) until the user types it in the SQL box, even back to the same
// text: then it is the user's own and runs as typed statements do (here on
// a database opened query-only, which refuses the write itself).
TEST_F(DataSourceDialogTest, AProjectsStatementTypedOverInTheBoxIsTheUsers) {
  test::SetUpOdbcSource(folder.path());
  const QString statement = "DELETE FROM Parts";
  const DBConnectionRow row = odbcSource(3, statement);
  writeConnection(project.db, row);
  // The connection was allowed before (its tables listed).
  rememberUsersChoice(row, true, false);
  struct Step {
    const char* what;
    std::function<void(DataSourceDialog&)> edit;
    const char* reason;
  };
  // The project's DELETE is refused by the statement check. The same text typed over counts as the
  // user's, runs, and fails instead at the read-only database.
  const Step steps[] = {
      {"OK on the project's statement", [](DataSourceDialog&) {},
       "The statement begins with DELETE. Only a statement that reads"},
      {"the statement typed over with the same text",
       [&statement](DataSourceDialog& d) {
         d.show();
         d.odbcSourceTabs()->setCurrentIndex(1);
         QPlainTextEdit* box = d.odbcSqlBox();
         box->setFocus();
         // Ctrl+A selects the existing text so the typed statement replaces it rather than being
         // added to it.
         QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(box, statement);
         ASSERT_EQ(box->toPlainText(), statement);
       },
       "attempt to write a readonly database"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    {
      DataSourceDialog dialog(&project.db);
      step.edit(dialog);
      dialog.okButton()->click();
      ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    recorder.messages.clear();
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains(step.reason)) << message.toStdString();
  }
}

}  // namespace
}  // namespace lorvane
