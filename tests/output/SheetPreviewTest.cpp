#include <gtest/gtest.h>

#include <QImage>
#include <QAction>
#include <QDialog>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "support/OutputFixture.h"
#include "drawing/LabelRenderer.h"
#include "output/SheetPreview.h"
#include "platform/Settings.h"
#include "support/ProgressWindow.h"

namespace lorvane {
namespace {

using test::kRed;

// A preview over a small sheet of 300 x 150 twip labels (20 x 10 screen
// pixels) whose one text item is a solid red box, so every label shows as
// red ink in its slot.
class SheetTest : public test::OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    writeSetting("PageSetup", "DontShow", "1");
  }

  void design(int qtyType = 0, const QString& qtyValue = "1", const QString& textValue = "{Name}") {
    label(300, 150, qtyType, qtyValue);
    text(0, 0, 240, 90, textValue, textValue.startsWith('{') ? 1 : 0);
  }
  void rows(int n, const QString& qty = "1") {
    std::vector<QStringList> r;
    for (int i = 1; i <= n; ++i) r.push_back({"Row" + QString::number(i), qty});
    dataSource({"Name", "Qty"}, r);
  }
  // The preview, loaded, with progress reports counted instead of shown.
  SheetPreview& open() {
    preview = std::make_unique<SheetPreview>(project.project, view, &mainWindow);
    preview->hooks().progress = [this](double, double, const QString&) {
      busyWhileDrawing.push_back(!mainWindow.isEnabled());
      return ++progressCalls == cancelAt;
    };
    preview->hooks().progressDone = [] {};
    preview->prepareSheet();
    return *preview;
  }
  bool layOut(long page, SheetPreview::ChangedPosition changed = SheetPreview::ChangedPosition::None) {
    preview->pageNumber = page;
    return preview->layOutSheet(changed);
  }
  // The Count each slot shows ("0" for none), slot 1 first.
  QStringList tags() const {
    QStringList out;
    for (const auto& slot : preview->labelSlots()) out << slot.tag;
    return out;
  }
  // Which slots show a drawn label, as "1"/"0" per slot.
  QString drawn() const {
    QString out;
    for (const auto& slot : preview->labelSlots()) out += slot.picture.isNull() ? '0' : '1';
    return out;
  }
  static QStringList expectTags(int slotCount, int firstSlot, const QList<int>& counts) {
    QStringList out;
    for (int i = 1; i <= slotCount; ++i) {
      const int k = i - firstSlot;
      out << (k >= 0 && k < counts.size() ? QString::number(counts[k]) : QStringLiteral("0"));
    }
    return out;
  }

  // The window the preview sits in, as the main window holds it.
  QWidget mainWindow;
  std::unique_ptr<SheetPreview> preview;
  int progressCalls = 0;
  int cancelAt = -1;
  std::vector<bool> busyWhileDrawing;
};

// Eight rows of three labels, first position 5, ten rows of three copies:
// 30 labels over two sheets; a last position of 12 keeps eight of them.
TEST_F(SheetTest, RunIsSpreadOverPagesFromTheFirstToTheLastPosition) {
  design(0, "3");
  rows(10);
  sheet(100, 100, 60, 60, 8, 3);
  open();
  db().execute(R"(UPDATE "Page Layout" SET "StartLabel" = 5)");

  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(preview->lastPage, 2);
  EXPECT_EQ(preview->navigator().ofCaption, "of 2");
  EXPECT_FALSE(preview->navigator().firstPrevEnabled);
  EXPECT_TRUE(preview->navigator().nextLastEnabled);
  EXPECT_EQ(tags(), expectTags(24, 5, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7}));
  EXPECT_EQ(drawn(), "0000" + QString(20, '1'));

  ASSERT_TRUE(layOut(2));
  EXPECT_EQ(tags(), expectTags(24, 1, {7, 8, 8, 8, 9, 9, 9, 10, 10, 10}));
  EXPECT_EQ(preview->highlightTag(), "24");
  EXPECT_EQ(preview->navigator().pageText, "2");
  EXPECT_TRUE(preview->navigator().firstPrevEnabled);
  EXPECT_FALSE(preview->navigator().nextLastEnabled);

  db().execute(R"(UPDATE "Page Layout" SET "EndLabel" = 12)");
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(preview->lastPage, 1);
  EXPECT_EQ(tags(), expectTags(24, 5, {1, 1, 1, 2, 2, 2, 3, 3}));
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(reports.isEmpty());
  // The window is busy while labels are drawn, and every run gives it back.
  ASSERT_FALSE(busyWhileDrawing.empty());
  EXPECT_EQ(std::count(busyWhileDrawing.begin(), busyWhileDrawing.end(), false), 0);
  EXPECT_TRUE(mainWindow.isEnabled());
}

