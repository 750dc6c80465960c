/*
 * Reads the current snapshot of the label from the project database into typed values, always
 * reading tolerantly. The label is found by joining History to "LabelProperties" on the bookmarked
 * entry of the label kind. Items come from currentSnapshotEntries and readItemRecord in entry
 * order. designTakesData and newestFixedValue answer questions about a design or a property table.
 */
#include "store/DesignReader.h"

#include "platform/Database.h"
#include "store/ItemRecordStore.h"

namespace lorvane {

namespace {

// With no ORDER BY, which row LIMIT 1 keeps is up to SQLite when several bookmarked label entries
// match.
const char* const kLabelSql =
    R"(SELECT "LabelProperties".* FROM "History" INNER JOIN "LabelProperties")"
    R"( ON "History"."ID" = "LabelProperties"."ID" WHERE "History"."Bookmark" = 1 AND "History"."Type" = ? LIMIT 1)";

}  // namespace

std::optional<LabelValues> readCurrentLabel(Database& db) {
  const Recordset record = db.query(kLabelSql, {static_cast<qlonglong>(kindCode(ItemKind::Label))});
  if (record.recordCount() == 0) return std::nullopt;
  return labelValuesOf(record, RecordReading::Tolerant);
}

LabelDesign readCurrentDesign(Database& db) {
  LabelDesign design;
  if (std::optional<LabelValues> label = readCurrentLabel(db)) {
    design.hasLabel = true;
    design.label = std::move(*label);
  }
  for (const SnapshotEntry& entry : currentSnapshotEntries(db, RecordReading::Tolerant)) {
    // An entry without a kind, or whose record readItemRecord cannot supply, is skipped; the
    // remaining items keep their order.
    if (!entry.kind) continue;
    if (std::optional<ItemValues> item = readItemRecord(db, *entry.kind, entry.recordId, RecordReading::Tolerant))
      design.items.push_back(std::move(*item));
  }
  return design;
}

bool designTakesData(const LabelDesign& design) {
  if (design.hasLabel && design.label.copiesSource == CopiesSource::DataColumn) return true;
  for (const ItemValues& item : design.items) {
    // Each item asks its kind's takesData; a kind without one never counts as taking data.
    const KindRecord& record = kindRecord(kindOf(item));
    if (record.takesData && record.takesData(item)) return true;
  }
  return false;
}

std::optional<QString> newestFixedValue(Database& db, const QString& table, const QVariant& index) {
  // The caller's table name is quoted, while the index is bound as a parameter; ID DESC with LIMIT
  // 1 keeps the newest matching row.
  const Recordset rows = db.query("SELECT \"Display Value\" FROM " + Database::quoteIdentifier(table) +
                                      " WHERE \"Index\" = ? AND \"Source Type\" = 0 ORDER BY \"ID\" DESC LIMIT 1",
                                  {index});
  if (rows.recordCount() == 0) return std::nullopt;
  return rows.at(0, 0).toString();
}

}  // namespace lorvane
