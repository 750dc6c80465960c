#pragma once

#include <QString>

namespace lorvane {

class DesignerHost;

// The label's edit history: numbered snapshots in History, each row one
// entry (the label or an item) pointing at an immutable property record, the
// current snapshot marked by Bookmark, and a description per snapshot in
// [Group]. Every operation works on ProjectDatabase(), writes in one
// transaction (or inside the caller's), reports a failure under its own name
// and returns false without having changed anything.
//
// A recorded edit: discardRedoSnapshots, append the new property record, then
// addHistoryEntry or replaceHistoryEntry with its ID. Run all three inside
// one WriteScope (StoreDatabase.h), which they join, and commit it only when
// each returned true: a failed edit then leaves the previous snapshot current
// and intact, and no record without a snapshot.

// New current snapshot = the highest one plus an entry for the new property
// record on top; a label entry (type 4) replaces the old label entry.
bool addHistoryEntry(long itemType, long itemId, const QString& entryDescription);

// New current snapshot = the highest one with the entry entryId pointing at
// record newItemId, or, when newItemId is -999, with that entry's Order set to
// newOrder. An unknown entryId gives an unchanged copy.
bool replaceHistoryEntry(long entryId, long newItemId, long newOrder, const QString& entryDescription);

// Discards the snapshots above the current one, records the current one
// without the entry entryId, then removes the selected item from the surface,
// selects the label and rebuilds the surface.
bool deleteHistoryEntry(DesignerHost& host, long entryId, const QString& entryDescription);

// Discards the snapshots above the current one and the property records only
// they used. Called before every recorded edit. Its cost does not grow with
// the history; a record saved without any snapshot is left to
// deleteUnusedRecords.
bool discardRedoSnapshots();

// Removes every property record that no snapshot uses. It reads the whole
// history: meant for an occasion such as saving, not for every edit.
bool deleteUnusedRecords();

// Unloads the item controls that were not built from snapshot groupNumber, selects
// the label and repaints.
void unloadItemsOutsideSnapshot(DesignerHost& host, long groupNumber);

// The current snapshot number, 0 when no snapshot is current.
long currentSnapshot();

// Edit-menu state: Undo names the edit that made the current snapshot, Redo
// the edit that made the next one.
struct EditMenuState {
  QString undoCaption;
  bool undoEnabled = false;
  QString redoCaption;
  bool redoEnabled = false;
};
EditMenuState editMenuState();

// Makes snapshot `group` the current one; false when there is no such
// snapshot. A failure throws, for the caller to report under its own name.
bool moveBookmarkTo(long group);

// Move the bookmark to the previous or next snapshot; true when it moved.
// Nothing else changes: no snapshot is recorded.
bool undoSnapshot();
bool redoSnapshot();

// The Undo and Redo commands: move the bookmark, rebuild the surface, unload
// the controls of other snapshots and select the current control's entry.
void Undo(DesignerHost& host);
void Redo(DesignerHost& host);

}  // namespace lorvane
