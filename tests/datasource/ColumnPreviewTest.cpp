/*
 * Tests of previewColumnValues, which opens a ColumnPreview window listing values of one imported
 * column, and of columnPreviewPosition, which places that window below the button that opened it.
 * The fixture writes a CSV, connects it as a comma-separated text source and imports it into the
 * project's DataSource table. The window is inspected from recorder.onDialog while it is shown.
 * The position test needs no project and checks the arithmetic alone.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTableWidget>

#include "ImportFixture.h"
#include "SourceFiles.h"
#include "sourcewindows/ColumnPreview.h"

namespace lorvane {
namespace {

class ColumnPreviewTest : public test::ImportFixture {
 protected:
  // The file has the header Code,Other and rows c1 to cN; the header names the columns, and the
  // import must report 1.
  void importNumbers(int count) {
    QByteArray content = "Code,Other\n";
    for (int i = 1; i <= count; ++i) content += "c" + QByteArray::number(i) + ",x\n";
    const QString path = file("s.csv");
    test::WriteBytes(path, content);
    connect(textSource(path, ",", true));
    ASSERT_EQ(import(), 1);
  }
  // Reads column 0 of the grid top to bottom, a cell without an item counting as an empty string.
  QStringList cells(const ColumnPreview& w) {
    QStringList out;
    for (int r = 0; r < w.valueGrid()->rowCount(); ++r) {
      const QTableWidgetItem* item = w.valueGrid()->item(r, 0);
      out << (item ? item->text() : QString());
    }
    return out;
  }
};

TEST_F(ColumnPreviewTest, ShowsFirstTwentyMarkedValues) {
  importNumbers(35);
  // Row 2 is taken off the print list and row 3 gets a NULL Code, so both rules can be seen in the
  // grid.
  project.db.execute(R"(UPDATE "DataSource" SET "Print Label" = 0 WHERE "Count" = 2)");
  project.db.execute(R"(UPDATE "DataSource" SET "Code" = NULL WHERE "Count" = 3)");
  int shown = 0;
  recorder.onDialog = [&](QDialog& d) {
    ++shown;
    auto& w = static_cast<ColumnPreview&>(d);
    const QStringList c = cells(w);
    // 21 cells: the name as asked for, then twenty values; skipping row 2 pushes the twentieth
    // value to c21.
    ASSERT_EQ(c.size(), 21);
    EXPECT_EQ(c[0], "code");  // the name as asked for
    EXPECT_EQ(c[1], "c1");
    EXPECT_EQ(c[2], "");       // a null value
    EXPECT_EQ(c[20], "c21");   // row 2 is not marked for printing
    // The column fills the grid less 400 twips, that is 400 / 15 = 26 pixels in integer division.
    EXPECT_EQ(w.valueGrid()->columnWidth(0), w.valueGrid()->width() - 400 / 15);
  };
  QWidget caller;
  QWidget button(&caller);
  previewColumnValues(&project.db, &caller, &button, "code");
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ColumnPreviewTest, NoImportedRowsIsSaidAndNothingShown) {
  previewColumnValues(&project.db, nullptr, nullptr, "Code");
  EXPECT_TRUE(recorder.dialogs.isEmpty());
  EXPECT_EQ(recorder.texts(), QStringList{"There are no data to view"});
}

TEST_F(ColumnPreviewTest, UnknownColumnIsReportedAndTheWindowStillShows) {
  importNumbers(1);
  // A name holding a quote and DROP TABLE fails inside fillValues and is reported, yet the window
  // still opens and the DataSource table is still there.
  previewColumnValues(&project.db, nullptr, nullptr, "Nope\"; DROP TABLE \"DataSource");
  EXPECT_EQ(recorder.dialogs.size(), 1);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("Proc : fillValues"));
  EXPECT_TRUE(project.db.tableExists("DataSource"));
}

TEST_F(ColumnPreviewTest, EscapeClosesTheWindow) {
  ColumnPreview w(&project.db);
  w.show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &esc);
  EXPECT_FALSE(w.isVisible());
}

TEST(ColumnPreviewPositionTest, StaysOnScreenToTheRightAndLiftsAtTheBottom) {
  const QSize window(156, 205), screen(1000, 800);
  struct Case {
    QPoint button;
    QPoint caller;
    QPoint expected;
  };
  // x is caller.x + button.x - half the window width, and y is button.y + 20 + caller.y: 200 + 100
  // - 78 = 222 and 50 + 20 + 100 = 170. At 922 the window's right edge would pass 1000, so x
  // becomes 844. A y of 720 is lifted to 800 - 205 - 53 = 542, 800 twips above the bottom. x = -68
  // is left as is.
  const Case cases[] = {
      {{100, 50}, {200, 100}, {300 - 78, 50 + 20 + 100}},
      {{900, 50}, {100, 100}, {1000 - 156, 170}},                  // right edge meets the screen's
      {{100, 600}, {200, 100}, {222, 800 - 205 - 800 / 15}},        // 800 twips above the bottom
      {{10, 10}, {0, 0}, {10 - 78, 30}},                            // no clamp at the left
  };
  for (const Case& c : cases) EXPECT_EQ(columnPreviewPosition(c.button, 20, c.caller, window, screen), c.expected);
}

}  // namespace
}  // namespace lorvane
