/*
 * Exercises the page setup dialog, which shows the single "Page Layout" row in six line edits in
 * the view's display unit, plus an orientation list and a don't-show checkbox. Lengths are stored
 * in twips and shown with two decimals, at 56.7 per millimetre or 1440 per inch, so OK stores the
 * rounded display value read back. applyChanges checks each box in order against its range. It
 * names the first bad box in an information message, then focuses and selects that box and
 * highlights its part of the sheet; it saves and accepts only when every box passes. Focus leaving
 * a count box turns a zero reading into 1, the checkbox writes PageSetup/DontShow as soon as it
 * changes, and load and save failures go to ErrorReporter.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "pagesetup/PageSetupDialog.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

using Box = PageSetupDialog::Box;

// Delivers a synthetic focus event with the given reason. As the highlight and count tests show,
// the dialog treats ActiveWindowFocusReason differently from tab focus.
void focusIn(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent e(QEvent::FocusIn, reason);
  QApplication::sendEvent(w, &e);
}
void focusOut(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent e(QEvent::FocusOut, reason);
  QApplication::sendEvent(w, &e);
}

class PageSetupTest : public ::testing::Test {
 protected:
  // The data folder is reset so that settings such as DontShow start out missing in each test.
  void SetUp() override {
    test::resetDataFolder();
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports << r.fullText; });
  }

  // The sheet of a new project: 6, 6.2, 6 and 15 mm, 12 rows, 3 columns.
  void defaultRow() {
    project.db.execute(
        R"(INSERT INTO "Page Layout" ("Top Margin", "Left Margin", "Vertical Spacing", "Horizontal Spacing",)"
        R"( "Rows", "Cols", "Orientation", "StartLabel", "EndLabel", "Paper Size", "Paper Width", "Paper Height"))"
        R"( VALUES (340.2, 351.54, 340.2, 850.5, 12, 3, 0, 4, 17, 256, 100000, 100000))");
  }
  // Column names contain spaces, so they are quoted in the SQL.
  QVariant stored(const char* column) { return project.db.scalar(QString(R"(SELECT "%1" FROM "Page Layout")").arg(column)); }
  QVariantList storedRow() { return project.db.query(R"(SELECT * FROM "Page Layout")").row(0); }

  // Box values run from 0 to BoxCount - 1 in the order top margin, left margin, vertical spacing,
  // horizontal spacing, rows, columns, and the expected lists follow that order.
  static QStringList texts(const PageSetupDialog& d) {
    QStringList t;
    for (int b = 0; b < PageSetupDialog::BoxCount; ++b) t << d.box(static_cast<Box>(b))->text();
    return t;
  }
  // Shapes are checked in this fixed order, so expected lists must be written in the same order; a
  // missing shape is reported as a failure.
  static QStringList shownShapes(const PageSetupDialog& d) {
    QStringList shown;
    for (const char* name : {"topMarginHighlight", "leftMarginHighlight", "verticalSpacingHighlight", "horizontalSpacingHighlight",
                             "labelCornerHighlight", "labelsDownHighlight", "labelsAcrossHighlight"}) {
      QWidget* s = d.shape(name);
      EXPECT_NE(s, nullptr) << name;
      if (s && !s->isHidden()) shown << name;
    }
    return shown;
  }

  ErrorReporter errorReporter;
  test::PromptRecorder recorder;
  QStringList reports;
  test::ProjectCopy project;
  ViewSettings view;
};

TEST_F(PageSetupTest, ShowsTheRowInTheDisplayUnit) {
  defaultRow();
  PageSetupDialog d(project.project, view);
  EXPECT_EQ(d.windowTitle(), "Page Setup");
  EXPECT_EQ(d.result(), QDialog::Rejected);
  // Here 340.2 / 56.7 shows as 6.00 and 351.54 / 56.7 as 6.20, while counts show without a unit or
  // forced decimals.
  EXPECT_EQ(texts(d), (QStringList{"6.00 mm", "6.20 mm", "6.00 mm", "15.00 mm", "12", "3"}));
  EXPECT_EQ(d.orientationBox()->currentIndex(), 0);
  EXPECT_EQ(d.orientationBox()->currentText(), "Portrait");
  EXPECT_FALSE(d.dontShowBox()->isChecked());
  EXPECT_TRUE(shownShapes(d).isEmpty());

  // Inches, a landscape sheet of fractional counts.
  view.setUnit("in", 1440);
  // In inches the row reads 100 / 1440 = 0.07, 351.54 / 1440 = 0.24 and 850.5 / 1440 = 0.59, and
  // the counts 2.5 and 1e3 show as 2.5 and 1000.
  project.db.execute(R"(UPDATE "Page Layout" SET "Top Margin" = 100, "Rows" = 2.5, "Cols" = 1e3, "Orientation" = 1)");
  PageSetupDialog inches(project.project, view);
  EXPECT_EQ(texts(inches), (QStringList{"0.07 in", "0.24 in", "0.24 in", "0.59 in", "2.5", "1000"}));
  EXPECT_EQ(inches.orientationBox()->currentText(), "Landscape");
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PageSetupTest, ColumnsOfAnOlderProjectThatAreNullShowZero) {
  // Only three columns are set and the rest are NULL, which show as 0; the top margin of 100 twips
  // reads 1.76 mm.
  project.db.execute(R"(INSERT INTO "Page Layout" ("Top Margin", "Left Margin", "Orientation") VALUES (100, 0, 0))");
  PageSetupDialog d(project.project, view);
  EXPECT_EQ(texts(d), (QStringList{"1.76 mm", "0.00 mm", "0.00 mm", "0.00 mm", "0", "0"}));
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PageSetupTest, OkStoresWhatTheBoxesShowAndLeavesTheRestOfTheRow) {
  defaultRow();
  project.db.execute(R"(UPDATE "Page Layout" SET "Top Margin" = 100)");
  PageSetupDialog d(project.project, view);
  // The callback clicks OK while the modal loop is running.
  recorder.onDialog = [](QDialog& dlg) { static_cast<PageSetupDialog&>(dlg).okButton()->click(); };
  runModal(d);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.isVisible());
  // Every length passes through its two-decimal display.
  const std::pair<const char*, double> expected[] = {
      {"Top Margin", 1.76 * 56.7}, {"Left Margin", 6.2 * 56.7}, {"Vertical Spacing", 6 * 56.7},
      {"Horizontal Spacing", 15 * 56.7}, {"Rows", 12}, {"Cols", 3}, {"Orientation", 0},
      {"StartLabel", 4}, {"EndLabel", 17}, {"Paper Size", 256}, {"Paper Width", 100000}, {"Paper Height", 100000},
  };
  // The top margin of 100 shows as 1.76 mm and is stored back as 1.76 * 56.7 = 99.792. StartLabel,
  // EndLabel and the paper columns, which no box shows, keep their values.
  for (const auto& [column, value] : expected) EXPECT_DOUBLE_EQ(stored(column).toDouble(), value) << column;
  // OK updates the row in place rather than adding another.
  EXPECT_EQ(project.db.scalar(R"(SELECT COUNT(*) FROM "Page Layout")").toInt(), 1);
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(PageSetupTest, OkReadsTheLeadingNumberOfWhatWasTyped) {
  defaultRow();
  struct Case {
    Box box;
    const char* typed;
    const char* column;
    double stored;
  };
  const Case cases[] = {
      {Box::TopMargin, "1 in", "Top Margin", 56.7},      // the unit word is ignored
      {Box::LeftMargin, "  12.5mm", "Left Margin", 12.5 * 56.7},
      {Box::VerticalSpacing, "-0", "Vertical Spacing", 0},
      {Box::HorizontalSpacing, "abc", "Horizontal Spacing", 0},
      {Box::Rows, "2.5", "Rows", 2.5},                   // fractions kept
      {Box::Rows, "0", "Rows", 0},                       // OK itself does not correct 0
      {Box::Cols, "900", "Cols", 900},
  };
  // With millimetres as the display unit, each case stores its leading number times 56.7. The row
  // is rebuilt after each case so the cases do not affect one another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PageSetupDialog d(project.project, view);
    d.box(c.box)->setText(c.typed);
    // Orientation index 1 is stored as code 1 alongside each typed value.
    d.orientationBox()->setCurrentIndex(1);
    d.applyChanges();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(stored(c.column).toDouble(), c.stored);
    EXPECT_EQ(stored("Orientation").toInt(), 1);
    project.db.execute(R"(DELETE FROM "Page Layout")");
    defaultRow();
  }
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PageSetupTest, EnterInABoxPressesOkWithoutCorrectingTheCount) {
  defaultRow();
  PageSetupDialog d(project.project, view);
  recorder.onDialog = [](QDialog& dlg) {
    auto& page = static_cast<PageSetupDialog&>(dlg);
    page.rowsBox()->setText("0");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return sent to the rows box presses OK directly, so the focus-out correction of 0 to 1 does
    // not happen before saving, as the stored 0 shows.
    QApplication::sendEvent(page.rowsBox(), &enter);
  };
  runModal(d);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(stored("Rows").toDouble(), 0);  // the sheet engine lays out one row
}

TEST_F(PageSetupTest, FirstBoxOutOfRangeIsNamedFocusedAndNothingIsSaved) {
  defaultRow();
  const QVariantList before = storedRow();
  struct Case {
    Box box;
    const char* typed;
    const char* message;  // empty: accepted
    QStringList shapes;
  };
  // Margins accept up to 900 in the display unit and vertical spacing up to 100, and negative
  // lengths fail. Counts fail at 901 and below zero.
  const Case cases[] = {
      {Box::TopMargin, "900", "", {}},
      {Box::TopMargin, "900.01", "Please enter a valid top margin", {"topMarginHighlight"}},
      {Box::TopMargin, "-1", "Please enter a valid top margin", {"topMarginHighlight"}},
      {Box::LeftMargin, "1000 mm", "Please enter a valid left margin", {"leftMarginHighlight"}},
      {Box::VerticalSpacing, "100", "", {}},
      {Box::VerticalSpacing, "100.5", "Please enter a valid vertical spacing", {"verticalSpacingHighlight"}},
      {Box::HorizontalSpacing, "-0.5", "Please enter a valid horizontal spacing", {"horizontalSpacingHighlight"}},
      {Box::Rows, "901", "Please enter a labels in height value", {"labelCornerHighlight", "labelsDownHighlight"}},
      {Box::Cols, "-2", "Please enter a labels in width value", {"labelCornerHighlight", "labelsAcrossHighlight"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.message);
    recorder.messages.clear();
    PageSetupDialog d(project.project, view);
    // The dialog is shown so that focusWidget and visibility mean something in the rejected cases.
    d.show();
    d.box(c.box)->setText(c.typed);
    d.applyChanges();
    if (QString(c.message).isEmpty()) {
      EXPECT_EQ(d.result(), QDialog::Accepted);
      EXPECT_TRUE(recorder.messages.empty());
    } else {
      EXPECT_EQ(d.result(), QDialog::Rejected);
      EXPECT_TRUE(d.isVisible());
      ASSERT_EQ(recorder.messages.size(), 1u);
      EXPECT_EQ(recorder.messages[0].text, c.message);
      EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Information);
      EXPECT_EQ(recorder.messages[0].buttons, MessageButtons::OK);
      EXPECT_EQ(d.focusWidget(), d.box(c.box));
      // The rejected box gets the focus with its whole text selected.
      EXPECT_EQ(d.box(c.box)->selectedText(), c.typed);
      EXPECT_EQ(shownShapes(d), c.shapes);
      // A rejected check writes nothing, so the row still equals the snapshot taken before the
      // loop.
      EXPECT_EQ(storedRow(), before);
    }
    project.db.execute(R"(DELETE FROM "Page Layout")");
    defaultRow();
  }

  // Several bad boxes: only the first in order is named.
  recorder.messages.clear();
  PageSetupDialog d(project.project, view);
  // Columns of 1000 and vertical spacing of 200 are both out of range, but vertical spacing comes
  // earlier in box order, so only its message appears.
  d.columnsBox()->setText("1000");
  d.verticalSpacingBox()->setText("200");
  d.applyChanges();
  EXPECT_EQ(recorder.texts(), QStringList{"Please enter a valid vertical spacing"});
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PageSetupTest, CancelAndEscapeWriteNothingButTheTickedBoxStays) {
  defaultRow();
  const QVariantList before = storedRow();
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    PageSetupDialog d(project.project, view);
    recorder.onDialog = [escape](QDialog& dlg) {
      auto& page = static_cast<PageSetupDialog&>(dlg);
      page.topMarginBox()->setText("20");
      page.rowsBox()->setText("5");
      page.orientationBox()->setCurrentIndex(1);
      // Cancel ticks the box and Escape clears it. The setting follows each change even though the
      // dialog is rejected.
      page.dontShowBox()->setChecked(!escape);
      if (escape) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&page, &key);
      } else {
        page.cancelButton()->click();
      }
      EXPECT_FALSE(page.isVisible());
    };
    runModal(d);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(storedRow(), before);
    EXPECT_EQ(readSetting("PageSetup", "DontShow"), escape ? "0" : "1");
    EXPECT_EQ(PageSetupOpensOnPreview(), escape);
  }
}

TEST_F(PageSetupTest, DontShowSettingTicksTheBox) {
  defaultRow();
  struct Case {
    const char* setting;  // nullptr: missing
    bool ticked;
    bool opensOnPreview;
  };
  // A missing setting or "0" leaves the box clear and opens on the preview, while both "1" and "2"
  // tick it.
  const Case cases[] = {{nullptr, false, true}, {"0", false, true}, {"1", true, false}, {"2", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "missing");
    if (c.setting)
      writeSetting("PageSetup", "DontShow", c.setting);
    else
      removeSetting("PageSetup", "DontShow");
    EXPECT_EQ(PageSetupOpensOnPreview(), c.opensOnPreview);
    PageSetupDialog d(project.project, view);
    EXPECT_EQ(d.dontShowBox()->isChecked(), c.ticked);
  }
  PageSetupDialog d(project.project, view);
  // Clearing the box writes "0" at once, without OK or Cancel.
  d.dontShowBox()->setChecked(false);
  EXPECT_EQ(readSetting("PageSetup", "DontShow"), "0");
  EXPECT_TRUE(PageSetupOpensOnPreview());
}

TEST_F(PageSetupTest, EachBoxHighlightsItsPartOfTheSheetWhileFocused) {
  defaultRow();
  PageSetupDialog d(project.project, view);
  const std::pair<Box, QStringList> cases[] = {
      {Box::TopMargin, {"topMarginHighlight"}},
      {Box::LeftMargin, {"leftMarginHighlight"}},
      {Box::VerticalSpacing, {"verticalSpacingHighlight"}},
      {Box::HorizontalSpacing, {"horizontalSpacingHighlight"}},
      {Box::Rows, {"labelCornerHighlight", "labelsDownHighlight"}},
      {Box::Cols, {"labelCornerHighlight", "labelsAcrossHighlight"}},
  };
  for (const auto& [box, shapes] : cases) {
    SCOPED_TRACE(d.box(box)->objectName().toStdString());
    QLineEdit* edit = d.box(box);
    // Focus in selects all the text and shows that box's shapes; the rows and columns boxes share
    // the label corner shape.
    focusIn(edit);
    EXPECT_EQ(shownShapes(d), shapes);
    EXPECT_EQ(edit->selectedText(), edit->text());
    // Another window taking the focus is not leaving the box.
    focusOut(edit, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(shownShapes(d), shapes);
    // Only a focus loss for another reason, here tab focus, hides the shapes again.
    focusOut(edit);
    EXPECT_TRUE(shownShapes(d).isEmpty());
  }
}

TEST_F(PageSetupTest, LeavingACountThatReadsZeroPutsOne) {
  defaultRow();
  PageSetupDialog d(project.project, view);
  struct Case {
    Box box;
    const char* typed;
    const char* after;
  };
  const Case cases[] = {
      {Box::Rows, "", "1"},      {Box::Rows, "0", "1"},      {Box::Cols, "abc", "1"},
      {Box::Cols, "0.00", "1"},  {Box::Rows, "2.5", "2.5"},  {Box::Cols, "-3", "-3"},
      {Box::TopMargin, "0", "0"},  // lengths may be 0
  };
  // Only a real focus-out corrects the text. A count reading zero, including empty text, "abc" and
  // "0.00", becomes "1", while 2.5 and -3 stay as typed and a zero length is kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    d.box(c.box)->setText(c.typed);
    focusIn(d.box(c.box));
    focusOut(d.box(c.box), Qt::ActiveWindowFocusReason);
    EXPECT_EQ(d.box(c.box)->text(), c.typed);
    focusOut(d.box(c.box));
    EXPECT_EQ(d.box(c.box)->text(), c.after);
  }
}

TEST_F(PageSetupTest, TypingStopsAtTenCharactersButLoadedValuesAreNotCut) {
  defaultRow();
  project.db.execute(R"(UPDATE "Page Layout" SET "Rows" = 123456789012)");
  PageSetupDialog d(project.project, view);
  EXPECT_EQ(d.rowsBox()->text(), "123456789012");
  QLineEdit* box = d.topMarginBox();
  box->clear();
  // Typed characters stop at ten, while the loaded twelve-digit count is shown whole.
  for (const QChar ch : QString("12345678901")) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(box, &key);
  }
  EXPECT_EQ(box->text(), "1234567890");
}

TEST_F(PageSetupTest, NoRowReportsAndOkWritesNothing) {
  PageSetupDialog d(project.project, view);
  // Without a row, the load is reported once from fillBoxes, every box stays empty and no
  // orientation is chosen. OK still accepts, but it inserts nothing and raises no second report.
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("Proc : fillBoxes"));
  EXPECT_TRUE(reports[0].contains("Class : PageSetupDialog"));
  EXPECT_EQ(texts(d), QStringList(6, ""));
  EXPECT_EQ(d.orientationBox()->currentIndex(), -1);
  d.applyChanges();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(project.db.scalar(R"(SELECT COUNT(*) FROM "Page Layout")").toInt(), 0);
  EXPECT_EQ(reports.size(), 1);
}

TEST_F(PageSetupTest, BrokenTableLeavesLaterBoxesEmptyAndKeepsTheOrientation) {
  // A damaged project whose sheet table lacks the later columns.
  project.db.execute(R"(DROP TABLE "Page Layout")");
  project.db.execute(R"(CREATE TABLE "Page Layout" ("Top Margin" REAL, "Left Margin" REAL, "Orientation" INTEGER))");
  project.db.execute(R"(INSERT INTO "Page Layout" VALUES (567, 1134, 1))");
  PageSetupDialog d(project.project, view);
  // Here 567 and 1134 twips show as 10.00 and 20.00 mm. Loading stops at the first missing column,
  // which leaves the later boxes empty and no orientation selected.
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("Proc : fillBoxes"));
  EXPECT_EQ(texts(d), (QStringList{"10.00 mm", "20.00 mm", "", "", "", ""}));
  EXPECT_EQ(d.orientationBox()->currentIndex(), -1);

  // Saving fails and is reported; the answer is still "1" and nothing changed.
  d.applyChanges();
  ASSERT_EQ(reports.size(), 2);
  // The save failure from saveSheet is reported, the dialog still accepts, and the stored
  // Orientation 1 and Top Margin 567 are untouched.
  EXPECT_TRUE(reports[1].contains("Proc : saveSheet"));
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(project.db.scalar(R"(SELECT "Orientation" FROM "Page Layout")").toInt(), 1);
  EXPECT_DOUBLE_EQ(project.db.scalar(R"(SELECT "Top Margin" FROM "Page Layout")").toDouble(), 567);
}

TEST_F(PageSetupTest, OrientationListWithoutAChoiceKeepsTheStoredCode) {
  defaultRow();
  project.db.execute(R"(UPDATE "Page Layout" SET "Orientation" = 7)");
  PageSetupDialog d(project.project, view);
  // Code 7 matches no list entry, so nothing is selected and saving keeps 7. The top margin of 10
  // mm is stored as 567.
  EXPECT_EQ(d.orientationBox()->currentIndex(), -1);
  d.topMarginBox()->setText("10");
  d.applyChanges();
  EXPECT_EQ(stored("Orientation").toInt(), 7);
  EXPECT_DOUBLE_EQ(stored("Top Margin").toDouble(), 567);
}

TEST_F(PageSetupTest, ShowPageSetupAnswersWhetherTheSheetWasConfirmed) {
  defaultRow();
  recorder.onDialog = [](QDialog& dlg) { static_cast<PageSetupDialog&>(dlg).okButton()->click(); };
  // ShowPageSetup returns true after OK and false after Cancel, and the recorder logs each run by
  // class name.
  EXPECT_TRUE(ShowPageSetup(project.project, view));
  recorder.onDialog = [](QDialog& dlg) { static_cast<PageSetupDialog&>(dlg).cancelButton()->click(); };
  EXPECT_FALSE(ShowPageSetup(project.project, view));
  EXPECT_EQ(recorder.dialogs, (QStringList{"PageSetupDialog", "PageSetupDialog"}));
}

}  // namespace
}  // namespace lorvane
