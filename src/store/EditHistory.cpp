/*
 * Keeps the undo history as whole snapshots: each snapshot number in History repeats every entry
 * of the snapshot it was copied from, with only the changed entry pointing at a new property
 * record, and the rows with Bookmark = 1 form the current snapshot. Recording copies the highest
 * snapshot into the next number and moves the mark there. Undo and redo only move the mark to a
 * neighbouring number. Before a new edit, the redo tail is cut away together with the property
 * records that only it used. The EditHistory object wraps the free functions, relays their
 * failures through its failed signal and announces each change once its write scope has closed.
 */
#include "store/EditHistory.h"

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "store/ItemRecordStore.h"
#include "store/Project.h"
#include "store/ProjectSchema.h"
#include "store/StoreDatabase.h"

namespace lorvane {

namespace {

// The module name that every failure from this file is reported under.
const char* const kModule = "LabelDesigner";

// Highest snapshot number, 0 in an empty history.
// The connection an operation works on; a closed one is no project.
Database& openDatabase(Database& db) {
  // Every public entry point goes through here first, so a closed connection fails with AppError
  // 3420 before any statement runs.
  if (!db.isOpen()) throw AppError(3420, "Object invalid or no longer set.");
  return db;
}

// New snapshots are numbered from this value: a highest of 7 makes the next one 8, and an empty
// history makes the first one 1.
long highestSnapshot(Database& db) { return db.scalar(R"(SELECT max("Group") FROM "History")").toLongLong(); }

// Marks no row current. Only the current rows are touched, so the cost does
// not grow with the history.
void clearBookmark(Database& db) { db.execute(R"(UPDATE "History" SET "Bookmark" = 0 WHERE "Bookmark" = 1)"); }

// Stores one description row per snapshot, its ID being the snapshot number; the Undo and Redo
// captions read it back.
void describe(Database& db, long group, const QString& description) {
  db.execute(R"(INSERT INTO "Group" ("ID", "Group") VALUES (?, ?))",
             {static_cast<qlonglong>(group), description});
}

// Removes the snapshots above the current one with their descriptions; with
// no current snapshot nothing is removed.
void discardRedoTail(Database& db) {
  // All bookmarked rows share one number, which max picks; the result is NULL when no row is
  // marked.
  const QVariant current = db.scalar(R"(SELECT max("Group") FROM "History" WHERE "Bookmark" = 1)");
  if (current.isNull()) return;
  // Example: with snapshots 1 to 5 and 3 current, the rows and descriptions of 4 and 5 are
  // removed, so the next recorded edit becomes snapshot 4.
  db.execute(R"(DELETE FROM "History" WHERE "Group" > ?)", {current});
  db.execute(R"(DELETE FROM "Group" WHERE "ID" > ?)", {current});
}

// Makes `target` the current snapshot when it exists. Only the rows of the
// current snapshot and of the target are written, both found by index.
bool moveBookmarkAt(Database& db, long target) {
  // Snapshot numbers start at 1, so an undo from snapshot 1 asks for 0 and is refused without a
  // query.
  if (target <= 0) return false;
  // The target is checked before the old mark is cleared, so a missing target leaves the current
  // snapshot as it was.
  if (db.scalar(R"(SELECT 1 FROM "History" WHERE "Group" = ? LIMIT 1)", {static_cast<qlonglong>(target)}).isNull())
    return false;
  WriteScope scope(db);
  clearBookmark(db);
  db.execute(R"(UPDATE "History" SET "Bookmark" = 1 WHERE "Group" = ?)", {static_cast<qlonglong>(target)});
  scope.commit();
  return true;
}

// Returns the new number, or 0 when nothing is current or snapshot current + step does not exist.
// For example, current 4 with step -1 gives 3 when snapshot 3 exists.
long moveBookmark(Database& db, long step) {
  const long current = currentSnapshot(db);
  if (current == 0) return 0;
  return moveBookmarkAt(db, current + step) ? current + step : 0;
}

QString descriptionOf(Database& db, long group) {
  // A snapshot without a description row gives an empty string.
  return db.scalar(R"(SELECT "Group" FROM "Group" WHERE "ID" = ? LIMIT 1)", {static_cast<qlonglong>(group)})
      .toString();
}

}  // namespace

Done addHistoryEntry(Database& database, ItemKind kind, long itemId, const QString& entryDescription) {
  return attempt("addHistoryEntry", kModule, [&] {
    Database& db = openDatabase(database);
    WriteScope scope(db);
    // The copy is made from the highest snapshot, not the current one, so the redo snapshots must
    // already be discarded for the new snapshot to follow the one the user sees.
    const long source = highestSnapshot(db);
    // In an empty history source is 0 and group is 1. max(Order) over no rows reads as 0 and is
    // clamped to 0, so the new entry gets Order 1.
    const long group = source + 1;
    // The new entry goes on top of everything, the label entry included.
    const long topOrder =
        std::max(0LL, db.scalar(R"(SELECT max("Order") FROM "History" WHERE "Group" = ?)",
                                {static_cast<qlonglong>(source)})
                          .toLongLong());
    // All old marks are cleared before the copy is inserted with Bookmark = 1, which leaves only
    // the new snapshot current.
    clearBookmark(db);
    // A new label entry takes the place of the old one.
    const qlonglong label = kindCode(ItemKind::Label);
    // The last two parameters compare the new entry's kind with the label code. Adding a Text (2)
    // makes the test false and copies every row; adding a Label (4) makes it true and leaves the
    // old label rows out. Rows are copied in AutoID order.
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark", "Order"))"
               R"( SELECT ?, "Type", "ID", 1, "Order" FROM "History")"
               R"( WHERE "Group" = ? AND NOT ("Type" = ? AND ? = ?) ORDER BY "AutoID")",
               {static_cast<qlonglong>(group), static_cast<qlonglong>(source), label,
                static_cast<qlonglong>(kindCode(kind)), label});
    // Order is one above the highest in the source snapshot, so the new entry is drawn on top:
    // orders 1 to 3 give 4.
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark", "Order") VALUES (?, ?, ?, 1, ?))",
               {static_cast<qlonglong>(group), static_cast<qlonglong>(kindCode(kind)),
                static_cast<qlonglong>(itemId), static_cast<qlonglong>(topOrder + 1)});
    describe(db, group, entryDescription);
    scope.commit();
  });
}

