/*
 * Exercises the snapshot undo history kept in the project database. Each recorded edit copies the
 * bookmarked History rows into a new Group, applies one change to the copy, stores the edit's
 * description under the new group's ID and moves Bookmark onto it. Undo and redo only move
 * Bookmark to a neighbouring group. A new edit first discards the groups above the bookmark,
 * together with their descriptions and any property records no remaining entry uses. The free
 * functions hand failures back; the EditHistory object wraps them, tells the FakeView what changed
 * and emits failed for the error reporter.
 */
#include <gtest/gtest.h>

#include "FakeView.h"
#include "base/ErrorReporter.h"
#include "store/EditHistory.h"
#include "store/ItemRecordStore.h"
#include "store/StoreDatabase.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

class EditHistoryTest : public ::testing::Test {
 protected:
  // Every report that showFailure raises lands in reports, so a test can assert that nothing was
  // reported or inspect the report text.
  void SetUp() override {
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports << r.fullText; });
    // Shown as the designer shows them.
    QObject::connect(&edits, &EditHistory::failed, [](const Failure& failure) { showFailure(failure); });
  }

  Database& db() { return project.db; }

  // Whether a step of the bookmark moved it; a failed step fails the test.
  static bool moved(const Outcome<bool>& step) {
    // A step that did not move still counts as ok; only an outright failure fails the test.
    EXPECT_TRUE(step.ok()) << step.failure().description.toStdString();
    return step.ok() && step.value();
  }
  // The Edit menu's state; a failure to read it fails the test.
  EditMenuState menu() {
    const Outcome<EditMenuState> state = editMenuState(project.db);
    EXPECT_TRUE(state.ok()) << state.failure().description.toStdString();
    // On failure an empty state is returned, so the caller's own expectations still run.
    return state.ok() ? state.value() : EditMenuState{};
  }

  // Appends a property record and returns its ID.
  long record(const QString& table) {
    // Only Width is given: the row exists to hand out a fresh ID that a history entry can point
    // at.
    db().execute("INSERT INTO " + Database::quoteIdentifier(table) + R"( ("Width") VALUES (1))");
    return static_cast<long>(db().lastInsertId());
  }

  // History as "AutoID Group Type ID Order Bookmark" rows.
  QStringList history() {
    // SELECT * relies on the History column order AutoID, Group, Type, ID, Order, Bookmark.
    Recordset rs = db().query(R"(SELECT * FROM "History" ORDER BY "AutoID")");
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < rs.columnCount(); ++c) cells << rs.at(r, c).toString();
      rows << cells.join(' ');
    }
    return rows;
  }
  QStringList descriptions() {
    // Column 0 is the group ID and column 1 its description.
    Recordset rs = db().query(R"(SELECT * FROM "Group" ORDER BY "ID")");
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r) rows << rs.at(r, 0).toString() + " " + rs.at(r, 1).toString();
    return rows;
  }
  QString ids(const char* table) {
    // group_concat over no rows is null, so a table without records gives an empty string.
    return db().scalar("SELECT group_concat(\"ID\", ' ') FROM (SELECT \"ID\" FROM " +
                       Database::quoteIdentifier(table) + " ORDER BY \"ID\")")
        .toString();
  }
  long autoIdOf(ItemKind kind) {
    // The newest bookmarked entry of a kind is its entry in the current snapshot; kindCode turns
    // the kind into the stored Type.
    return db()
        .scalar(R"(SELECT "AutoID" FROM "History" WHERE "Bookmark" = 1 AND "Type" = ? ORDER BY "AutoID" DESC)",
                {static_cast<qlonglong>(kindCode(kind))})
        .toLongLong();
  }

  // The calling order of one recorded edit that adds an item.
  void insertItem(ItemKind kind, const QString& description) {
    // The redo tail is discarded before recording, so the new snapshot goes directly above the
    // bookmarked one.
    ASSERT_TRUE(discardRedoSnapshots(project.db));
    ASSERT_TRUE(addHistoryEntry(project.db, kind, record(PropertyTable(kind)), description));
  }
  // ... and one that changes an item.
  void changeItem(long autoID, const char* table, const QString& description) {
    ASSERT_TRUE(discardRedoSnapshots(project.db));
    // Order 0 leaves the entry's Order alone and swaps in the new record.
    ASSERT_TRUE(replaceHistoryEntry(project.db, autoID, record(table), 0, description));
  }

  // Members are built in declaration order: edits needs project, and view needs edits, so
  // reordering these would hand them unconstructed objects.
  ErrorReporter errorReporter;
  test::PromptRecorder recorder;
  QStringList reports;
  test::ProjectCopy project;
  EditHistory edits{project.project};
  test::FakeView view{edits};
};

