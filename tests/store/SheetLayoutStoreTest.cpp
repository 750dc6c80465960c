/*
 * Tests the functions that add, read and change the "Page Layout" row, each against a fresh
 * project copy. Every test starts from an emptied table and writes either through the store
 * functions or through raw SQL. It then checks the result through readSheetLayout, or straight
 * from a column through stored. The cases cover a plain round trip, NULL and text cells, page
 * setup reporting whether it changed anything, and a table that lacks columns.
 */
#include "store/SheetLayoutStore.h"

#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// Its StartLabel 1 and EndLabel 9000000 are the values the first test expects back after
// clearPrintingPositions.
SheetLayoutValues sheet() {
  return {.topMargin = 567, .leftMargin = 283.5, .verticalSpacing = 100, .horizontalSpacing = 200,
          .rows = 12, .cols = 3, .orientation = 1, .startLabel = 1, .endLabel = 9000000,
          .paperSize = 256, .paperWidth = 100000, .paperHeight = 100000};
}

class SheetLayoutStore : public ::testing::Test {
 protected:
  // With the table emptied, the first test's hasSheetLayout and readSheetLayout checks see no row
  // at all.
  void SetUp() override { db.execute(R"(DELETE FROM "Page Layout")"); }
  QVariant stored(const char* column) {
    // Reads the cell straight from the table, bypassing readSheetLayout. The column name is quoted
    // because names such as "Paper Size" hold spaces.
    return db.scalar("SELECT " + Database::quoteIdentifier(column) + R"( FROM "Page Layout")");
  }

  test::ProjectCopy project;
  Database& db = project.db;
};

TEST_F(SheetLayoutStore, TheAddedRowReadsBackAndKeepsItsPrintingPositions) {
  EXPECT_FALSE(hasSheetLayout(db));
  EXPECT_FALSE(readSheetLayout(db));
  addSheetLayout(db, sheet());
  ASSERT_TRUE(hasSheetLayout(db));
  std::optional<SheetLayoutValues> read = readSheetLayout(db);
  ASSERT_TRUE(read);
  EXPECT_DOUBLE_EQ(read->topMargin, 567);
  EXPECT_DOUBLE_EQ(read->leftMargin, 283.5);
  EXPECT_DOUBLE_EQ(read->verticalSpacing, 100);
  EXPECT_DOUBLE_EQ(read->horizontalSpacing, 200);
  EXPECT_DOUBLE_EQ(read->rows, 12);
  EXPECT_DOUBLE_EQ(read->cols, 3);
  EXPECT_EQ(read->orientation, 1);
  EXPECT_EQ(read->paperSize, 256);
  EXPECT_TRUE(read->marginsStored);

  // These setters are checked through the raw cells, since the reads that follow only check the
  // cleared values.
  setStartLabel(db, 5);
  setEndLabel(db, 20);
  EXPECT_EQ(stored("StartLabel").toLongLong(), 5);
  EXPECT_EQ(stored("EndLabel").toLongLong(), 20);
  clearPrintingPositions(db);
  read = readSheetLayout(db);
  EXPECT_EQ(read->startLabel, 1);
  EXPECT_EQ(read->endLabel, 9000000);
}

TEST_F(SheetLayoutStore, EmptyAndTextValuesReadAsTheirLeadingNumber) {
  addSheetLayout(db, sheet());
  // A NULL cell reads as 0 and clears marginsStored, and '4 rows' reads as its leading number, 4.
  db.execute(R"(UPDATE "Page Layout" SET "Left Margin" = NULL, "Rows" = '4 rows', "Vertical Spacing" = NULL)");
  const std::optional<SheetLayoutValues> read = readSheetLayout(db);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->marginsStored);
  EXPECT_DOUBLE_EQ(read->leftMargin, 0);
  EXPECT_DOUBLE_EQ(read->rows, 4);
  EXPECT_DOUBLE_EQ(read->verticalSpacing, 0);
}

TEST_F(SheetLayoutStore, PageSetupSaysWhetherItChangedTheRow) {
  addSheetLayout(db, sheet());
  SheetLayoutValues setup = sheet();
  // An unchanged setup reports false. With the flag true, an orientation change alone is neither
  // written nor reported. With it false, the rows change is reported and the new orientation is
  // written too.
  EXPECT_FALSE(saveSheetSetup(db, setup, false));
  setup.orientation = 0;
  EXPECT_FALSE(saveSheetSetup(db, setup, true));  // the stored code stays
  EXPECT_EQ(stored("Orientation").toInt(), 1);
  setup.rows = 10;
  EXPECT_TRUE(saveSheetSetup(db, setup, false));
  EXPECT_EQ(stored("Orientation").toInt(), 0);
  EXPECT_DOUBLE_EQ(stored("Rows").toDouble(), 10);
  // The printing positions are not page setup's.
  EXPECT_EQ(stored("EndLabel").toLongLong(), 9000000);
}

TEST_F(SheetLayoutStore, ADamagedTableNamesTheColumnsItLacks) {
  db.execute(R"(DROP TABLE "Page Layout")");
  // Only three of the layout's columns are left, so both reads below meet missing columns.
  db.execute(R"(CREATE TABLE "Page Layout" ("Top Margin" REAL, "Left Margin" REAL, "Orientation" INTEGER))");
  db.execute(R"(INSERT INTO "Page Layout" VALUES (567, 1134, 1))");
  try {
    readSheetLayout(db);
    FAIL() << "read without its columns";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), "3265");
  }
  QStringList missing;
  // Unlike the one-argument read, which throws, this overload reads the columns present and lists
  // the absent ones in this order.
  const std::optional<SheetLayoutValues> read = readSheetLayout(db, missing);
  ASSERT_TRUE(read);
  EXPECT_DOUBLE_EQ(read->leftMargin, 1134);
  EXPECT_EQ(read->orientation, 1);
  EXPECT_EQ(missing, (QStringList{"Vertical Spacing", "Horizontal Spacing", "Rows", "Cols", "StartLabel", "EndLabel",
                                  "Paper Size", "Paper Width", "Paper Height"}));
}

}  // namespace
}  // namespace lorvane