Done replaceHistoryEntry(Database& database, long entryId, long newItemId, long newOrder, const QString& entryDescription) {
  return attempt("replaceHistoryEntry", kModule, [&] {
    Database& db = openDatabase(database);
    WriteScope scope(db);
    const long source = highestSnapshot(db);
    const long group = source + 1;
    // -999 is the value recordOrder passes. The entry then keeps its record, and only its Order
    // changes.
    const bool reorder = newItemId == -999;
    clearBookmark(db);
    // entryId is matched against the AutoID of rows in the source snapshot, which is the highest
    // snapshot as in addHistoryEntry. A value that matches no row yields an unchanged copy.
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark", "Order"))"
               R"( SELECT ?, "Type", CASE WHEN "AutoID" = ? THEN ? ELSE "ID" END, 1,)"
               R"( CASE WHEN "AutoID" = ? THEN ? ELSE "Order" END)"
               R"( FROM "History" WHERE "Group" = ? ORDER BY "AutoID")",
               {static_cast<qlonglong>(group),
                // A record change matches no row when it is a reorder, and the other way round.
                static_cast<qlonglong>(reorder ? -1 : entryId), static_cast<qlonglong>(newItemId),
                static_cast<qlonglong>(reorder ? entryId : -1), static_cast<qlonglong>(newOrder),
                static_cast<qlonglong>(source)});
    describe(db, group, entryDescription);
    scope.commit();
  });
}

Done deleteHistoryEntry(Database& database, long entryId, const QString& entryDescription) {
  return attempt("deleteHistoryEntry", kModule, [&] {
    Database& db = openDatabase(database);
    {
      WriteScope scope(db);
      // This recorder cuts the redo tail itself. That makes the highest snapshot the current one,
      // so the copy below starts from what the user sees.
      discardRedoTail(db);
      const long source = highestSnapshot(db);
      const long group = source + 1;
      clearBookmark(db);
      // Every source row except the one whose AutoID is entryId is copied. The removed entry's
      // property record stays in its table for the older snapshots.
      db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark", "Order"))"
                 R"( SELECT ?, "Type", "ID", 1, "Order" FROM "History")"
                 R"( WHERE "Group" = ? AND "AutoID" <> ? ORDER BY "AutoID")",
                 {static_cast<qlonglong>(group), static_cast<qlonglong>(source), static_cast<qlonglong>(entryId)});
      describe(db, group, entryDescription);
      scope.commit();
    }
  });
}

