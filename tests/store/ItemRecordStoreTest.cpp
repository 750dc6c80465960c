/*
 * Tests the item record store against a fresh copy of the project database. Each kind's values are
 * written with recordRow and insertRecord, then read back with readItemRecord or readLabelRecord
 * and compared field by field or column by column. Stored codes outside the known values must
 * survive a read and rewrite unchanged. Strict reading must throw or differ where tolerant reading
 * coerces. History entries that share an Order must come back in insertion order, both as snapshot
 * entries and in the read design. Every test and every loop case builds its own test::ProjectCopy,
 * so no rows carry between cases.
 */
#include "store/ItemRecordStore.h"

#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "store/DesignReader.h"
#include "store/ItemKind.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

// An item's record as the program reads it: through its kind.
template <class Values>
std::optional<Values> readRecordAs(Database& db, long recordId, RecordReading reading) {
  // The kind passed is Values::kind, so the variant read back should hold Values; if it holds
  // another alternative, std::get throws std::bad_variant_access and the test fails.
  const std::optional<ItemValues> values = readItemRecord(db, Values::kind, recordId, reading);
  if (!values) return std::nullopt;
  return std::get<Values>(*values);
}

// Every kind written as a new record and read back gives the values it was
// written from, its place and lock included.
TEST(ItemRecordStore, EachKindReadsBackWhatItsRecordWrote) {
  test::ProjectCopy project;
  Database& db = project.db;
  // The fractional 1500.5 checks that a place value is not rounded on its way through the table.
  const ItemPlace place{120, 240, 1500.5, 600, true};

  BarcodeValues barcode;
  barcode.index = 3;
  barcode.place = place;
  barcode.symbology = Symbology::Gs1_128;
  barcode.value = "{Code}";
  barcode.rows = 4;
  barcode.cols = 5;
  barcode.font = {"Sans", 8.5, true, false, true, false};
  barcode.showText = true;
  barcode.orientation = BarcodeOrientation::Degrees90;
  // The three kinds are written with NewItem, ChangedItem and recordRow with no use given, so each
  // way of writing is read back once.
  const auto b =
      readRecordAs<BarcodeValues>(db, insertRecord(db, ItemKind::Barcode, recordRow(barcode, RecordUse::NewItem)),
                                  RecordReading::Strict);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->index, 3);
  EXPECT_EQ(b->symbology, Symbology::Gs1_128);
  EXPECT_EQ(b->value, "{Code}");
  EXPECT_EQ(b->rows, 4);
  EXPECT_EQ(b->cols, 5);
  EXPECT_EQ(b->font.family, "Sans");
  EXPECT_DOUBLE_EQ(b->font.points, 8.5);
  EXPECT_TRUE(b->font.bold && b->font.strikethrough && !b->font.italic);
  EXPECT_TRUE(b->showText);
  EXPECT_EQ(b->orientation, BarcodeOrientation::Degrees90);

  TextValues text;
  text.index = 2;
  text.place = place;
  text.alignment = TextAlignment::Centre;
  text.value = "Hello";
  text.decimalPlaces = "2";
  text.partShown = 1;
  text.wordWrap = 1;
  const auto t =
      readRecordAs<TextValues>(db, insertRecord(db, ItemKind::Text, recordRow(text, RecordUse::ChangedItem)),
                               RecordReading::Strict);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->alignment, TextAlignment::Centre);
  EXPECT_EQ(t->value, "Hello");
  EXPECT_EQ(t->decimalPlaces, "2");
  EXPECT_EQ(t->partShown, 1);
  EXPECT_EQ(t->wordWrap, 1);
  // backColor was never set on text, and the round trip must still give -1 for it.
  EXPECT_EQ(t->backColor, -1);

  PictureValues picture;
  picture.index = 1;
  picture.place = place;
  picture.location = "/pictures/logo.png";
  const auto p =
      readRecordAs<PictureValues>(db, insertRecord(db, ItemKind::Picture, recordRow(picture)), RecordReading::Strict);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->location, "/pictures/logo.png");

  for (const ItemPlace& read : {b->place, t->place, p->place}) {
    EXPECT_DOUBLE_EQ(read.left, place.left);
    EXPECT_DOUBLE_EQ(read.top, place.top);
    EXPECT_DOUBLE_EQ(read.width, place.width);
    EXPECT_DOUBLE_EQ(read.height, place.height);
    EXPECT_TRUE(read.locked);
  }
  // A fresh copy has no text or picture record 999, so even strict reading returns an empty
  // optional instead of throwing.
  EXPECT_FALSE(readRecordAs<PictureValues>(db, 999, RecordReading::Strict));
}