// The run takes the rows marked for printing and not taken out, in Count
// order; a Remove that was never set (a fresh import) does not take a row
// out.
TEST_F(SheetTest, RunGoesByCountAndAnUnsetRemoveKeepsTheRow) {
  design();
  rows(6);
  sheet(100, 100, 60, 60, 2, 4);
  open();
  db().execute(R"(UPDATE "DataSource" SET "Remove" = NULL WHERE "Count" IN (2, 3))");
  db().execute(R"(UPDATE "DataSource" SET "Remove" = 1 WHERE "Count" = 4)");
  db().execute(R"(UPDATE "DataSource" SET "Print Label" = 0 WHERE "Count" = 5)");
  // The first row stored is the last by Count.
  db().execute(R"(UPDATE "DataSource" SET "Count" = 7 - "Count" WHERE "Count" IN (1, 6))");
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(tags(), expectTags(8, 1, {1, 2, 3, 6}));
  EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
}

// The screen shows each drawn label in its slot where the sheet's margins
// and spacings put it, and nothing in the empty slots.
TEST_F(SheetTest, LabelsAppearWhereTheSheetPutsThem) {
  design();
  rows(3);
  sheet(300, 150, 75, 90, 2, 2);
  open();
  db().execute(R"(UPDATE "Page Layout" SET "StartLabel" = 2)");
  ASSERT_TRUE(layOut(1));
  const QImage screen = preview->grabSheet(QSize(120, 80));
  // Slot (r, c) starts at left 150 + 15 + (c - 1) * 390, top 300 + 15 + (r - 1) * 225
  // twips; its red box is the item's 240 x 90 twips 15 twips further in.
  struct Case {
    int slot;
    bool filled;
  } cases[] = {{1, false}, {2, true}, {3, true}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const int col = (c.slot - 1) % 2, row = (c.slot - 1) / 2;
    const QRect area((150 + 15 + col * 390) / 15, (300 + 15 + row * 225) / 15, 20, 10);
    const QRect ink = inkOf(screen.copy(area), kRed);
    if (!c.filled) {
      EXPECT_TRUE(ink.isEmpty());
      continue;
    }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.left(), 1, 1);
    EXPECT_NEAR(ink.top(), 1, 1);
    EXPECT_NEAR(ink.width(), 16, 1);
  }
}

// Copies from a column are read as numbers made whole with halves to even;
// what is not a number prints nothing.
TEST_F(SheetTest, CopiesFromAColumnAreWholeNumbers) {
  label(300, 150, 1, "Qty");
  text(0, 0, 240, 90, "{Name}", 1);
  dataSource({"Name", "Qty"}, {{"a", "2.5"}, {"b", "3.5"}, {"c", "0"}, {"d", "x"}, {"e", ""}, {"f", "1"}});
  sheet(100, 100, 60, 60, 4, 3);
  open();
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(tags(), expectTags(12, 1, {1, 1, 2, 2, 2, 2, 6}));
  EXPECT_EQ(preview->lastPage, 1);
}

// Counts of rows and columns that are 0, empty or not a number lay out one.
TEST_F(SheetTest, MissingRowAndColumnCountsLayOutOne) {
  design(0, "1", "fixed");
  sheet(100, 100, 60, 60, QVariant(), 0);
  open();
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(preview->labelSlots().size(), 1u);
  sheet(100, 100, 60, 60, "abc", 3);
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(preview->labelSlots().size(), 3u);
}

