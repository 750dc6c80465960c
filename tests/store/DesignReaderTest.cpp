/*
 * Checks how the bookmarked History rows of a project become a LabelDesign. Each entry's Type
 * picks a property table and its ID picks a record there. The label fills design.label, and the
 * other items come out as typed variant values in ascending Order. Entries whose record is
 * missing, or that belong to another snapshot, are left out.
 */
#include "store/DesignReader.h"

#include <gtest/gtest.h>

#include "platform/Database.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// Every helper entry shares group 1, so the only thing that separates the current snapshot from
// another is this flag, stored as 1 or 0.
void addEntry(Database& db, int type, int id, int order, bool bookmark) {
  db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, ?, ?, ?, ?))",
             {type, id, order, bookmark ? 1 : 0});
}

TEST(DesignReader, TheBookmarkedSnapshotIsReadBackToFrontAsTypedValues) {
  test::ProjectCopy project;
  Database& db = project.db;
  // Print Unit QTY Type 1 reads as CopiesSource::DataColumn with 'Qty' as its value, and Label
  // Shape 2 reads as SharpCorners.
  db.execute(R"(INSERT INTO "LabelProperties" ("ID", "Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value",)"
             R"( "Label Shape", "Locked") VALUES (1, 3000, 1000, 1, 'Qty', 2, 0))");
  // Codes kept as text by an older file read as their leading number.
  db.execute(R"(INSERT INTO "BarcodeProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Bar code Type",)"
             R"( "Source Type", "Display Value", "Font Type", "Font Size", "Bold", "Fore Color", "Back Color",)"
             R"( "Show Text", "Allow Full Scalling", "Orientation", "EC Level"))"
             R"( VALUES (5, 2, 100, 200, 2700, 800, '7abc', 1, '{Code}', 'Arial', 9.5, 1, 255, 16777215, 1, 0, 900, 3))");
  // Alignment 2 reads as Centre, Back Color -1 passes through unchanged, and Decimal Places stays
  // the text '2'.
  db.execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Source Type",)"
             R"( "Alignment", "Display Value", "Font Type", "Font Size", "Italic", "Fore Color", "Back Color",)"
             R"( "Decimal Places", "ShowOnlyDecimalPlaces", "WordWrap", "Locked"))"
             R"( VALUES (3, 1, 15, 30, 1500, 400, 0, 2, 'Hello', 'Serif', 12, 1, 0, -1, '2', 1, 1, 1))");
  db.execute(R"(INSERT INTO "PictureProperties" ("ID", "Index", "Left", "Top", "Width", "Height", "Location"))"
             R"( VALUES (4, 1, 0, 0, 500, 500, '/pictures/logo.png'))");
  // Record 8 is referenced only by the unbookmarked entry below, so 'Older' must never show up
  // among the items.
  db.execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "Display Value") VALUES (8, 2, 'Older'))");
  // Type codes here are 4 label, 1 barcode, 2 text and 3 picture; the entries go in out of Order
  // so the result shows sorting by Order rather than by insertion.
  addEntry(db, 4, 1, 0, true);
  addEntry(db, 3, 4, 3, true);
  addEntry(db, 2, 3, 2, true);
  addEntry(db, 1, 5, 1, true);
  addEntry(db, 1, 99, 4, true);   // its record is gone: nothing to draw
  addEntry(db, 2, 8, 1, false);   // another snapshot

  const LabelDesign design = readCurrentDesign(db);
  ASSERT_TRUE(design.hasLabel);
  EXPECT_EQ(design.label.id, 1);
  EXPECT_DOUBLE_EQ(design.label.width, 3000);
  EXPECT_DOUBLE_EQ(design.label.height, 1000);
  EXPECT_EQ(design.label.copiesSource, CopiesSource::DataColumn);
  EXPECT_EQ(design.label.copiesValue, "Qty");
  EXPECT_EQ(design.label.shape, LabelShapeKind::SharpCorners);

  // Three items, not five: the label is kept apart from the list, and the entry for the missing
  // barcode record 99 is dropped without an error.
  ASSERT_EQ(design.items.size(), 3u);
  // The barcode comes first because its Order of 1 is the lowest; text (2) and picture (3) follow.
  ASSERT_EQ(kindOf(design.items[0]), ItemKind::Barcode);
  const auto& b = std::get<BarcodeValues>(design.items[0]);
  EXPECT_EQ(b.id, 5);
  EXPECT_EQ(b.index, 2);
  EXPECT_DOUBLE_EQ(b.place.left, 100);
  EXPECT_DOUBLE_EQ(b.place.height, 800);
  // The stored '7abc' is read by its leading 7, which maps to Code39Extended.
  EXPECT_EQ(b.symbology, Symbology::Code39Extended);
  EXPECT_EQ(b.sourceType, 1);
  EXPECT_EQ(b.value, "{Code}");
  EXPECT_EQ(b.font.family, "Arial");
  EXPECT_DOUBLE_EQ(b.font.points, 9.5);
  EXPECT_TRUE(b.font.bold);
  EXPECT_EQ(b.foreColor, 255);
  EXPECT_TRUE(b.showText);
  EXPECT_FALSE(b.fullScaling);
  // Orientation 900 maps to Degrees90.
  EXPECT_EQ(b.orientation, BarcodeOrientation::Degrees90);
  EXPECT_EQ(b.errorCorrection, 3);

  ASSERT_EQ(kindOf(design.items[1]), ItemKind::Text);
  const auto& t = std::get<TextValues>(design.items[1]);
  EXPECT_EQ(t.value, "Hello");
  EXPECT_EQ(t.alignment, TextAlignment::Centre);
  EXPECT_TRUE(t.font.italic);
  EXPECT_EQ(t.backColor, -1);
  EXPECT_EQ(t.decimalPlaces, "2");
  EXPECT_EQ(t.partShown, 1);
  EXPECT_EQ(t.wordWrap, 1);
  EXPECT_TRUE(t.place.locked);

  ASSERT_EQ(kindOf(design.items[2]), ItemKind::Picture);
  EXPECT_EQ(std::get<PictureValues>(design.items[2]).location, "/pictures/logo.png");
}

