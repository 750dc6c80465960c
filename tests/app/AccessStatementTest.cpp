#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <QLabel>
#include <QTableView>
#include <QTest>

#include "AssembledProgram.h"
#include "DesignerFrameFixture.h"
#include "DialogInput.h"
#include "sourcewindows/DataSourceDialog.h"
#include "datasource/engine/FieldLookup.h"
#include "support/SharedFixtures.h"

namespace lorvane {
namespace {

using test::click;
using test::clickTab;
using test::importedRows;
using test::type;

// A statement typed on the Access tab of the connection dialog, opened from
// the main window's menu, imports exactly the rows it asks for; a statement
// that cannot run is refused and the rows stay.
TEST(AccessStatementFromTheMenu, TypedStatementImportsItsRows) {
  LORVANE_SKIP_WITHOUT_SHARED_FIXTURES();
  test::DesignerFrameFixture fixture;
  QAction* connection = fixture.showConnectionCommand();
  ASSERT_NE(connection, nullptr);
  MainWindow& frame = fixture.frame();

  test::PromptRecorder& recorder = fixture.recorder;
  auto typeStatement = [&recorder](const QString& sql) {
    return [sql, &recorder](QDialog& d) {
      auto& c = dynamic_cast<DataSourceDialog&>(d);
      clickTab(c.sourceTypeTabs(), 2);
      // The location box takes a file from the file chooser.
      recorder.fileNames.push_back(test::SharedFixtures() + "/access/ASampleDatabase.accdb");
      click(c.browseAccessFileButton());
      clickTab(c.accessSourceTabs(), 1);
      c.accessSqlBox()->clear();
      type(c.accessSqlBox(), sql);
      click(c.okButton());
    };
  };
  recorder.onDialog =
      typeStatement("SELECT [Asset No], Cost FROM [Asset Items] WHERE Cost > 5000 ORDER BY Cost DESC, [Asset No]");
  connection->trigger();
  click(frame.refreshButton());
  const QStringList expected = {"30071|6799", "30110|5999", "30055|5433", "30090|5433"};
  EXPECT_EQ(importedRows(fixture.project()), expected);

  recorder.onDialog = typeStatement("SELECT * FROM [Asset Items] WHERE Cost > [Price]");
  connection->trigger();
  recorder.messages.clear();
  click(frame.refreshButton());
  // The import's own box, once: the button does not repeat it.
  const QString refused = "The statement could not be run on the Access database: no such column: Price";
  EXPECT_EQ(recorder.texts().join('\n'), "(3) - " + refused);
  EXPECT_EQ(importedRows(fixture.project()), expected);
  frame.shutDown();
}

// A saved query that joins several tables, picked from the Access tab's
// list, imports its columns under the names Access gives them, so a label's
// {City} finds its column; a statement reading all of the query gives the
// same columns.
TEST(AccessStatementFromTheMenu, SavedJoinQueryKeepsAccessColumnNames) {
  test::DesignerFrameFixture fixture;
  QAction* connection = fixture.showConnectionCommand();
  ASSERT_NE(connection, nullptr);
  MainWindow& frame = fixture.frame();
  test::PromptRecorder& recorder = fixture.recorder;
  const QString sample = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/access/nwind.mdb");
  auto chooseDatabase = [&recorder, sample](DataSourceDialog& c) {
    clickTab(c.sourceTypeTabs(), 2);
    recorder.fileNames.push_back(sample);
    click(c.browseAccessFileButton());
    click(c.accessConnectButton());
  };
  recorder.onDialog = [&](QDialog& d) {
    auto& c = dynamic_cast<DataSourceDialog&>(d);
    chooseDatabase(c);
    clickTab(c.accessSourceTabs(), 0);
    // Typing a name in the closed list picks it.
    c.accessTableBox()->setFocus();
    type(c.accessTableBox(), "Invoices");
    ASSERT_EQ(c.accessTableBox()->currentText(), "Invoices");
    click(c.okButton());
  };
  connection->trigger();
  recorder.messages.clear();
  click(frame.refreshButton());
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('\n').toStdString();
  const QStringList columns = fixture.project().db().columns("DataSource");
  EXPECT_EQ(columns.mid(7, 8), (QStringList{"CustomerID", "CustomersCompanyName", "Address", "City", "Region",
                                            "PostalCode", "Country", "Salesperson"}));
  EXPECT_EQ(columns.size(), 26 + 3);
  EXPECT_EQ(importedRows(fixture.project()).size(), 2155);
  const QString city = lookupFirstRowValue(&fixture.project().db(), "{City}");
  EXPECT_EQ(city, "I. de Margarita");  // the longest of the customers' cities

  recorder.onDialog = [&](QDialog& d) {
    auto& c = dynamic_cast<DataSourceDialog&>(d);
    chooseDatabase(c);
    clickTab(c.accessSourceTabs(), 1);
    c.accessSqlBox()->clear();
    type(c.accessSqlBox(), "SELECT * FROM [Invoices] WHERE City = \"I. de Margarita\"");
    click(c.okButton());
  };
  connection->trigger();
  click(frame.refreshButton());
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('\n').toStdString();
  EXPECT_EQ(fixture.project().db().columns("DataSource"), columns);
  EXPECT_EQ(lookupFirstRowValue(&fixture.project().db(), "{City}"), city);
  frame.shutDown();
}

// A statement typed into Connection Settings' SQL box for an Access
// database computes as Access does: Refresh Data shows the division with
// its fraction, dates moved by days, days between dates, two texts joined
// and Str's blank before a positive number, for the rows a date condition
// picks; OK imports the same rows.
// A division by zero is refused naming it, and the rows stay.
TEST(AccessStatementWindow, TypedExpressionsComputeAsAccess) {
  // Dates and numbers show in the user's regional formats: the United States' here.
  const QLocale regional;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  test::AssembledProgram program;
  writeSetting("PageSetup", "DontShow", "1");
  MainWindow& frame = program.start();
  test::PromptRecorder& recorder = program.recorder;
  const QString sample = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/access/nwind.mdb");
  const QString statement =
      "SELECT OrderID, Freight / 3 AS Third, ShippedDate - OrderDate AS Days, OrderDate + 30 AS Due, "
      "ShipCity + \" \" + UCase(ShipCountry) AS Place, \"No.\" & Str(EmployeeID) AS Seller FROM Orders "
      "WHERE OrderDate < #8/12/1994# - 4 ORDER BY OrderID";
  // What the dialog's grid shows under its header, without the Count column.
  QStringList shown;
  QString status;
  auto typeStatement = [&](const QString& sql) {
    program.onDialog = [&, sql](QDialog& d) {
      auto* settings = dynamic_cast<DataSourceDialog*>(&d);
      if (!settings) return;
      ASSERT_TRUE(test::AssembledProgram::activate(*settings));
      test::clickTab(settings->sourceTypeTabs(), 2);
      recorder.fileNames.push_back(sample);
      QTest::mouseClick(settings->browseAccessFileButton(), Qt::LeftButton);
      test::clickTab(settings->accessSourceTabs(), 1);
      QTest::mouseClick(settings->accessSqlBox()->viewport(), Qt::LeftButton);
      ASSERT_EQ(test::AssembledProgram::focused(), settings->accessSqlBox());
      QTest::keyClick(test::AssembledProgram::focused(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(test::AssembledProgram::focused(), sql);
      ASSERT_EQ(settings->accessSqlBox()->toPlainText(), sql);
      QTest::mouseClick(settings->refreshDataButton(), Qt::LeftButton);
      status = settings->statusPanel()->text();
      shown.clear();
      const QAbstractItemModel* grid = settings->dataGrid()->model();
      for (int r = 1; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < grid->columnCount(); ++c) cells << grid->index(r, c).data().toString();
        shown << cells.join('|');
      }
      QTest::mouseClick(settings->okButton(), Qt::LeftButton);
    };
    program.clickMenu("Tools", "Data Source Connection");
  };
  const QStringList expected = {"10248|10.7933333333333|12|9/3/1994|Reims FRANCE|No. 5",
                                "10249|3.87|5|9/4/1994|Münster GERMANY|No. 6"};
  typeStatement(statement);
  EXPECT_EQ(status, "Done");
  EXPECT_EQ(shown, expected) << shown.join('\n').toStdString();
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('\n').toStdString();
  QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(test::importedRows(program.project()), expected)
      << test::importedRows(program.project()).join('\n').toStdString();
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('\n').toStdString();

  typeStatement("SELECT OrderID, Freight / (EmployeeID - 5) FROM Orders");
  const QString refused =
      "The statement could not be run on the Access database: Freight / (EmployeeID - 5) divides by zero.";
  EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + refused});
  EXPECT_NE(status, "Done");
  EXPECT_EQ(test::importedRows(program.project()), expected);
  program.stop();
  QLocale::setDefault(regional);
}

}  // namespace
}  // namespace lorvane