// Without data every slot from the first position shows the design, one
// page only, not beyond the last position.
TEST_F(SheetTest, WithoutDataOnePageOfIdenticalLabels) {
  design(0, "2", "fixed text");  // no field reference, fixed copies
  rows(40);                      // rows exist but the design does not use them
  sheet(100, 100, 60, 60, 3, 3);
  open();
  db().execute(R"(UPDATE "Page Layout" SET "StartLabel" = 3, "EndLabel" = 7)");
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(drawn(), "001111100");
  EXPECT_EQ(preview->lastPage, 1);
  EXPECT_EQ(preview->navigator().ofCaption, "of 1");
  EXPECT_EQ(preview->highlightTag(), "0");
  EXPECT_FALSE(preview->hasData());
  EXPECT_FALSE(preview->deletionModeAction()->isEnabled());
}

// A run with no label at all has no page; a page beyond the last is laid
// out empty with the next button still enabled.
TEST_F(SheetTest, PageCountsAtTheEdges) {
  design(0, "0");
  rows(2);
  sheet(100, 100, 60, 60, 2, 2);
  open();
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(preview->lastPage, 0);
  EXPECT_EQ(preview->navigator().pageText, "0");
  EXPECT_EQ(preview->navigator().ofCaption, "of 0");

  db().execute(R"(UPDATE "LabelProperties" SET "Print Unit QTY Value" = '1')");
  open();
  ASSERT_TRUE(layOut(3));
  EXPECT_EQ(drawn(), "0000");
  EXPECT_TRUE(preview->navigator().nextLastEnabled);
}

// No printable row: which message depends on whether the table has rows.
TEST_F(SheetTest, NoPrintableRowIsExplained) {
  design();
  rows(0);
  sheet(100, 100, 60, 60, 2, 2);
  open();
  EXPECT_FALSE(layOut(1));
  EXPECT_EQ(recorder.lastText(), "There is no data in your data source");
  rows(2);
  db().execute(R"(UPDATE "DataSource" SET "Print Label" = 0)");
  EXPECT_FALSE(layOut(1));
  EXPECT_EQ(recorder.lastText(), "Cannot find the barcode number entered");
  EXPECT_TRUE(reports.isEmpty());
}

// A field the data source lacks is told once, after the whole page.
TEST_F(SheetTest, MissingFieldIsReportedOnceAtTheEnd) {
  design(0, "1", "{Nope}");
  rows(3);
  sheet(100, 100, 60, 60, 2, 2);
  open();
  EXPECT_FALSE(layOut(1));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(recorder.lastText().startsWith("(12) - Unable to Find Field 'Nope'"));
  EXPECT_EQ(drawn(), "1110");
}

// Cancel in the progress window stops the run and says so.
TEST_F(SheetTest, CancelStopsTheRun) {
  design();
  rows(4);
  sheet(100, 100, 60, 60, 2, 2);
  open();
  ASSERT_TRUE(layOut(1));
  progressCalls = 0;
  cancelAt = 2;  // the second label
  bool success = true;
  EXPECT_TRUE(preview->renderPage(1, 96, success));
  EXPECT_FALSE(success);
  EXPECT_EQ(recorder.lastText(), "Operation cancelled");
  EXPECT_EQ(drawn(), "1100");
}

