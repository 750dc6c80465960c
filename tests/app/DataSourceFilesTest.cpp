// Text files and workbooks written by other programs, chosen in the
// connection dialog opened from the main window's menu: every cell reaches
// the project, and lines with extra fields are reported on the dialog's
// status line.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "DesignerFrameFixture.h"
#include "DialogInput.h"
#include "sourcewindows/DataSourceDialog.h"

namespace lorvane {
namespace {

const QString kProducers = QStringLiteral(LORVANE_SOURCE_DIR "/tests/datasource/producers/");

using test::click;
using test::clickTab;
using test::importedRows;

TEST(DataSourceFiles, ProducersFilesReachTheProjectThroughTheDialog) {
  test::DesignerFrameFixture fixture;
  QAction* connection = fixture.showConnectionCommand();
  ASSERT_NE(connection, nullptr);
  test::PromptRecorder& recorder = fixture.recorder;

  // A UTF-16 text file LibreOffice wrote: quoted fields with commas,
  // doubled quotes and a line break.
  QString status;
  recorder.onDialog = [&](QDialog& d) {
    auto& c = dynamic_cast<DataSourceDialog&>(d);
    clickTab(c.sourceTypeTabs(), 0);
    click(c.delimiterButton(DataSourceDialog::Delimiter::Comma));
    if (!c.textFirstRowNamesBox()->isChecked()) click(c.textFirstRowNamesBox());
    recorder.fileNames.push_back(kProducers + "text-utf-16.csv");
    click(c.browseTextFileButton());
    status = c.statusPanel()->text();
    click(c.okButton());
  };
  connection->trigger();
  EXPECT_EQ(status, "Done");
  const QStringList rows = importedRows(fixture.project());
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0], QString::fromUtf8("LV000001|Ångström, Björn 1|1.583|4|6.332|LV000001-4|1|#DIV/0!|plain"));
  EXPECT_EQ(rows[1], "LV000002|Say \"hi\"|12.5|2|25|LV000002-2|0|Err:502|two\nlines");
  EXPECT_EQ(rows[2], QString::fromUtf8("LV000003|€ “quoted” – … Œ ™|0.1|7|0.7|LV000003-7|1|#N/A|"));