Done discardRedoSnapshots(Database& database) {
  return attempt("discardRedoSnapshots", kModule, [&] {
    Database& db = openDatabase(database);
    WriteScope scope(db);
    // With no History row at all, no snapshot can use any record, so every property table is
    // emptied.
    if (db.scalar(R"(SELECT 1 FROM "History" LIMIT 1)").isNull()) {
      // An empty history uses no record at all.
      for (const ItemKindRow& kind : kItemKinds) db.execute("DELETE FROM " + Database::quoteIdentifier(kind.table));
    } else {
      // When there are rows but none is marked current, nothing is discarded, records included.
      const QVariant current = db.scalar(R"(SELECT max("Group") FROM "History" WHERE "Bookmark" = 1)");
      if (!current.isNull()) {
        // Records used by the snapshots about to go and not by the current
        // one. A record is used by one unbroken run of snapshots (each
        // snapshot is the one before with new records for what changed), so
        // a record that the current snapshot lacks is used by none below it.
        // "+" keeps the planner on the snapshot-number index.
        for (const ItemKindRow& kind : kItemKinds) {
          // Each table is matched only against History rows of its own type code, so the same ID
          // in another kind's table does not count.
          const qlonglong type = kindCode(kind.kind);
          db.execute("DELETE FROM " + Database::quoteIdentifier(kind.table) +
                         R"( WHERE "ID" IN (SELECT "ID" FROM "History" WHERE "Group" > ? AND +"Type" = ?))"
                         R"( AND "ID" NOT IN (SELECT "ID" FROM "History" WHERE "Group" = ? AND +"Type" = ?))",
                     {current, type, current, type});
        }
        // The tail's rows go only after the records, because the deletes above find the tail's
        // records through those rows.
        discardRedoTail(db);
      }
    }
    scope.commit();
  });
}

Done deleteUnusedRecords(Database& database) {
  return attempt("deleteUnusedRecords", kModule, [&] {
    Database& db = openDatabase(database);
    WriteScope scope(db);
    // NOT IN yields no match when its list holds a NULL, so without the IS NOT NULL filter a
    // single History row with a NULL ID would stop every delete.
    for (const ItemKindRow& kind : kItemKinds)
      db.execute("DELETE FROM " + Database::quoteIdentifier(kind.table) +
                     R"( WHERE "ID" NOT IN (SELECT "ID" FROM "History" WHERE "Type" = ? AND "ID" IS NOT NULL))",
                 {static_cast<qlonglong>(kindCode(kind.kind))});
    scope.commit();
  });
}

bool RebuildEmptyHistory(Database& database) {
  Database& db = openDatabase(database);
  if (!historyIsEmpty(db)) return true;
  // Looks a table up at index code - 1, which kindCodesRunOn guarantees at compile time.
  const auto table = [](ItemKind kind) { return Database::quoteIdentifier(kItemKinds[kindCode(kind) - 1].table); };
  bool items = false;
  for (const ItemKindRow& kind : kItemKinds)
    if (kind.kind != ItemKind::Label && !db.scalar("SELECT 1 FROM " + table(kind.kind) + " LIMIT 1").isNull())
      items = true;
  // When only the label table holds records, or none does, there is nothing to rebuild.
  if (!items) return true;
  // The label entry points at the highest label ID. When there is none, false is returned before
  // the write scope opens, so nothing is written.
  const QVariant label = db.scalar("SELECT max(\"ID\") FROM " + table(ItemKind::Label));
  if (label.isNull()) return false;
  WriteScope scope(db);
  // Descriptions of snapshots that are gone.
  db.execute(R"(DELETE FROM "Group")");
  constexpr qlonglong kGroup = 1;
  // The label goes first with Order 1, so the item orders start at 2.
  db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark", "Order") VALUES (?, ?, ?, 1, 1))",
             {kGroup, static_cast<qlonglong>(kindCode(ItemKind::Label)), label});
  for (const ItemKindRow& kind : kItemKinds) {
    if (kind.kind == ItemKind::Label) continue;
    // Each on top of the ones before.
    const QVariant top = db.scalar(R"(SELECT max("Order") FROM "History")");
    // Within a kind, rows are numbered by ascending ID, and rows with a NULL ID are not placed.
    db.execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Bookmark", "Order"))"
               R"( SELECT ?, ?, "ID", 1, ? + row_number() OVER (ORDER BY "ID") FROM )" +
                   table(kind.kind) + R"( WHERE "ID" IS NOT NULL ORDER BY "ID")",
               {kGroup, static_cast<qlonglong>(kindCode(kind.kind)), top});
  }
  // The description keeps a row in "Group" for snapshot 1, like every recorded snapshot.
  describe(db, kGroup, QStringLiteral("Add Label"));
  scope.commit();
  return true;
}