// Trace: Add Label makes group 1 with the label at Order 1. Insert Barcode copies it to group 2
// and adds the barcode at Order 2. Changing AutoID 3 copies group 2 to group 3, with the barcode
// moved to record 2 and keeping Order 2.
TEST_F(EditHistoryTest, WorkedExampleComesOutRowForRow) {
  insertItem(ItemKind::Label, "Add Label");
  insertItem(ItemKind::Barcode, "Insert Barcode");
  changeItem(3, "BarcodeProperties", "Barcode Properties");

  EXPECT_EQ(history(), (QStringList{"1 1 4 1 1 0", "2 2 4 1 1 0", "3 2 1 1 2 0", "4 3 4 1 1 1", "5 3 1 2 2 1"}));
  EXPECT_EQ(descriptions(), (QStringList{"1 Add Label", "2 Insert Barcode", "3 Barcode Properties"}));
  EXPECT_EQ(ids("LabelProperties"), "1");
  EXPECT_EQ(ids("BarcodeProperties"), "1 2");

  // Undo only flips Bookmark from group 3 back to group 2; no row is removed, so Redo can return.
  EXPECT_TRUE(moved(undoSnapshot(project.db)));
  EXPECT_EQ(history(), (QStringList{"1 1 4 1 1 0", "2 2 4 1 1 1", "3 2 1 1 2 1", "4 3 4 1 1 0", "5 3 1 2 2 0"}));
  EXPECT_TRUE(reports.isEmpty());
}