// A page tells nothing while it is drawn: what it met is told once it is
// over, with the window back and the progress window gone: the warning
// about the run first, then what stopped the page or the cancel.
TEST_F(SheetTest, WhatThePageMetIsToldOnceItIsOver) {
  const QString hugeRun = "The total number of labels is more than 100 000 000.";
  struct Case {
    const char* name;
    const char* field;  // what the text item shows
    int cancelAt;       // the label whose progress cancels; 0 for none
    QStringList texts;  // how each message starts, in order
  } cases[] = {
      {"a run of more than 100 000 000 labels", "{Name}", 0, {hugeRun}},
      {"the same with a field the rows lack", "{Nope}", 0, {hugeRun, "(12) - Unable to Find Field 'Nope'"}},
      {"the same, cancelled", "{Name}", 2, {hugeRun, "Operation cancelled"}},
  };
  design(1, "Qty");
  rows(3, "100000001");
  sheet(100, 100, 60, 60, 2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().execute(R"(UPDATE "TextProperties" SET "Display Value" = ?)", {c.field});
    open();
    // The preview's own progress window, as the program shows it.
    preview->hooks().progress = [&](double done, double total, const QString& status) {
      if (done == c.cancelAt) preview->progressRun().cancel();
      return preview->progressRun().setProgress(done, total, status);
    };
    preview->hooks().progressDone = [&] { preview->progressRun().endRun(); };
    recorder.messages.clear();
    int toldDuringRun = 0;
    recorder.onMessage = [&](const QString&) {
      if (!mainWindow.isEnabled() || test::progressWindow()) ++toldDuringRun;
    };
    layOut(1);
    recorder.onMessage = nullptr;

    const QStringList texts = recorder.texts();
    ASSERT_EQ(texts.size(), c.texts.size()) << texts.join('|').toStdString();
    for (int i = 0; i < texts.size(); ++i) EXPECT_TRUE(texts[i].startsWith(c.texts[i])) << texts[i].toStdString();
    EXPECT_EQ(toldDuringRun, 0);
    EXPECT_TRUE(mainWindow.isEnabled());
  }
  EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
}

// The sheet as the preview read it, drawn as a print draws it, puts every
// label of the page onto the printer page at its slot's place; the preview
// keeps its page.
TEST_F(SheetTest, ThePrintedPageHasTheLabelsWhereThePreviewShowsThem) {
  design();
  rows(3);
  sheet(300, 150, 75, 90, 2, 2);
  open();
  ASSERT_TRUE(layOut(1));
  QImage page(200, 200, QImage::Format_RGB32);  // a 96-dpi "printer"
  page.setDotsPerMeterX(3780);
  page.setDotsPerMeterY(3780);
  page.fill(Qt::white);
  QPainter painter(&page);
  const PrintTarget target{&painter, 15, 15, 0, 0};
  SheetRenderer printed(project.project);
  printed.setLayout(preview->sheetLayout());
  PageOutput output;
  output.printer = &target;
  const PageDrawn result = printed.drawPage(1, output);
  painter.end();
  EXPECT_TRUE(result.drawn);
  EXPECT_EQ(drawn(), "1110");
  // Slots 1..3 hold labels: the ink spans from the first to the third slot.
  const QRect ink = inkOf(page, kRed);
  EXPECT_NEAR(ink.left(), (150 + 15 + 15) / 15, 1);
  EXPECT_NEAR(ink.top(), (300 + 15 + 15) / 15, 1);
  EXPECT_NEAR(ink.right(), (150 + 15 + 390 + 15 + 240) / 15, 1);
  EXPECT_NEAR(ink.bottom(), (300 + 15 + 225 + 15 + 90) / 15, 1);
}

// Slots that a smaller sheet no longer has go away.
TEST_F(SheetTest, StaleSlotsGoWithALayoutOfFewerLabels) {
  design(0, "1", "fixed");
  sheet(100, 100, 60, 60, 3, 3);
  open();
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(preview->labelSlots().size(), 9u);
  sheet(100, 100, 60, 60, 2, 2);
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(preview->labelSlots().size(), 4u);
}

// A page turn reuses the run's counts only while the project's rows stay as
// they are: rows another connection adds (an import beside the window) and
// rows this one changes reach the next page turn.
TEST_F(SheetTest, PageTurnsSeeRowsChangedSinceTheLastLayout) {
  design();
  rows(6);
  sheet(100, 100, 60, 60, 2, 2);
  open();
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(preview->lastPage, 2);
  {
    Database other;
    other.open(project.path);
    other.execute(R"(INSERT INTO "DataSource" ("Count", "Name", "Qty", "Remove", "Print Label"))"
                  R"( VALUES (7, 'Row7', '1', 0, 1), (8, 'Row8', '1', 0, 1), (9, 'Row9', '1', 0, 1))");
  }
  ASSERT_TRUE(layOut(2));
  EXPECT_EQ(preview->lastPage, 3);
  EXPECT_EQ(tags(), QStringList({"5", "6", "7", "8"}));
  db().execute(R"(UPDATE "DataSource" SET "Print Label" = 0 WHERE "Count" > 4)");
  ASSERT_TRUE(layOut(1));
  EXPECT_EQ(preview->lastPage, 1);
}