namespace {

// The condition on a History row of the current snapshot that names an item
// whose record the file does not hold, or no kind at all.
QString missingItemCondition() {
  // Builds, per item kind, a test of the form (Type = code AND NOT EXISTS in its table), ORed
  // together with "Type NOT IN" the list of all codes. Label codes appear only in that list, so a
  // label entry is never counted as missing here.
  QStringList missing;
  QStringList codes;
  for (const ItemKindRow& kind : kItemKinds) {
    const QString code = QString::number(kindCode(kind.kind));
    codes << code;
    if (kind.kind == ItemKind::Label) continue;
    missing << R"(("Type" = )" + code + R"( AND NOT EXISTS (SELECT 1 FROM )" +
                   Database::quoteIdentifier(kind.table) + R"( p WHERE p."ID" = "History"."ID")))";
  }
  missing << R"("Type" NOT IN ()" + codes.join(", ") + ")";
  return "(" + missing.join(" OR ") + ")";
}

}  // namespace

SnapshotGaps currentSnapshotGaps(Database& database) {
  Database& db = openDatabase(database);
  const QVariant label = static_cast<qlonglong>(kindCode(ItemKind::Label));
  SnapshotGaps gaps;
  // The label entry is checked against the label table on its own, apart from the item count.
  gaps.labelMissing =
      !db.scalar(R"(SELECT 1 FROM "History" WHERE "Bookmark" = 1 AND "Type" = ? AND NOT EXISTS (SELECT 1 FROM )" +
                     Database::quoteIdentifier(PropertyTable(ItemKind::Label)) +
                     R"( p WHERE p."ID" = "History"."ID") LIMIT 1)",
                 {label})
           .isNull();
  // IS NOT is used rather than <> so that a row with a NULL Type counts as an item too.
  gaps.items = static_cast<long>(
      db.scalar(R"(SELECT count(*) FROM "History" WHERE "Bookmark" = 1 AND "Type" IS NOT ?)", {label}).toLongLong());
  gaps.missingItems = static_cast<long>(
      db.scalar(R"(SELECT count(*) FROM "History" WHERE "Bookmark" = 1 AND )" + missingItemCondition()).toLongLong());
  return gaps;
}

void leaveOutMissingItems(Database& database) {
  Database& db = openDatabase(database);
  WriteScope scope(db);
  // Only rows of the current snapshot are deleted. Older snapshots keep their entries, and no
  // property record is touched.
  db.execute(R"(DELETE FROM "History" WHERE "Bookmark" = 1 AND )" + missingItemCondition());
  scope.commit();
}

long currentSnapshot(Database& database) {
  // max over no marked rows is NULL, which reads as 0.
  return openDatabase(database).scalar(R"(SELECT max("Group") FROM "History" WHERE "Bookmark" = 1)").toLongLong();
}

Outcome<EditMenuState> editMenuState(Database& database) {
  return attempt("refreshEditMenu", kModule, [&] {
    EditMenuState state;
    Database& db = openDatabase(database);
    const long current = currentSnapshot(db);
    // With nothing current, both commands stay disabled with their default captions.
    if (current == 0) return state;
    // Undo is offered only when the snapshot below exists. With current 5 and snapshot 4 present,
    // the caption quotes snapshot 5's description.
    if (!db.scalar(R"(SELECT 1 FROM "History" WHERE "Group" = ? LIMIT 1)", {static_cast<qlonglong>(current - 1)})
             .isNull()) {
      state.undoEnabled = true;
      state.undoCaption = "Undo \"" + descriptionOf(db, current) + "\"";
    }
    // The inner join drops a next snapshot that has no description row; the caption is that
    // description.
    const QVariant next = db.scalar(R"(SELECT "Group"."Group" FROM "History" INNER JOIN "Group")"
                                    R"( ON "History"."Group" = "Group"."ID" WHERE "History"."Group" = ? LIMIT 1)",
                                    {static_cast<qlonglong>(current + 1)});
    if (next.isValid()) {
      state.redoEnabled = true;
      state.redoCaption = "Redo \"" + next.toString() + "\"";
    }
    return state;
  });
}