// A stored number no symbology, alignment, orientation, shape or copy source
// has is read as it is and written back unchanged.
TEST(ItemRecordStore, UnknownStoredCodesAreWrittenBackUnchanged) {
  // Each case names a column that holds a code, paired with a number that no known value of that
  // code has.
  const struct {
    ItemKind kind;
    const char* column;
    qlonglong stored;
  } cases[] = {
      {ItemKind::Barcode, "Bar code Type", 999},  {ItemKind::Barcode, "Alignment", 7},
      {ItemKind::Barcode, "Orientation", 450},    {ItemKind::Text, "Alignment", 5},
      {ItemKind::Label, "Label Shape", 9},        {ItemKind::Label, "Print Unit QTY Type", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(itemKindName(c.kind).toStdString()) + " " + c.column);
    test::ProjectCopy project;
    Database& db = project.db;
    const QString table = Database::quoteIdentifier(PropertyTable(c.kind));
    // The record as the store writes it back after reading it.
    const auto rewritten = [&](long id) {
      // The label is not an ItemValues alternative, so it is read and rewritten through its own
      // record functions rather than through kindRecord.
      if (c.kind == ItemKind::Label) return recordRow(*readLabelRecord(db, id, RecordReading::Strict));
      return kindRecord(c.kind).write(*readItemRecord(db, c.kind, id, RecordReading::Strict), RecordUse::NewItem);
    };
    // A default-valued record of the kind is inserted first; then one column is overwritten with
    // the unknown code in raw SQL, bypassing the store's writer.
    const long id = insertRecord(db, c.kind,
                                 c.kind == ItemKind::Barcode ? recordRow(BarcodeValues{}, RecordUse::NewItem)
                                 : c.kind == ItemKind::Text  ? recordRow(TextValues{}, RecordUse::NewItem)
                                                             : recordRow(LabelValues{}));
    db.execute("UPDATE " + table + " SET " + Database::quoteIdentifier(c.column) + R"( = ? WHERE "ID" = ?)",
               {c.stored, static_cast<qlonglong>(id)});
    // The doctored record is read and what the store writes for it is inserted as a second row.
    // That row's column must hold the same number: Barcode "Bar code Type" 999 reads and writes
    // back as 999.
    const long copy = insertRecord(db, c.kind, rewritten(id));
    EXPECT_EQ(db.scalar("SELECT " + Database::quoteIdentifier(c.column) + " FROM " + table + R"( WHERE "ID" = ?)",
                        {static_cast<qlonglong>(copy)})
                  .toLongLong(),
              c.stored);
  }
}

// The designer stops at a value an item cannot take; drawing reads on.
TEST(ItemRecordStore, StrictReadingRefusesWhatTolerantReadingTakes) {
  // Traced from the cases: a null Alignment throws 94 strictly but reads 0 tolerantly. "2abc"
  // reads 0 strictly and its leading 2 tolerantly, while " 2" reads 2 either way. Index 40000
  // throws 6 strictly but reads 40000 tolerantly, and -32768 reads as itself in both modes.
  const struct {
    const char* column;
    QVariant stored;
    const char* strictError;  // nullptr: reads as `strictValue`
    qint32 strictValue;
    qint32 tolerantValue;
  } cases[] = {
      {"Alignment", QVariant(), "94", 0, 0},
      {"Alignment", QString("2abc"), nullptr, 0, 2},
      {"Alignment", QString(" 2"), nullptr, 2, 2},
      {"Index", QVariant(), "94", 0, 0},
      {"Index", 40000, "6", 0, 40000},
      {"Index", -32768, nullptr, -32768, -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.stored.toString().toStdString());
    test::ProjectCopy project;
    TextValues text;
    text.index = 1;
    const long id = insertRecord(project.db, ItemKind::Text, recordRow(text, RecordUse::ChangedItem));
    // The UPDATE has no WHERE clause, so it changes every row of TextProperties, including the one
    // just inserted.
    project.db.execute("UPDATE \"TextProperties\" SET " + Database::quoteIdentifier(c.column) + " = ?", {c.stored});
    // Reduces either column under test to a qint32, so both compare against the same case fields.
    const auto pick = [&](const TextValues& v) { return QString(c.column) == "Index" ? v.index : static_cast<qint32>(v.alignment); };

    const auto tolerant = readRecordAs<TextValues>(project.db, id, RecordReading::Tolerant);
    ASSERT_TRUE(tolerant);
    EXPECT_EQ(pick(*tolerant), c.tolerantValue);
    if (c.strictError) {
      try {
        readRecordAs<TextValues>(project.db, id, RecordReading::Strict);
        ADD_FAILURE() << "read without an error";
      } catch (const AppError& e) {
        EXPECT_EQ(e.number(), c.strictError);
      }
    } else {
      EXPECT_EQ(pick(*readRecordAs<TextValues>(project.db, id, RecordReading::Strict)), c.strictValue);
    }
  }
}