  // A file whose lines carry more fields than its first: the status line
  // says so.
  const QString ragged = test::dataFolder() + "/ragged.csv";
  {
    QFile file(ragged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Name,Qty\nAda,1\nGrace,2,extra\nLinus,3,x,y\n");
  }
  recorder.onDialog = [&](QDialog& d) {
    auto& c = dynamic_cast<DataSourceDialog&>(d);
    clickTab(c.sourceTypeTabs(), 0);
    recorder.fileNames.push_back(ragged);
    click(c.browseTextFileButton());
    status = c.statusPanel()->text();
    click(c.okButton());
  };
  connection->trigger();
  EXPECT_EQ(status, "2 lines have more fields than the first line; the extra fields were left out. The first is line 3.");
  EXPECT_EQ(importedRows(fixture.project()), (QStringList{"Ada|1", "Grace|2", "Linus|3"}));

  // A Gnumeric workbook: the results of its formulas.
  recorder.onDialog = [&](QDialog& d) {
    auto& c = dynamic_cast<DataSourceDialog&>(d);
    clickTab(c.sourceTypeTabs(), 1);
    recorder.fileNames.push_back(kProducers + "gnumeric.xls");
    click(c.browseWorkbookButton());
    if (!c.sheetFirstRowNamesBox()->isChecked()) click(c.sheetFirstRowNamesBox());
    // The sheet is picked from its list with the keyboard.
    c.sheetBox()->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(c.sheetBox(), &down);
    ASSERT_EQ(c.sheetBox()->currentText(), QStringLiteral("source.csv"));
    click(c.okButton());
  };
  connection->trigger();
  const QStringList book = importedRows(fixture.project());
  ASSERT_EQ(book.size(), 5) << recorder.texts().join('\n').toStdString();
  EXPECT_EQ(book[0], QString::fromUtf8("LV000001|Ångström, Björn 1|1.583|4|6.332|LV000001-4|True|#DIV/0!|plain"));
  EXPECT_EQ(book[4], "LV000005|Last|-3.25|10|-10.8333|last|True|LV000005LV000005|end");
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('\n').toStdString();

  // An Excel 5.0/95 workbook Gnumeric wrote in the Greek code page: its
  // texts, currency, booleans, errors, dates and times.
  QStringList sheets;
  recorder.onDialog = [&](QDialog& d) {
    auto& c = dynamic_cast<DataSourceDialog&>(d);
    clickTab(c.sourceTypeTabs(), 1);
    recorder.fileNames.push_back(kProducers + "gnumeric-95.xls");
    click(c.browseWorkbookButton());
    for (int i = 0; i < c.sheetBox()->count(); ++i) sheets << c.sheetBox()->itemText(i);
    c.sheetBox()->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(c.sheetBox(), &down);
    click(c.okButton());
  };
  connection->trigger();
  EXPECT_EQ(sheets, (QStringList{"Data", "Long", "Labels"}));
  const QStringList older = importedRows(fixture.project());
  ASSERT_EQ(older.size(), 3) << recorder.texts().join('\n').toStdString();
  EXPECT_EQ(older[0], QString::fromUtf8("LV1|Ελληνικά|1.5|2.25|4|6|True|#DIV/0!|True|2024-01-15|12:30:00|"
                                        "2024-02-29 08:05:09|0.125|plain"));
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('\n').toStdString();
  fixture.frame().shutDown();
}

// Sheets the list would show alike, their names differing only by an
// apostrophe or by double quotes (openpyxl's .xlsx and LibreOffice's .xls
// of it): each entry of the list, picked with the keyboard, imports its own
// sheet's rows, and the dialog opened again shows that entry picked.
TEST(DataSourceFiles, SheetsListedAlikeKeepTheirOwnRows) {
  test::DesignerFrameFixture fixture;
  QAction* connection = fixture.showConnectionCommand();
  ASSERT_NE(connection, nullptr);
  test::PromptRecorder& recorder = fixture.recorder;
  // Each sheet's rows: a value numbered from 1 and the sheet's name.
  const struct {
    QString sheet;
    int rows;
  } sheets[] = {{"Bobs", 2}, {"Bob's", 3}, {"Say \"Hi\"", 1}, {"Say Hi", 4}};
  const QStringList listed = {"Bobs", "Bob's", "Say \"\"Hi\"\"", "Say Hi"};
  for (const char* file : {"openpyxl-sheet-names.xlsx", "libreoffice-sheet-names.xls"}) {
    SCOPED_TRACE(file);
    for (int pick = 0; pick < 4; ++pick) {
      SCOPED_TRACE(pick);
      QStringList shown;
      recorder.onDialog = [&](QDialog& d) {
        auto& c = dynamic_cast<DataSourceDialog&>(d);
        clickTab(c.sourceTypeTabs(), 1);
        recorder.fileNames.push_back(kProducers + file);
        click(c.browseWorkbookButton());
        if (!c.sheetFirstRowNamesBox()->isChecked()) click(c.sheetFirstRowNamesBox());
        for (int i = 0; i < c.sheetBox()->count(); ++i) shown << c.sheetBox()->itemText(i);
        c.sheetBox()->setFocus();
        for (int i = 0; i <= pick; ++i) {
          QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
          QApplication::sendEvent(c.sheetBox(), &down);
        }
        click(c.okButton());
      };
      connection->trigger();
      EXPECT_EQ(shown, listed);
      QStringList expected;
      for (int k = 1; k <= sheets[pick].rows; ++k)
        expected << QString("%1 %2|%1").arg(sheets[pick].sheet).arg(k);
      EXPECT_EQ(importedRows(fixture.project()), expected);
      EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('\n').toStdString();

      QString picked;
      recorder.onDialog = [&](QDialog& d) {
        auto& c = dynamic_cast<DataSourceDialog&>(d);
        picked = c.sheetBox()->currentIndex() >= 0 ? c.sheetBox()->currentText() + " at " +
                                                         QString::number(c.sheetBox()->currentIndex())
                                                   : QString();
        click(c.cancelButton());
      };
      connection->trigger();
      EXPECT_EQ(picked, listed[pick] + " at " + QString::number(pick));
    }
  }
  fixture.frame().shutDown();
}

}  // namespace
}  // namespace lorvane
