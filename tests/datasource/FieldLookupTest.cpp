/*
 * Tests for lookupFirstRowValue, which turns a text with brace-marked field references into a
 * value from the "DataSource" table. Without that table the text comes back unchanged. With it, a
 * reference gives the longest value among rows marked for printing, or the column name when no
 * such column or marked row exists. A failed lookup is reported and gives empty text, so each test
 * collects the reporter's texts.
 */
#include <gtest/gtest.h>

#include "datasource/FieldLookup.h"
#include "base/ErrorReporter.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

class FieldLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every report's full text lands in `reports`, so a test can require none or exactly one.
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports << r.fullText; });
  }

  void importRows() {
    // The doubled quote makes a column literally named we"ird]', to check that lookups quote
    // names.
    project.db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Name" TEXT, "we""ird]'" TEXT,)"
                       R"( "Remove" BOOLEAN, "Print Label" BOOLEAN))");
    // Rows 1 and 3 are marked: 'ab' and 'abc' under Name, 'x' and 'xx' under the odd column, so
    // the longest marked values are 'abc' and 'xx'.
    project.db.execute(R"(INSERT INTO "DataSource" VALUES (1, 'ab', 'x', 0, 1), (2, 'abcdef', 'xxxx', 0, 0),)"
                       R"( (3, 'abc', 'xx', 0, 1))");
  }

  ErrorReporter errorReporter;
  test::PromptRecorder recorder;
  QStringList reports;
  test::ProjectCopy project;
};

TEST_F(FieldLookupTest, WithoutImportedRowsTheTextIsItsOwnValue) {
  EXPECT_EQ(lookupFirstRowValue(&project.db, "{Name}"), "{Name}");
  EXPECT_EQ(lookupFirstRowValue(&project.db, "Hello"), "Hello");
}

TEST_F(FieldLookupTest, FieldReferenceGivesLongestMarkedValue) {
  importRows();
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {"{Name}", "abc"},           // 'abcdef' is longer but not marked for printing
      {"{name}", "abc"},           // column names ignore case
      {"N{am}e}", "abc"},          // every brace goes
      {"Plain text", "Plain text"},
      {"{Missing}", "Missing"},    // no such column: its name
      {"{we\"ird]'}", "xx"},       // a real column with quotes in its name
      {"{Name\" FROM \"DataSource\"; DROP TABLE \"DataSource\"; --}",
       "Name\" FROM \"DataSource\"; DROP TABLE \"DataSource\"; --"},
  };
  for (const Case& c : cases) EXPECT_EQ(lookupFirstRowValue(&project.db, c.text), c.value) << c.text;
  // The statement-shaped name is treated as a missing column, so the table survives.
  EXPECT_TRUE(project.db.tableExists("DataSource"));
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FieldLookupTest, NoMarkedRowGivesTheColumnName) {
  importRows();
  project.db.execute(R"(UPDATE "DataSource" SET "Print Label" = 0)");
  EXPECT_EQ(lookupFirstRowValue(&project.db, "{Name}"), "Name");
}

TEST_F(FieldLookupTest, FailureIsReportedAndGivesEmptyText) {
  // The table has no "Print Label" column, so the lookup fails.
  project.db.execute(R"(CREATE TABLE "DataSource" ("Count" INTEGER, "Name" TEXT))");  // no print flag
  EXPECT_EQ(lookupFirstRowValue(&project.db, "{Name}"), "");
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("Proc : firstRowValue"));
}

}  // namespace
}  // namespace lorvane