// A new entry takes the largest Order of the bookmarked snapshot plus one, with 0 as the floor. A
// new label drops the snapshot's old label entry, so '4:1 1:3' plus a label becomes '1:3 4:4'.
TEST_F(EditHistoryTest, NewEntryGoesOnTopAndANewLabelReplacesTheOld) {
  struct Case {
    const char* name;
    QStringList orders;  // Type:Order of the highest snapshot
    ItemKind kind;
    QStringList expected;  // Type:Order of the new snapshot
  };
  const Case cases[] = {
      {"empty history", {}, ItemKind::Label, {"4:1"}},
      {"above the largest", {"4:1", "1:3", "2:2"}, ItemKind::Barcode, {"4:1", "1:3", "2:2", "1:4"}},
      {"label replaced", {"4:1", "1:3"}, ItemKind::Label, {"1:3", "4:4"}},
      {"no order above 0", {"4:0", "1:-2"}, ItemKind::Text, {"4:0", "1:-2", "2:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().execute(R"(DELETE FROM "History")");
    db().execute(R"(DELETE FROM "Group")");
    for (const QString& entry : c.orders)
      db().execute(R"(INSERT INTO "History" ("Group", "Type", "ID", "Order", "Bookmark") VALUES (7, ?, 1, ?, 1))",
                   {entry.section(':', 0, 0).toInt(), entry.section(':', 1).toInt()});
    ASSERT_TRUE(addHistoryEntry(project.db, c.kind, 9, "Step"));
    // The seeded rows use group 7, so the new snapshot is 8; in an empty history it starts at 1.
    const long group = c.orders.isEmpty() ? 1 : 8;
    Recordset rs = db().query(R"(SELECT "Type", "Order", "Bookmark", "ID" FROM "History" WHERE "Group" = ? ORDER BY "AutoID")",
                              {static_cast<qlonglong>(group)});
    QStringList got;
    for (int r = 0; r < rs.recordCount(); ++r) {
      got << rs.at(r, 0).toString() + ":" + rs.at(r, 1).toString();
      EXPECT_EQ(rs.at(r, 2).toInt(), 1);
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(rs.at(rs.recordCount() - 1, 3).toInt(), 9);
    // The bookmark leaves the seeded group entirely.
    EXPECT_EQ(db().scalar(R"(SELECT count(*) FROM "History" WHERE "Bookmark" = 1 AND "Group" <> ?)",
                          {static_cast<qlonglong>(group)})
                  .toInt(),
              0);
    // The description is stored in the Group table's "Group" column, under the snapshot's ID.
    EXPECT_EQ(db().scalar(R"(SELECT "Group" FROM "Group" WHERE "ID" = ?)", {static_cast<qlonglong>(group)}).toString(),
              "Step");
  }
}

TEST_F(EditHistoryTest, UpdateChangesOnlyTheRecordOrOnlyTheOrder) {
  insertItem(ItemKind::Label, "Add Label");
  insertItem(ItemKind::Text, "Insert Text");
  insertItem(ItemKind::Text, "Insert Text");
  // Entries of snapshot 3: AutoIDs 4 (label), 5 (text 1), 6 (text 2).
  ASSERT_TRUE(replaceHistoryEntry(project.db, 5, -999, 7, "Bring to Front"));
  // The call above gave a nonzero Order, so text 1 moved to 7 and -999 was ignored. AutoID 9 is
  // text 2's copy in snapshot 4, and with Order 0 only its record changes.
  ASSERT_TRUE(replaceHistoryEntry(project.db, 9, 42, 0, "Text Properties"));
  ASSERT_TRUE(replaceHistoryEntry(project.db, 999, 5, 0, "Nothing"));  // no such entry: a plain copy
  // mid(6) skips snapshots 1 to 3, which hold one, two and three rows.
  EXPECT_EQ(history().mid(6), (QStringList{"7 4 4 1 1 0", "8 4 2 1 7 0", "9 4 2 2 3 0",     // text 1 to the front
                                           "10 5 4 1 1 0", "11 5 2 1 7 0", "12 5 2 42 3 0",  // text 2 on record 42
                                           "13 6 4 1 1 1", "14 6 2 1 7 1", "15 6 2 42 3 1"}));
  // An unknown AutoID still records a snapshot: an unchanged copy with its own description.
  EXPECT_EQ(descriptions().last(), "6 Nothing");
}

// Undo needs a snapshot below the bookmark and Redo needs one above it; the captions quote the
// current and the next description.
TEST_F(EditHistoryTest, CaptionsAndEnablingFollowTheBookmark) {
  insertItem(ItemKind::Label, "Add Label");
  EditMenuState state = menu();
  EXPECT_EQ(state.undoCaption, "Can't Undo");
  EXPECT_FALSE(state.undoEnabled);
  EXPECT_EQ(state.redoCaption, "Can't Redo");
  EXPECT_FALSE(state.redoEnabled);
  // With a single snapshot, Undo reports no move rather than a failure.
  EXPECT_FALSE(moved(undoSnapshot(project.db)));

  insertItem(ItemKind::Barcode, "Insert Barcode");
  insertItem(ItemKind::Picture, "Insert Picture");
  state = menu();
  EXPECT_EQ(state.undoCaption, "Undo \"Insert Picture\"");
  EXPECT_TRUE(state.undoEnabled);
  EXPECT_EQ(state.redoCaption, "Can't Redo");
  EXPECT_FALSE(moved(redoSnapshot(project.db)));

  EXPECT_TRUE(moved(undoSnapshot(project.db)));
  state = menu();
  EXPECT_EQ(state.undoCaption, "Undo \"Insert Barcode\"");
  EXPECT_EQ(state.redoCaption, "Redo \"Insert Picture\"");
  EXPECT_TRUE(state.redoEnabled);

  EXPECT_TRUE(moved(undoSnapshot(project.db)));
  EXPECT_EQ(menu().undoCaption, "Can't Undo");
  EXPECT_EQ(menu().redoCaption, "Redo \"Insert Barcode\"");
  EXPECT_TRUE(moved(redoSnapshot(project.db)));
  // Snapshot 2 holds the label and the barcode, and only its two rows are bookmarked.
  EXPECT_EQ(currentSnapshot(project.db), 2);
  EXPECT_EQ(db().scalar(R"(SELECT count(*) FROM "History" WHERE "Bookmark" = 1)").toInt(), 2);
  EXPECT_TRUE(reports.isEmpty());
}

// Five snapshots with two undone: the new edit drops snapshots 4 and 5 and takes number 4 itself.
TEST_F(EditHistoryTest, NewEditAfterUndoPrunesTheRedoTailAndItsRecords) {
  insertItem(ItemKind::Label, "Add Label");         // 1
  insertItem(ItemKind::Barcode, "Insert Barcode");  // 2: barcode record 1
  changeItem(autoIdOf(ItemKind::Barcode), "BarcodeProperties", "Move");  // 3: record 2
  changeItem(autoIdOf(ItemKind::Barcode), "BarcodeProperties", "Move");  // 4: record 3
  insertItem(ItemKind::Text, "Insert Text");        // 5: text record 1
  ASSERT_TRUE(moved(undoSnapshot(project.db)));
  ASSERT_TRUE(moved(undoSnapshot(project.db)));
  ASSERT_EQ(currentSnapshot(project.db), 3);

  insertItem(ItemKind::Picture, "Insert Picture");
  EXPECT_EQ(descriptions(), (QStringList{"1 Add Label", "2 Insert Barcode", "3 Move", "4 Insert Picture"}));
  EXPECT_EQ(db().scalar(R"(SELECT max("Group") FROM "History")").toInt(), 4);
  EXPECT_EQ(currentSnapshot(project.db), 4);
  // Records only snapshots 4 and 5 used are gone; shared ones stay.
  EXPECT_EQ(ids("BarcodeProperties"), "1 2");
  // Text record 1 belonged only to the discarded snapshot 5.
  EXPECT_EQ(ids("TextProperties"), "");
  EXPECT_EQ(ids("LabelProperties"), "1");
  EXPECT_EQ(menu().redoCaption, "Can't Redo");
}

TEST_F(EditHistoryTest, DeleteHistoryKeepsWhatOlderSnapshotsUse) {
  // An empty history uses no record at all.
  record("BarcodeProperties");
  // With no History rows at all, discarding the redo tail sweeps away every property record.
  record("LabelProperties");
  ASSERT_TRUE(discardRedoSnapshots(project.db));
  EXPECT_EQ(ids("BarcodeProperties"), "");
  EXPECT_EQ(ids("LabelProperties"), "");

  insertItem(ItemKind::Label, "Add Label");        // 1
  insertItem(ItemKind::Text, "Insert Text");       // 2: text record 1
  // Snapshot 3 is a copy of snapshot 2 without the text entry.
  ASSERT_TRUE(deleteHistoryEntry(project.db, autoIdOf(ItemKind::Text), "Cut Text"));  // 3
  changeItem(autoIdOf(ItemKind::Label), "LabelProperties", "Apply Properties");      // 4: label record 2
  ASSERT_TRUE(moved(undoSnapshot(project.db)));
  // Discarding snapshot 4 removes label record 2, but text record 1 survives because snapshot 2
  // still points at it.
  ASSERT_TRUE(discardRedoSnapshots(project.db));
  // The cut text lives on in snapshot 2; the label record of snapshot 4 is gone.
  EXPECT_EQ(ids("TextProperties"), "1");
  EXPECT_EQ(ids("LabelProperties"), "1");
  EXPECT_EQ(db().scalar(R"(SELECT max("Group") FROM "History")").toInt(), 3);
}

TEST_F(EditHistoryTest, DeleteUnusedRecordsSweepsRecordsWithoutSnapshot) {
  insertItem(ItemKind::Label, "Add Label");
  insertItem(ItemKind::Text, "Insert Text");
  record("TextProperties");  // saved, never recorded
  record("PictureProperties");
  // Unlike discarding, this leaves History alone and removes only the records no entry points at:
  // text 2 and picture 1.
  ASSERT_TRUE(deleteUnusedRecords(project.db));
  EXPECT_EQ(ids("TextProperties"), "1");
  EXPECT_EQ(ids("PictureProperties"), "");
  EXPECT_EQ(ids("LabelProperties"), "1");
  EXPECT_EQ(history().size(), 3);
}

TEST_F(EditHistoryTest, DeletedItemComesBackWithUndo) {
  insertItem(ItemKind::Label, "Add Label");
  insertItem(ItemKind::Barcode, "Insert Barcode");
  insertItem(ItemKind::Text, "Insert Text");
  ASSERT_TRUE(moved(undoSnapshot(project.db)));  // redo tail: snapshot 3
  // Taken after the undo, this is the barcode entry of snapshot 2.
  const long barcode = autoIdOf(ItemKind::Barcode);
  // Removal discards snapshot 3 first, then records the copy without the barcode as the new
  // snapshot 3.
  ASSERT_TRUE(edits.recordRemoval(barcode, "Delete Barcode"));
  // The view hears which entry went before it rebuilds.
  EXPECT_EQ(view.calls, (QStringList{QString("entryRemoved %1").arg(barcode), "snapshotRecorded 3"}));
  // The redo tail went without leaving a description behind.
  EXPECT_EQ(descriptions(), (QStringList{"1 Add Label", "2 Insert Barcode", "3 Delete Barcode"}));
  EXPECT_EQ(db().scalar(R"(SELECT group_concat("Type") FROM "History" WHERE "Bookmark" = 1)").toString(), "4");
  EXPECT_EQ(ids("BarcodeProperties"), "1");  // kept for the snapshots below

  // Snapshot 4 replaces the label's record. Two undos reach snapshot 2, which still holds label
  // record 1 and barcode record 1.
  changeItem(autoIdOf(ItemKind::Label), "LabelProperties", "Apply Properties");
  ASSERT_TRUE(moved(undoSnapshot(project.db)));
  ASSERT_TRUE(moved(undoSnapshot(project.db)));
  EXPECT_EQ(db().scalar(R"(SELECT group_concat(e) FROM (SELECT "Type" || ':' || "ID" AS e FROM "History" WHERE "Bookmark" = 1 ORDER BY "AutoID"))").toString(),
            "4:1,1:1");
}

TEST_F(EditHistoryTest, ViewsHearOfEveryChangeOfTheCurrentSnapshot) {
  // Recorded edits, each after it is committed.
  ASSERT_TRUE(edits.recordNew(ItemKind::Label, RecordRow{{"Width", "Height"}, {3000, 1000}}, "Add Label"));
  ASSERT_TRUE(edits.recordNew(ItemKind::Barcode, RecordRow{{"Index", "Width"}, {1, 2700}}, "Insert Barcode"));
  ASSERT_TRUE(edits.recordOrder(autoIdOf(ItemKind::Barcode), 9, "Bring to Front"));
  ASSERT_TRUE(discardRedoSnapshots(project.db));
  ASSERT_TRUE(
      edits.recordChange(autoIdOf(ItemKind::Label), ItemKind::Label, RecordRow{{"Width"}, {4000}}, "Apply Properties"));
  EXPECT_EQ(view.calls, (QStringList{"snapshotRecorded 1", "snapshotRecorded 2", "snapshotRecorded 3",
                                     "snapshotRecorded 4"}));
  // recordChange wrote label record 2 and left record 1 for the snapshots below.
  EXPECT_EQ(ids("LabelProperties"), "1 2");

  // Undo and Redo move the bookmark and say where to.
  view.calls.clear();
  // Each successful undo or redo tells the view which snapshot is now current.
  EXPECT_TRUE(edits.undo());
  EXPECT_TRUE(edits.undo());
  EXPECT_TRUE(edits.redo());
  EXPECT_EQ(view.calls, (QStringList{"bookmarkMoved 3", "bookmarkMoved 2", "bookmarkMoved 3"}));
  EXPECT_EQ(currentSnapshot(project.db), 3);

  // Nothing to redo or undo: nothing is said.
  view.calls.clear();
  // From snapshot 3, one redo reaches 4. The next redo fails and, like the undo that fails at 1,
  // says nothing, which leaves four calls.
  ASSERT_TRUE(edits.redo());
  EXPECT_FALSE(edits.redo());
  while (edits.undo()) {
  }
  EXPECT_EQ(currentSnapshot(project.db), 1);
  EXPECT_EQ(view.calls.size(), 4);  // redo, then three steps back

  // A failed recording says nothing.
  view.calls.clear();
  // Renaming Group makes the next recording fail; the failure reaches the reporter through failed
  // and names replaceHistoryEntry, which recordOrder goes through.
  db().execute(R"(ALTER TABLE "Group" RENAME TO "Gone")");
  EXPECT_FALSE(edits.recordOrder(autoIdOf(ItemKind::Barcode), 5, "Send to Back"));
  EXPECT_TRUE(view.calls.isEmpty());
  ASSERT_FALSE(reports.isEmpty());
  EXPECT_TRUE(reports.last().contains("replaceHistoryEntry"));
  db().execute(R"(ALTER TABLE "Gone" RENAME TO "Group")");
}

TEST_F(EditHistoryTest, FailedRecordingLeavesThePreviousSnapshotCurrent) {
  insertItem(ItemKind::Label, "Add Label");
  insertItem(ItemKind::Barcode, "It's \"quoted\"");
  const QStringList before = history();
  db().execute(R"(ALTER TABLE "Group" RENAME TO "Gone")");
  // Both calls fail on the missing Group table and leave History exactly as it was.
  const Done added = addHistoryEntry(project.db, ItemKind::Text, 1, "Insert Text");
  const Done replaced = replaceHistoryEntry(project.db, autoIdOf(ItemKind::Barcode), 5, 0, "Move");
  EXPECT_EQ(history(), before);
  // Handed back, not reported: the window reports them under these names.
  EXPECT_TRUE(reports.isEmpty());
  ASSERT_FALSE(added.ok());
  ASSERT_FALSE(replaced.ok());
  // The failure carries module LabelDesigner and its procedure name; reporting is left to whoever
  // shows it.
  EXPECT_EQ(added.failure().module + "." + added.failure().procedure, "LabelDesigner.addHistoryEntry");
  EXPECT_EQ(replaced.failure().procedure, "replaceHistoryEntry");
  showFailure(added.failure());
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("Proc : addHistoryEntry"));
  EXPECT_TRUE(reports[0].contains("Class : LabelDesigner"));
  db().execute(R"(ALTER TABLE "Gone" RENAME TO "Group")");
  // The caption wraps the description in quotes without escaping the quotes inside it.
  EXPECT_EQ(menu().undoCaption, "Undo \"It's \"quoted\"\"");
}

TEST_F(EditHistoryTest, WholeEditInOneScopeIsUndoneOnFailure) {
  insertItem(ItemKind::Label, "Add Label");
  insertItem(ItemKind::Barcode, "Insert Barcode");
  insertItem(ItemKind::Barcode, "Insert Barcode");
  ASSERT_TRUE(moved(undoSnapshot(project.db)));  // snapshot 3 waits for Redo
  const QStringList before = history();
  const QString records = ids("BarcodeProperties");
  // The trigger aborts the Group insert, which comes only after the redo tail is discarded and the
  // new record is written.
  db().execute(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "Group" BEGIN SELECT RAISE(ABORT, 'disk full'); END)");
  {
    // Leaving the scope after the failed step rolls back the discard and the new record too, so
    // the redo snapshot and its records are back.
    WriteScope edit(db());
    ASSERT_TRUE(discardRedoSnapshots(project.db));
    const long id = record("BarcodeProperties");
    EXPECT_FALSE(replaceHistoryEntry(project.db, autoIdOf(ItemKind::Barcode), id, 0, "Move"));
  }
  EXPECT_FALSE(db().inTransaction());
  EXPECT_EQ(history(), before);
  EXPECT_EQ(ids("BarcodeProperties"), records);
  EXPECT_EQ(menu().redoCaption, "Redo \"Insert Barcode\"");
}

}  // namespace
}  // namespace lorvane