// No attempt wrapper is used here, so errors propagate to the caller.
bool moveBookmarkTo(Database& database, long group) { return moveBookmarkAt(openDatabase(database), group); }

Outcome<bool> undoSnapshot(Database& database) {
  // moveBookmark gives 0 when it cannot move, so false means there is no neighbour; a thrown error
  // becomes the outcome's failure instead.
  return attempt("undoChange", kModule, [&] { return moveBookmark(openDatabase(database), -1) != 0; });
}

Outcome<bool> redoSnapshot(Database& database) {
  return attempt("redoChange", kModule, [&] { return moveBookmark(openDatabase(database), +1) != 0; });
}

bool EditHistory::relay(const Done& outcome) {
  // The failure is emitted at once, before the caller decides whether to go on.
  if (!outcome.ok()) emit failed(outcome.failure());
  return outcome.ok();
}

bool EditHistory::recordNew(ItemKind kind, const RecordRow& row, const QString& description) {
  // The discard runs before the write scope below opens, and its result does not stop the edit.
  relay(discardRedoSnapshots(project_.db()));
  {
    // Returning from inside this block skips commit, so neither the inserted record nor the
    // snapshot is committed.
    WriteScope scope(project_.db());
    const long id = insertRecord(project_.db(), kind, row);
    // The record goes with a failed recording.
    if (!relay(addHistoryEntry(project_.db(), kind, id, description))) return false;
    scope.commit();
  }
  // The announcement is made only after the block closes, so listeners see the committed snapshot.
  announceRecorded();
  return true;
}

bool EditHistory::recordChange(long entryId, ItemKind kind, const RecordRow& row, const QString& description) {
  {
    WriteScope scope(project_.db());
    const long id = insertRecord(project_.db(), kind, row);
    // newOrder is 0 here and unused, because a real record ID is not -999.
    if (!relay(replaceHistoryEntry(project_.db(), entryId, id, 0, description))) return false;
    scope.commit();
  }
  announceRecorded();
  return true;
}

bool EditHistory::recordOrder(long entryId, long newOrder, const QString& description) {
  relay(discardRedoSnapshots(project_.db()));
  // -999 selects the reorder branch of replaceHistoryEntry, so no property record is written.
  if (!relay(replaceHistoryEntry(project_.db(), entryId, -999, newOrder, description))) return false;
  announceRecorded();
  return true;
}

bool EditHistory::recordRemoval(long entryId, const QString& description) {
  if (!relay(deleteHistoryEntry(project_.db(), entryId, description))) return false;
  // entryRemoved is emitted first and snapshotRecorded second.
  emit entryRemoved(entryId);
  announceRecorded();
  return true;
}

long EditHistory::currentOrNone(const char* procedure) {
  const Outcome<long> current = attempt(procedure, kModule, [&] { return currentSnapshot(project_.db()); });
  if (!current.ok()) emit failed(current.failure());
  // A failed read is reported and announced as snapshot 0.
  return current.ok() ? current.value() : 0;
}

void EditHistory::announceRecorded() { emit snapshotRecorded(currentOrNone("announceRecorded")); }

bool EditHistory::undo() {
  const Outcome<bool> moved = undoSnapshot(project_.db());
  if (!moved.ok()) emit failed(moved.failure());
  // When no neighbour is found, false is returned without a signal. bookmarkMoved carries the
  // number read back afterwards, which is 0 if that read fails.
  if (!moved.ok() || !moved.value()) return false;
  emit bookmarkMoved(currentOrNone("undoChange"));
  return true;
}

bool EditHistory::redo() {
  const Outcome<bool> moved = redoSnapshot(project_.db());
  if (!moved.ok()) emit failed(moved.failure());
  if (!moved.ok() || !moved.value()) return false;
  emit bookmarkMoved(currentOrNone("redoChange"));
  return true;
}

}  // namespace lorvane