// The sheet used last is remembered for new projects.
TEST_F(SheetTest, LayoutIsRememberedInTheSettings) {
  design(0, "1", "fixed");
  sheet(340.2, 351.5, 10, 20, 0, 3);
  open();
  layOut(1);
  EXPECT_EQ(readSetting("Label", "TopMargin"), "340.2");
  EXPECT_EQ(readSetting("Label", "LeftMargin"), "351.5");
  EXPECT_EQ(readSetting("Label", "VerticalSpacing"), "10");
  EXPECT_EQ(readSetting("Label", "HorizontalSpacing"), "20");
  EXPECT_EQ(readSetting("Label", "Rows"), "0");
  EXPECT_EQ(readSetting("Label", "Cols"), "3");
}

}  // namespace
}  // namespace lorvane

namespace lorvane {
namespace {

// Label manipulation: clicks on slots set the first and last printing
// position and take rows out of the run.
class ManipulationTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    design(0, "3");
    rows(10);
    sheet(100, 100, 60, 60, 8, 3);
    open();
  }
  long positions(const char* column) { return db().scalar(QString("SELECT \"%1\" FROM \"Page Layout\"").arg(column)).toLongLong(); }
  void click(int slot, Qt::MouseButton button = Qt::LeftButton) {
    preview->slotHovered(slot);
    preview->slotPressed(slot, button);
  }
};

TEST_F(ManipulationTest, LastPositionCountsFromThePageShown) {
  ASSERT_TRUE(layOut(2));
  preview->chooseLastPosition();
  click(3);
  EXPECT_EQ(positions("EndLabel"), 27);
  EXPECT_EQ(preview->manipulationMode, SheetPreview::Manipulation::None);

  // A last position below the first pulls the first down to it.
  db().execute(R"(UPDATE "Page Layout" SET "StartLabel" = 10, "EndLabel" = 9000000)");
  ASSERT_TRUE(layOut(1));
  preview->chooseLastPosition();
  click(4);
  EXPECT_EQ(positions("EndLabel"), 4);
  EXPECT_EQ(positions("StartLabel"), 4);
}

TEST_F(ManipulationTest, FirstPositionAboveTheLastRaisesTheLast) {
  db().execute(R"(UPDATE "Page Layout" SET "EndLabel" = 6)");
  ASSERT_TRUE(layOut(1));
  EXPECT_TRUE(preview->firstPositionAction()->isEnabled());
  preview->chooseFirstPosition();
  click(9);
  EXPECT_EQ(positions("StartLabel"), 9);
  EXPECT_EQ(positions("EndLabel"), 9);
  ASSERT_TRUE(layOut(2));
  EXPECT_FALSE(preview->firstPositionAction()->isEnabled());
}

// Deletion takes every copy of the row out; the labels behind move up.
TEST_F(ManipulationTest, DeletionModeRemovesAllCopiesOfARow) {
  ASSERT_TRUE(layOut(1));
  EXPECT_TRUE(preview->deletionModeAction()->isEnabled());
  preview->toggleDeletionMode();
  EXPECT_TRUE(preview->deletionModeAction()->isChecked());
  click(4);  // the first copy of row 2
  EXPECT_EQ(tags().mid(0, 7), QStringList({"1", "1", "1", "3", "3", "3", "4"}));
  EXPECT_EQ(preview->manipulationMode, SheetPreview::Manipulation::RemoveRows);  // stays on
  EXPECT_EQ(db().scalar(R"(SELECT COUNT(*) FROM "DataSource" WHERE "Remove" <> 0)").toInt(), 1);
  // Choosing the item again ends the mode.
  preview->toggleDeletionMode();
  EXPECT_EQ(preview->manipulationMode, SheetPreview::Manipulation::None);
  EXPECT_FALSE(preview->deletionModeAction()->isChecked());

  // A new load brings the row back and resets the positions.
  open();
  EXPECT_EQ(db().scalar(R"(SELECT COUNT(*) FROM "DataSource" WHERE "Remove" <> 0)").toInt(), 0);
  EXPECT_EQ(positions("EndLabel"), 9000000);
}

