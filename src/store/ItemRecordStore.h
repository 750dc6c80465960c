#pragma once

#include <QStringList>
#include <QVariantList>
#include <map>
#include <optional>
#include <vector>

#include "store/DesignValues.h"
#include "store/KindRecords.h"

namespace lorvane {

class Database;
class Recordset;

// The label's property records read and written as typed values. A record
// a snapshot uses is never changed (storeSizeInPlace aside): an edit writes a
// new record, which the edit history then points at. Every function works on
// the project database it is given and throws AppError on a failure, for the
// caller to report under its own name.

// One entry of the current snapshot: the label or an item, pointing at its
// property record.
struct SnapshotEntry {
  long entryId = 0;  // History "AutoID"
  long group = 0;    // the snapshot number
  std::optional<ItemKind> kind;  // nothing for a code no kind has
  long recordId = 0;
  long order = 0;
};

// The entries of the current snapshot in drawing order (back to front;
// entries of equal Order in the order they were added).
std::vector<SnapshotEntry> currentSnapshotEntries(Database& db, RecordReading reading);

// True when the history holds no snapshot at all.
bool historyIsEmpty(Database& db);

// The highest and lowest "Order" of the current snapshot, 0 without one.
long currentTopOrder(Database& db);
long currentBottomOrder(Database& db);

// The label record by its ID; nothing when there is no such record.
std::optional<LabelValues> readLabelRecord(Database& db, long recordId, RecordReading reading);

// The item record of kind `kind` (barcode, text or picture); nothing for
// another kind or a missing record.
std::optional<ItemValues> readItemRecord(Database& db, ItemKind kind, long recordId, RecordReading reading);

// The records of kind `kind` (barcode, text or picture) that the current
// snapshot's entries point at, by record ID, read at once.
std::map<long, ItemValues> currentSnapshotRecords(Database& db, ItemKind kind, RecordReading reading);

// The "Locked" value of the record entry entryId points at, in the table of
// kind `kind`; nothing when the entry or its record is missing.
std::optional<bool> entryRecordLocked(Database& db, long entryId, ItemKind kind);

// Appends a record to the property table of kind `kind`; returns its ID.
long insertRecord(Database& db, ItemKind kind, const RecordRow& row);

// Overwrites the size in the record entry entryId points at; no new
// snapshot. Nothing happens for an unknown entry.
void storeSizeInPlace(Database& db, long entryId, double width, double height);

}  // namespace lorvane