// The designer and the sheet renderer stack the items the same way, also
// where two entries share an Order.
TEST(ItemRecordStore, EntriesOfEqualOrderKeepTheOrderTheyWereAdded) {
  test::ProjectCopy project;
  Database& db = project.db;
  PictureValues picture;
  TextValues text;
  const long textId = insertRecord(db, ItemKind::Text, recordRow(text, RecordUse::NewItem));
  const long pictureId = insertRecord(db, ItemKind::Picture, recordRow(picture));
  const auto add = [&](long type, long id, long order) {
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (1, ?, ?, ?, 1))",
               {static_cast<qlonglong>(type), static_cast<qlonglong>(id), static_cast<qlonglong>(order)});
  };
  // Entries go in as picture at Order 2, text at Order 2, picture at Order 1, then type 9 at Order
  // 3. Sorted by Order with ties in insertion order, that gives picture(1), picture(2), text(2),
  // unknown(3), which the checks below expect.
  add(kindCode(ItemKind::Picture), pictureId, 2);
  add(kindCode(ItemKind::Text), textId, 2);
  add(kindCode(ItemKind::Picture), pictureId, 1);
  add(9, textId, 3);  // a code no kind has is listed and drawn by no one

  const std::vector<SnapshotEntry> entries = currentSnapshotEntries(db, RecordReading::Strict);
  ASSERT_EQ(entries.size(), 4u);
  // The type-9 entry has no kind but is still listed, last because its Order of 3 is the highest.
  EXPECT_EQ(entries[3].kind, std::nullopt);
  EXPECT_EQ(entries[0].order, 1);
  EXPECT_EQ(entries[1].kind, ItemKind::Picture);
  EXPECT_EQ(entries[2].kind, ItemKind::Text);
  // At the shared Order 2, the picture's history row was inserted before the text's, so its entry
  // id must be the lower one.
  EXPECT_LT(entries[1].entryId, entries[2].entryId);

  // The design leaves out the type-9 entry and keeps the other three in the same stacking order.
  const LabelDesign design = readCurrentDesign(db);
  ASSERT_EQ(design.items.size(), 3u);
  EXPECT_EQ(kindOf(design.items[1]), ItemKind::Picture);
  EXPECT_EQ(kindOf(design.items[2]), ItemKind::Text);
}

// A copies source or shape code outside the known ones is written back as it
// was read.
TEST(ItemRecordStore, UnknownLabelCodesRoundTripUnchanged) {
  test::ProjectCopy project;
  Database& db = project.db;
  // Raw SQL puts codes 7 and 9 into the copies-source and shape columns without going through the
  // store's writer.
  db.execute(R"(INSERT INTO "LabelProperties" ("Width", "Height", "Print Unit QTY Type", "Print Unit QTY Value",)"
             R"( "Label Shape", "Locked") VALUES (3000, 2000, 7, '1', 9, 0))");
  const auto read = readLabelRecord(db, static_cast<long>(db.lastInsertId()), RecordReading::Strict);
  ASSERT_TRUE(read);
  const long copy = insertRecord(db, ItemKind::Label, recordRow(*read));
  const Recordset rs = db.query(R"(SELECT "Print Unit QTY Type", "Label Shape" FROM "LabelProperties" WHERE "ID" = ?)",
                                {static_cast<qlonglong>(copy)});
  ASSERT_EQ(rs.recordCount(), 1);
  // After a read and a rewrite through recordRow, both codes come back exactly as inserted.
  EXPECT_EQ(rs.at(0, 0).toLongLong(), 7);
  EXPECT_EQ(rs.at(0, 1).toLongLong(), 9);
}

}  // namespace
}  // namespace lorvane