// Another button, or Escape, ends any mode and changes nothing.
TEST_F(ManipulationTest, RightClickAndEscapeEndTheMode) {
  ASSERT_TRUE(layOut(1));
  preview->chooseFirstPosition();
  click(5, Qt::RightButton);
  EXPECT_EQ(preview->manipulationMode, SheetPreview::Manipulation::None);
  EXPECT_EQ(positions("StartLabel"), 1);
  preview->toggleDeletionMode();
  preview->slotHovered(2);
  EXPECT_TRUE(preview->highlightVisible());
  EXPECT_EQ(preview->highlightRect(), preview->labelSlots()[1].rect.adjusted(-15, -15, 15, 15).toRect());
  preview->sheetKeyPressed(Qt::Key_Escape);
  EXPECT_EQ(preview->manipulationMode, SheetPreview::Manipulation::None);
  EXPECT_FALSE(preview->highlightVisible());
}

TEST_F(ManipulationTest, ResetAsksAndPutsThePositionsBack) {
  db().execute(R"(UPDATE "Page Layout" SET "StartLabel" = 4, "EndLabel" = 8)");
  db().execute(R"(UPDATE "DataSource" SET "Remove" = 1 WHERE "Count" = 2)");
  recorder.answers = {MessageAnswer::No};
  preview->askToResetPrintingPositions();
  EXPECT_EQ(positions("StartLabel"), 4);
  recorder.answers = {MessageAnswer::Yes};
  preview->askToResetPrintingPositions();
  EXPECT_EQ(recorder.lastText(), "Do you want to Reset First and Last Label Position?");
  EXPECT_EQ(positions("StartLabel"), 1);
  EXPECT_EQ(positions("EndLabel"), 9000000);
  EXPECT_EQ(db().scalar(R"(SELECT COUNT(*) FROM "DataSource" WHERE "Remove" <> 0)").toInt(), 0);
}

// The load steps: a scanned number filters the rows by their Barcode
// column; a copies column the data lacks refuses the preview.
TEST_F(SheetTest, LoadFiltersOnAScanAndChecksTheCopiesColumn) {
  design();
  dataSource({"Name", "Barcode"}, {{"a", "12345"}, {"b", "999"}, {"c", "12345"}});
  sheet(100, 100, 60, 60, 2, 2);
  preview = std::make_unique<SheetPreview>(project.project, view);
  preview->scanFilter = "12345";
  preview->prepareSheet();
  EXPECT_TRUE(preview->scanFilter.isEmpty());
  EXPECT_EQ(db().scalar(R"(SELECT GROUP_CONCAT("Count") FROM "DataSource" WHERE "Print Label" <> 0)").toString(), "1,3");

  db().execute(R"(UPDATE "DataSource" SET "Print Label" = 1)");
  preview = std::make_unique<SheetPreview>(project.project, view);
  preview->scanFilter = "A12";  // not a number: no filter
  EXPECT_TRUE(preview->prepareSheet());
  EXPECT_EQ(db().scalar(R"(SELECT COUNT(*) FROM "DataSource" WHERE "Print Label" <> 0)").toInt(), 3);

  db().execute(R"(UPDATE "LabelProperties" SET "Print Unit QTY Type" = 1, "Print Unit QTY Value" = 'barcode')");
  preview = std::make_unique<SheetPreview>(project.project, view);
  EXPECT_FALSE(preview->prepareSheet());
  EXPECT_EQ(recorder.lastText(), "Please select a valid 'number of copies' column in the label properties.");
}

// Page Setup opens on load unless switched off; OK lays out page 1 anew.
TEST_F(SheetTest, LoadOffersPageSetupUnlessSwitchedOff) {
  design(0, "1", "fixed");
  sheet(100, 100, 60, 60, 2, 2);
  writeSetting("PageSetup", "DontShow", "0");
  recorder.onDialog = [](QDialog& d) { d.hide(); };
  open();
  EXPECT_EQ(recorder.dialogs.size(), 1);
  writeSetting("PageSetup", "DontShow", "1");
  open();
  EXPECT_EQ(recorder.dialogs.size(), 1);
}

}  // namespace
}  // namespace lorvane
