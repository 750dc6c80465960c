#pragma once

#include <QObject>
#include <QString>

#include "platform/Outcome.h"
#include "store/ItemKind.h"

namespace lorvane {

class Database;
class Project;
struct RecordRow;

// The label's edit history: numbered snapshots in History, each row one
// entry (the label or an item) pointing at an immutable property record, the
// current snapshot marked by Bookmark, and a description per snapshot in
// [Group]. Every operation works on the project database it is given, writes in one
// transaction (or inside the caller's), and on a failure hands it back under
// its own name without having changed anything; the window shows it.
//
// A recorded edit: discardRedoSnapshots, append the new property record, then
// addHistoryEntry or replaceHistoryEntry with its ID. Run all three inside
// one WriteScope (StoreDatabase.h), which they join, and commit it only when
// each returned true: a failed edit then leaves the previous snapshot current
// and intact, and no record without a snapshot.

// New current snapshot = the highest one plus an entry for the new property
// record on top; a label entry (type 4) replaces the old label entry.
Done addHistoryEntry(Database& db, ItemKind kind, long itemId, const QString& entryDescription);

// New current snapshot = the highest one with the entry entryId pointing at
// record newItemId, or, when newItemId is -999, with that entry's Order set to
// newOrder. An unknown entryId gives an unchanged copy.
Done replaceHistoryEntry(Database& db, long entryId, long newItemId, long newOrder, const QString& entryDescription);

// Discards the snapshots above the current one and records the current one
// without the entry entryId.
Done deleteHistoryEntry(Database& db, long entryId, const QString& entryDescription);

// Discards the snapshots above the current one and the property records only
// they used. Called before every recorded edit. Its cost does not grow with
// the history; a record saved without any snapshot is left to
// deleteUnusedRecords.
Done discardRedoSnapshots(Database& db);

// Removes every property record that no snapshot uses. It reads the whole
// history: meant for an occasion such as saving, not for every edit.
Done deleteUnusedRecords(Database& db);

// Gives a history that holds no snapshot while the property tables hold
// item records (a file written by another program, or one whose history
// was lost) one snapshot of them, so that the label opens with its items
// and none of them is let go: the label's latest record, then every item
// record on top of it, barcodes, texts and pictures each in the order they
// were written. Nothing happens to a history that holds a snapshot, nor
// without item records. False, and nothing written, when there are item
// records but no label record to place them on. Throws AppError.
bool RebuildEmptyHistory(Database& db);

// What the current snapshot names that the property tables do not hold (a
// damaged file, or one another program wrote): whether its label's record
// is missing, and how many of its item entries there are and how many of
// them name no record (or no kind) the file holds.
struct SnapshotGaps {
  bool labelMissing = false;
  long items = 0;
  long missingItems = 0;
};
SnapshotGaps currentSnapshotGaps(Database& db);
// Takes the item entries that name no record the file holds out of the
// current snapshot, in one transaction.
void leaveOutMissingItems(Database& db);

// The current snapshot number, 0 when no snapshot is current.
long currentSnapshot(Database& db);

// Edit-menu state: Undo names the edit that made the current snapshot, Redo
// the edit that made the next one.
struct EditMenuState {
  QString undoCaption = QStringLiteral("Can't Undo");
  bool undoEnabled = false;
  QString redoCaption = QStringLiteral("Can't Redo");
  bool redoEnabled = false;
};
Outcome<EditMenuState> editMenuState(Database& db);

// Makes snapshot `group` the current one; false when there is no such
// snapshot. A failure throws, for the caller to report under its own name.
bool moveBookmarkTo(Database& db, long group);

// Move the bookmark to the previous or next snapshot; true when it moved.
// Nothing else changes: no snapshot is recorded.
Outcome<bool> undoSnapshot(Database& db);
Outcome<bool> redoSnapshot(Database& db);

// The edit history as the views of the label see it: every recorded edit and
// every step of Undo and Redo goes through it, and it tells whoever is
// connected what changed, after the change is committed. One is made for
// each designer at start-up and handed to it.
class EditHistory : public QObject {
  Q_OBJECT

 public:
  explicit EditHistory(Project& project, QObject* parent = nullptr) : QObject(parent), project_(project) {}

  // The project whose history this is.
  Project& project() const { return project_; }

  // Recorded edits. Each writes its property record (of kind `type`) and a
  // snapshot together or not at all, and returns false when the snapshot
  // could not be recorded (told through `failed` under the history's own
  // name); a failure to write the record throws AppError for the caller to
  // report.
  // A new item (or label) on top, after discarding the redo snapshots:
  bool recordNew(ItemKind kind, const RecordRow& row, const QString& description);
  // A new version of the entry entryId; the caller has discarded the redo
  // snapshots before it read the entry:
  bool recordChange(long entryId, ItemKind kind, const RecordRow& row, const QString& description);
  // The entry entryId at another place in the drawing order, after
  // discarding the redo snapshots:
  bool recordOrder(long entryId, long newOrder, const QString& description);
  // The current snapshot without the entry entryId (the redo snapshots go):
  bool recordRemoval(long entryId, const QString& description);
  // For a writer that recorded a snapshot itself (the paste of the
  // clipboard file): tells the views.
  void announceRecorded();

  // Undo and Redo: move the bookmark to the neighbouring snapshot. False
  // when there is none (or the step failed, told through `failed`).
  bool undo();
  bool redo();

  // Tells `failed` what `outcome` failed with, if it failed (for a writer
  // that records through the functions above); true when it did not.
  bool relay(const Done& outcome);

 signals:
  // The entry entryId is not in the new current snapshot; sent before
  // snapshotRecorded.
  void entryRemoved(long entryId);
  // A new snapshot was recorded and is the current one.
  void snapshotRecorded(long group);
  // Undo or Redo made snapshot `group` the current one.
  void bookmarkMoved(long group);
  // A step of the history failed, at the moment it failed; the window
  // connected shows it. A recorded edit goes on after a failure to discard
  // the redo snapshots, as it does after a failure to read the new current
  // snapshot (then announced as 0).
  void failed(const Failure& failure);

 private:
  // The current snapshot, 0 after a failure told under `procedure`.
  long currentOrNone(const char* procedure);

  Project& project_;
};

}  // namespace lorvane
