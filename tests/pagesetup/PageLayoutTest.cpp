/*
 * Checks AppendPageLayout, which gives a project's "Page Layout" table one row built from the
 * Label settings when the table has none. The default lengths 340.2, 351.54 and 850.5 are 6, 6.2
 * and 15 times 56.7, and the paper width and height take CanvasExtent. Settings are read as
 * leading numbers whatever the locale. A Rows or Cols setting of zero or less becomes the number
 * of labels that fit, and a count setting that is not a number is reported through ErrorReporter
 * instead of being written. The fixture collects the full text of every report and removes the
 * Label settings after each test.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "pagesetup/PageLayout.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

class PageLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every error report is collected, so tests can assert that none, or exactly one, was raised.
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports << r.fullText; });
  }
  void TearDown() override {
    // Settings outlive a single test, so each key a test may write is removed to keep later tests
    // on the defaults.
    for (const char* key : {"TopMargin", "LeftMargin", "VerticalSpacing", "HorizontalSpacing", "Rows", "Cols",
                            "DefaultWidth", "DefaultHeight"})
      removeSetting("Label", key);
  }

  Recordset layout() { return project.db.query(R"(SELECT * FROM "Page Layout")"); }

  // Makes a label record of that size the current snapshot's label.
  void currentLabel(double width, double height) {
    // The History row refers to LabelProperties ID 7, and the fitting counts then divide by that
    // record's width and height plus the spacing.
    project.db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height") VALUES (7, ?, ?))", {width, height});
    project.db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, 4, 7, 1, 1))");
  }

  ErrorReporter errorReporter;
  test::PromptRecorder recorder;
  QStringList reports;
  test::ProjectCopy project;
};

TEST_F(PageLayoutTest, CanvasExtentIsOneHundredThousandTwips) { EXPECT_EQ(CanvasExtent(), 100000); }

TEST_F(PageLayoutTest, DefaultRowWithoutSettings) {
  AppendPageLayout(project.db);
  Recordset row = layout();
  ASSERT_EQ(row.recordCount(), 1);
  const std::pair<const char*, double> expected[] = {
      {"Top Margin", 340.2}, {"Left Margin", 351.54}, {"Vertical Spacing", 340.2}, {"Horizontal Spacing", 850.5},
      {"Rows", 12},          {"Cols", 3},             {"Orientation", 0},         {"StartLabel", 1},
      {"EndLabel", 9000000}, {"Paper Size", 256},     {"Paper Width", 100000},    {"Paper Height", 100000},
  };
  for (const auto& [column, value] : expected) EXPECT_DOUBLE_EQ(row.value(column).toDouble(), value) << column;
  EXPECT_TRUE(reports.isEmpty());

  AppendPageLayout(project.db);  // only ever one row
  EXPECT_EQ(layout().recordCount(), 1);
}

TEST_F(PageLayoutTest, SettingsAreReadAsNumbersWhateverTheLocale) {
  // The German default locale makes any locale-dependent parsing visible; the default is reset to
  // C at the end of the test.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  struct Case {
    const char* key;
    const char* text;
    const char* column;
    double stored;
  };
  const Case cases[] = {
      {"TopMargin", "12abc", "Top Margin", 12},       // leading number
      {"TopMargin", "abc", "Top Margin", 0},          // no number reads 0
      {"LeftMargin", "100.5", "Left Margin", 100.5},  // point, not the locale's comma
      {"Rows", "2.5", "Rows", 2.5},                   // fractions kept
      {"Rows", "0", "Rows", 74},                      // (100000 - 340.2) / (340.2 + 1000) labels fit
      {"Rows", "-3", "Rows", 74},
      {"Cols", "0", "Cols", 25},                      // (100000 - 351.54) / (850.5 + 3000)
  };
  // Worked values for the fitted counts: for Rows 0, 99659.8 / 1340.2 = 74.36, truncated to 74;
  // for Cols 0, 99648.46 / 3850.5 = 25.88, truncated to 25.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    project.db.execute(R"(DELETE FROM "Page Layout")");
    writeSetting("Label", c.key, c.text);
    AppendPageLayout(project.db);
    EXPECT_DOUBLE_EQ(layout().value(c.column).toDouble(), c.stored);
    removeSetting("Label", c.key);
  }
  QLocale::setDefault(QLocale::c());
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PageLayoutTest, FittingCountsUseTheCurrentLabelAndNeverFallBelowOne) {
  writeSetting("Label", "Rows", "0");
  writeSetting("Label", "Cols", "0");
  // A height of 2000 plus vertical spacing of 340.2 gives 99659.8 / 2340.2 = 42.59 rows, kept as
  // 42; the 60000 width yields 1 column.
  currentLabel(60000, 2000);
  AppendPageLayout(project.db);
  EXPECT_DOUBLE_EQ(layout().value("Rows").toDouble(), 42);  // (100000 - 340.2) / 2340.2
  EXPECT_DOUBLE_EQ(layout().value("Cols").toDouble(), 1);   // not even one fits: 1

  // A label and spacing of no size at all still gives one.
  project.db.execute(R"(DELETE FROM "Page Layout")");
  // With the sizes and both spacings all zero the divisor is zero, yet both counts still come out
  // as 1.
  project.db.execute(R"(UPDATE "LabelProperties" SET "Width" = 0, "Height" = 0)");
  writeSetting("Label", "VerticalSpacing", "0");
  writeSetting("Label", "HorizontalSpacing", "0");
  AppendPageLayout(project.db);
  EXPECT_DOUBLE_EQ(layout().value("Rows").toDouble(), 1);
  EXPECT_DOUBLE_EQ(layout().value("Cols").toDouble(), 1);
}

TEST_F(PageLayoutTest, RowAlreadyThereIsKept) {
  // An existing row blocks the append, even one with only two columns set, so the TopMargin
  // setting of 999 is not applied to it.
  project.db.execute(R"(INSERT INTO "Page Layout" ("Top Margin", "Rows") VALUES (1, 5))");
  writeSetting("Label", "TopMargin", "999");
  AppendPageLayout(project.db);
  Recordset row = layout();
  ASSERT_EQ(row.recordCount(), 1);
  EXPECT_DOUBLE_EQ(row.value("Top Margin").toDouble(), 1);
  EXPECT_DOUBLE_EQ(row.value("Rows").toDouble(), 5);
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PageLayoutTest, CountSettingThatIsNoNumberIsReportedAndWritesNothing) {
  // For a length, text without a number reads as 0. A count setting of "twelve" instead raises one
  // report naming AppendPageLayout and PageLayout: no row is added to an empty table, and an
  // existing row stays.
  for (const char* key : {"Rows", "Cols"}) {
    for (bool rowThere : {false, true}) {
      SCOPED_TRACE(std::string(key) + (rowThere ? " with row" : " empty"));
      reports.clear();
      project.db.execute(R"(DELETE FROM "Page Layout")");
      if (rowThere) project.db.execute(R"(INSERT INTO "Page Layout" ("Rows") VALUES (5))");
      writeSetting("Label", key, "twelve");
      AppendPageLayout(project.db);
      EXPECT_EQ(layout().recordCount(), rowThere ? 1 : 0);
      ASSERT_EQ(reports.size(), 1);
      EXPECT_TRUE(reports[0].contains("Proc : AppendPageLayout"));
      EXPECT_TRUE(reports[0].contains("Class : PageLayout"));
      removeSetting("Label", key);
    }
  }
}

}  // namespace
}  // namespace lorvane
