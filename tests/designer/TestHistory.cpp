/*
 * Stands in for the designer's edit-history hooks with versions that keep the history in the
 * project database. Each change becomes a new numbered group in History that copies the rows of an
 * earlier group, and a row in "Group" holds its description. Only the rows of the newest copy are
 * bookmarked, and current() takes that bookmarked group as the present state. DeleteHistory trims
 * property rows and the groups after the bookmarked one. The designer given to InstallTestHistory
 * is captured by reference, so it must outlive the hooks until RemoveTestHistory clears them.
 */
#include <QVariant>

#include "DesignerFixture.h"

namespace lorvane::test {

namespace {
// Indexed by the History Type value; every loop runs t from 1 to 4, so slot 0 is never read.
const char* kTables[] = {"", "BarcodeProperties", "TextProperties", "PictureProperties", "LabelProperties"};

Database& db() { return *ProjectDatabase(); }
// A NULL result, as MAX gives on an empty table, converts to 0, so on an empty History highest()
// is 0 and the first new group is 1.
long scalar(const QString& sql, const QVariantList& p = {}) {
  return static_cast<long>(db().scalar(sql, p).toLongLong());
}
long current() { return scalar("SELECT MAX(\"Group\") FROM History WHERE Bookmark <> 0"); }
long highest() { return scalar("SELECT MAX(\"Group\") FROM History"); }

// Copies the entries of snapshot `from` into a new bookmarked snapshot.
long copySnapshot(long from, const QString& description, const std::function<bool(Recordset&, QVariantList&)>& edit) {
  // One past the highest group ever written, not the bookmarked one; with groups 1 to 3 the copy
  // becomes group 4.
  const long g = highest() + 1;
  // Bookmarks are cleared first, so after the inserts below only the new group is bookmarked.
  db().execute("UPDATE History SET Bookmark = 0");
  Recordset rs = db().query("SELECT AutoID, Type, ID, \"Order\" FROM History WHERE \"Group\" = ? ORDER BY AutoID",
                            {static_cast<qlonglong>(from)});
  for (int r = 0; r < rs.recordCount(); ++r) {
    rs.move(r);
    QVariantList row{static_cast<qlonglong>(g), rs.value("Type"), rs.value("ID"), rs.value("Order")};
    // The callback may rewrite row (0 group, 1 Type, 2 ID, 3 Order) or return false to leave the
    // entry out of the copy.
    if (!edit(rs, row)) continue;
    db().execute("INSERT INTO History (\"Group\", Type, ID, \"Order\", Bookmark) VALUES (?, ?, ?, ?, 1)", row);
  }
  db().execute("INSERT INTO \"Group\" (ID, \"Group\") VALUES (?, ?)", {static_cast<qlonglong>(g), description});
  return g;
}
}  // namespace

void InstallTestHistory(frmLabelLayout& designer) {
  EditHistoryHooks& h = editHistoryHooks();
  h.DeleteHistory = [] {
    // With no history at all, every property table is emptied.
    if (scalar("SELECT COUNT(*) FROM History") == 0) {
      for (int t = 1; t <= 4; ++t) db().execute(QString("DELETE FROM \"%1\"").arg(kTables[t]));
      return;
    }
    const long cur = current();
    for (int t = 1; t <= 4; ++t) {
      // For each type, the highest ID the bookmarked group uses; property rows above it belong to
      // later groups and go. A type absent from the group yields NULL and is skipped.
      const QVariant top = db().scalar("SELECT MAX(ID) FROM History WHERE \"Group\" = ? AND Type = ?",
                                       {static_cast<qlonglong>(cur), t});
      if (!top.isNull()) db().execute(QString("DELETE FROM \"%1\" WHERE ID > ?").arg(kTables[t]), {top});
    }
    // Groups after the bookmarked one are dropped from History and from "Group".
    db().execute("DELETE FROM History WHERE \"Group\" > ?", {static_cast<qlonglong>(cur)});
    db().execute("DELETE FROM \"Group\" WHERE ID > ?", {static_cast<qlonglong>(cur)});
    // Final sweep: property rows that no remaining entry of their type names are deleted.
    for (int t = 1; t <= 4; ++t)
      db().execute(QString("DELETE FROM \"%1\" WHERE ID NOT IN (SELECT ID FROM History WHERE Type = ?)").arg(kTables[t]),
                   {t});
  };
  // The new entry's Order is one past the highest in the newest group, so it sorts last.
  h.AddEntryToHistory = [](long type, long id, const QString& description) {
    const long latest = highest();
    const long top = scalar("SELECT MAX(\"Order\") FROM History WHERE \"Group\" = ?", {static_cast<qlonglong>(latest)});
    // A type 4 entry replaces any type 4 entries being copied, so a group holds at most one of
    // them.
    const long g = copySnapshot(latest, description, [type](Recordset& rs, QVariantList&) {
      return !(type == 4 && rs.value("Type").toLongLong() == 4);
    });
    db().execute("INSERT INTO History (\"Group\", Type, ID, \"Order\", Bookmark) VALUES (?, ?, ?, ?, 1)",
                 {static_cast<qlonglong>(g), static_cast<qlonglong>(type), static_cast<qlonglong>(id),
                  static_cast<qlonglong>(top + 1)});
  };
  h.UpdateEntryToHistory = [](long autoId, long newId, long order, const QString& description) {
    copySnapshot(highest(), description, [=](Recordset& rs, QVariantList& row) {
      if (rs.value("AutoID").toLongLong() == autoId) {
        // -999 marks an Order change; any other newId replaces the entry's ID.
        if (newId == -999)
          row[3] = static_cast<qlonglong>(order);
        else
          row[2] = static_cast<qlonglong>(newId);
      }
      return true;
    });
  };
  h.DeleteEntryFromHistory = [&designer](long autoId, const QString& description) {
    const long cur = current();
    // Groups after the bookmarked one are discarded before copying from it.
    db().execute("DELETE FROM History WHERE \"Group\" > ?", {static_cast<qlonglong>(cur)});
    copySnapshot(cur, description, [=](Recordset& rs, QVariantList&) { return rs.value("AutoID").toLongLong() != autoId; });
    // The designer is updated after the new group is written.
    designer.DeleteSelectedComponent();
    designer.SelectLabel();
    designer.LoadLayout();
  };
  h.UnloadObjects = [&designer](long group) {
    for (ItemKind kind : {ItemKind::Barcode, ItemKind::Text, ItemKind::Picture})
      for (int i = 1; i <= designer.ItemUpperBound(kind); ++i)
        if (designer.ItemLoaded(kind, i) && designer.ItemTag(kind, i).toLong() != group) designer.UnloadItem(kind, i);
    designer.SelectLabel();
  };
  h.CheckIfClipboardFileExists = [] { return false; };
}

// Resets every hook to a default-constructed EditHistoryHooks.
void RemoveTestHistory() { editHistoryHooks() = EditHistoryHooks{}; }

}  // namespace lorvane::test
