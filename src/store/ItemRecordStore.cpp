/*
 * Reads and writes the label's and items' property records through the project Database, and finds
 * them through the "History" table, whose rows with "Bookmark" = 1 form the current snapshot. Item
 * reads go through the kind's KindRecord row from kindRecord(), so each kind's own read function
 * turns a Recordset into its values under the caller's RecordReading. The label is read through
 * labelValuesOf instead. Writes either append a new record with insertRecord, which returns its
 * ID, or, in storeSizeInPlace alone, overwrite the width and height of an existing record.
 */
#include "store/ItemRecordStore.h"

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "store/ProjectSchema.h"
#include "store/StoreDatabase.h"

namespace lorvane {

namespace {

// Looks up one record of the kind's property table by "ID". A Recordset already at its end means
// no match, so the caller gets nothing rather than an empty set.
std::optional<Recordset> propertyRecord(Database& db, ItemKind kind, long recordId) {
  Recordset rs = db.query("SELECT * FROM " + Database::quoteIdentifier(PropertyTable(kind)) + R"( WHERE "ID" = ?)",
                          {static_cast<qlonglong>(recordId)});
  if (rs.eof()) return std::nullopt;
  return rs;
}

// The aggregate name is spliced into the SQL text, and the two callers below pass only the
// literals "MAX" and "MIN". With no bookmarked rows the aggregate yields Null, which toLongLong
// turns into 0.
long snapshotOrder(Database& db, const char* aggregate) {
  const QString sql = QStringLiteral("SELECT %1(\"Order\") FROM \"History\" WHERE \"Bookmark\" = 1");
  return static_cast<long>(db.scalar(sql.arg(QLatin1String(aggregate))).toLongLong());
}

}  // namespace

std::vector<SnapshotEntry> currentSnapshotEntries(Database& db, RecordReading reading) {
  // "AutoID" after "Order" breaks ties by insertion: two entries with Order 3 and AutoIDs 12 and 9
  // come out as 9, then 12.
  Recordset rows = db.query(R"(SELECT "Order", "AutoID", "Group", "Type", "ID" FROM "History")"
                            R"( WHERE "Bookmark" = 1 ORDER BY "Order" ASC, "AutoID" ASC)");
  std::vector<SnapshotEntry> entries;
  entries.reserve(static_cast<size_t>(rows.recordCount()));
  for (; !rows.eof(); rows.moveNext()) {
    const StoredFields f(rows, reading);
    entries.push_back(
        {f.whole("AutoID"), f.whole("Group"), itemKindOfCode(f.whole("Type")), f.whole("ID"), f.whole("Order")});
  }
  return entries;
}

// A Null scalar means no row came back at all; this looks at every history row, bookmarked or not.
bool historyIsEmpty(Database& db) { return db.scalar(R"(SELECT 1 FROM "History" LIMIT 1)").isNull(); }

long currentTopOrder(Database& db) { return snapshotOrder(db, "MAX"); }
long currentBottomOrder(Database& db) { return snapshotOrder(db, "MIN"); }

std::optional<LabelValues> readLabelRecord(Database& db, long recordId, RecordReading reading) {
  const auto rs = propertyRecord(db, ItemKind::Label, recordId);
  if (!rs) return std::nullopt;
  return labelValuesOf(*rs, reading);
}

std::optional<ItemValues> readItemRecord(Database& db, ItemKind kind, long recordId, RecordReading reading) {
  const KindRecord& record = kindRecord(kind);
  // The label's row has no read function, so asking for ItemKind::Label here yields nothing;
  // readLabelRecord reads the label.
  if (!record.read) return std::nullopt;
  const auto rs = propertyRecord(db, kind, recordId);
  if (!rs) return std::nullopt;
  return record.read(*rs, reading);
}

std::map<long, ItemValues> currentSnapshotRecords(Database& db, ItemKind kind, RecordReading reading) {
  std::map<long, ItemValues> records;
  const KindRecord& record = kindRecord(kind);
  if (!record.read) return records;
  // One query fetches every record of this kind that the current snapshot points at, instead of
  // one lookup per entry.
  Recordset rs = db.query("SELECT * FROM " + Database::quoteIdentifier(PropertyTable(kind)) +
                              R"( WHERE "ID" IN (SELECT "ID" FROM "History" WHERE "Bookmark" = 1 AND "Type" = ?))",
                          {static_cast<qlonglong>(kindCode(kind))});
  for (; !rs.eof(); rs.moveNext()) {
    ItemValues values = record.read(rs, reading);
    // Every ItemValues alternative has an id, so the visitor reads it whichever kind was read. A
    // duplicate ID keeps the first record, since emplace does not overwrite.
    const long id = static_cast<long>(std::visit([](const auto& v) { return v.id; }, values));
    records.emplace(id, std::move(values));
  }
  return records;
}

std::optional<bool> entryRecordLocked(Database& db, long entryId, ItemKind kind) {
  const QString table = Database::quoteIdentifier(PropertyTable(kind));
  const Recordset rs =
      db.query(QStringLiteral("SELECT %1.\"Locked\" FROM \"History\" INNER JOIN %1 ON \"History\".\"ID\" = %1.\"ID\" "
                              "WHERE \"History\".\"AutoID\" = ?")
                   .arg(table),
               {static_cast<qlonglong>(entryId)});
  // The inner join drops an entry whose ID has no record in this kind's table, so both a missing
  // entry and a missing record give nothing. Any nonzero "Locked" reads as true.
  if (rs.recordCount() == 0) return std::nullopt;
  return rs.at(0, 0).toDouble() != 0;
}

long insertRecord(Database& db, ItemKind kind, const RecordRow& row) {
  const QString table = PropertyTable(kind);
  // An empty name means the kind has no property table, and the call fails before any SQL is
  // built.
  if (table.isEmpty()) throw AppError(errnum::kTableNotFound, QStringLiteral("No property table for this item."));
  // Values go in as positional parameters, one "?" per column, so row.values must stay in the
  // order of row.columns.
  QStringList quoted, marks;
  for (const QString& c : row.columns) {
    quoted << Database::quoteIdentifier(c);
    marks << QStringLiteral("?");
  }
  db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(Database::quoteIdentifier(table), quoted.join(QLatin1String(", ")),
                      marks.join(QLatin1String(", "))),
             row.values);
  return static_cast<long>(db.lastInsertId());
}

void storeSizeInPlace(Database& db, long entryId, double width, double height) {
  const Recordset entry = db.query(R"(SELECT "ID", "Type" FROM "History" WHERE "AutoID" = ?)",
                                   {static_cast<qlonglong>(entryId)});
  // Each lookup that comes up empty ends the call silently: no history entry, a "Type" code with
  // no kind, or a kind without a table.
  if (entry.recordCount() == 0) return;
  const std::optional<ItemKind> kind = itemKindOfCode(static_cast<long>(entry.at(0, "Type").toLongLong()));
  if (!kind) return;
  const QString table = PropertyTable(*kind);
  if (table.isEmpty()) return;
  // The update is by record ID, so every history entry that points at this record sees the new
  // size.
  db.execute(QStringLiteral("UPDATE %1 SET \"Width\" = ?, \"Height\" = ? WHERE \"ID\" = ?")
                 .arg(Database::quoteIdentifier(table)),
             {width, height, entry.at(0, "ID")});
}

}  // namespace lorvane