// Unlike the barcode code, WordWrap takes text only when all of it, spaces aside, is a number: ' 1
// ' gives 1, but '1abc' gives 0, as does a null value.
TEST(DesignReader, WordWrapIsOnOnlyForAWholeNumber) {
  const struct {
    QVariant stored;
    qint16 read;
  } cases[] = {{1, 1}, {QString(" 1 "), 1}, {QString("1abc"), 0}, {QVariant(), 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    test::ProjectCopy project;
    project.db.execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "WordWrap") VALUES (3, 1, ?))", {c.stored});
    addEntry(project.db, 2, 3, 1, true);
    const LabelDesign design = readCurrentDesign(project.db);
    ASSERT_EQ(design.items.size(), 1u);
    EXPECT_EQ(std::get<TextValues>(design.items[0]).wordWrap, c.read);
  }
}

// A design needs data when any barcode or text item has sourceType 1, or when a present label
// takes its copies from a DataColumn. Pictures never count, and the copies of a label that
// hasLabel marks absent are ignored.
TEST(DesignReader, ADesignTakesDataWhenAnItemOrTheCopiesComeFromAField) {
  BarcodeValues fixedBarcode, boundBarcode;
  boundBarcode.sourceType = 1;
  TextValues fixedText, boundText;
  boundText.sourceType = 1;
  LabelValues fixedCopies, copiesFromField;
  copiesFromField.copiesSource = CopiesSource::DataColumn;
  const struct {
    const char* name;
    bool hasLabel;
    LabelValues label;
    std::vector<ItemValues> items;
    bool expected;
  } cases[] = {
      {"nothing", false, {}, {}, false},
      {"fixed items and copies", true, fixedCopies, {fixedBarcode, fixedText, PictureValues{}}, false},
      {"barcode bound to a field", true, fixedCopies, {fixedText, boundBarcode}, true},
      {"text bound to a field", true, fixedCopies, {PictureValues{}, boundText}, true},
      {"copies from a field", true, copiesFromField, {}, true},
      {"copies of a missing label", false, copiesFromField, {}, false},
  };
  for (const auto& c : cases) {
    LabelDesign design;
    design.hasLabel = c.hasLabel;
    design.label = c.label;
    design.items = c.items;
    EXPECT_EQ(designTakesData(design), c.expected) << c.name;
  }
}

// With no History rows, readCurrentLabel yields nothing and the design has neither a label nor
// items.
TEST(DesignReader, AnEmptyProjectHasNoLabel) {
  test::ProjectCopy project;
  EXPECT_FALSE(readCurrentLabel(project.db));
  const LabelDesign design = readCurrentDesign(project.db);
  EXPECT_FALSE(design.hasLabel);
  EXPECT_TRUE(design.items.empty());
}

// Among the records of one Index with Source Type 0, the highest ID wins: 11 beats 10, and 12 is
// skipped as bound to a field. Index 4 has no fixed record, so the result is empty.
TEST(DesignReader, TheNewestFixedTextOfAnIndexIsFound) {
  test::ProjectCopy project;
  Database& db = project.db;
  db.execute(R"(INSERT INTO "TextProperties" ("ID", "Index", "Source Type", "Display Value") VALUES)"
             R"( (10, 2, 0, 'First'), (11, 2, 0, 'Second'), (12, 2, 1, '{Name}'), (13, 3, 0, 'Other'))");
  EXPECT_EQ(newestFixedValue(db, "TextProperties", 2), "Second");
  EXPECT_EQ(newestFixedValue(db, "TextProperties", 3), "Other");
  EXPECT_FALSE(newestFixedValue(db, "TextProperties", 4));
}

}  // namespace
}  // namespace lorvane
