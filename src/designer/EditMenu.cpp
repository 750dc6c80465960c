// The Edit menu's state, and Undo and Redo, which only move the history's
// bookmark to the neighbouring snapshot and rebuild the surface.

#include <QAction>
#include <QVariant>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/LabelDesigner.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "store/ClipboardFile.h"
#include "store/EditHistory.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
const QChar kQuote = QLatin1Char('"');

// The current snapshot's number, 0 when none is bookmarked. The current rows
// are found through the bookmark index, whatever the length of the history.
long currentGroup(Database& db) {
  return static_cast<long>(
      db.scalar(QStringLiteral("SELECT MAX(\"Group\") FROM \"History\" WHERE \"Bookmark\" = 1")).toLongLong());
}

bool groupExists(Database& db, long group) {
  return !db.scalar(QStringLiteral("SELECT 1 FROM \"History\" WHERE \"Group\" = ? LIMIT 1"),
                    {static_cast<qlonglong>(group)})
              .isNull();
}
}  // namespace

void LabelDesigner::refreshEditMenu() {
  guarded(QStringLiteral("refreshEditMenu"), kModule, [&] {
    if (!selectedItem) {
      for (const char* name : {"bringToFrontAction", "sendToBackAction", "resetSizeAction", "deleteAction", "propertiesAction",
                               "lockItemAction"})
        action(QLatin1String(name))->setEnabled(false);
      enableEditEntries(false, false, false);
      return;
    }
    Database& db = *ProjectDatabase();
    const long group = currentGroup(db);
    QAction* undo = action("undoAction");
    if (group == 0 || !groupExists(db, group - 1)) {
      undo->setText(QStringLiteral("Can't Undo"));
      undo->setEnabled(false);
    } else {
      const QVariant text = db.scalar(QStringLiteral("SELECT \"Group\" FROM \"Group\" WHERE \"ID\" = ?"),
                                      {static_cast<qlonglong>(group)});
      if (text.isNull()) throw AppError(3021, QStringLiteral("No current record."));
      undo->setText(QStringLiteral("Undo ") + kQuote + text.toString() + kQuote);
      undo->setEnabled(true);
    }
    QAction* redo = action("redoAction");
    // Redo needs the next snapshot's description as well as its rows.
    const QVariant next =
        group == 0 ? QVariant()
                   : db.scalar(QStringLiteral("SELECT \"Group\".\"Group\" FROM \"History\" INNER JOIN \"Group\" ON "
                                              "\"History\".\"Group\" = \"Group\".\"ID\" WHERE \"History\".\"Group\" = ? "
                                              "LIMIT 1"),
                               {static_cast<qlonglong>(group + 1)});
    if (next.isNull()) {
      redo->setText(QStringLiteral("Can't Redo"));
      redo->setEnabled(false);
    } else {
      redo->setText(QStringLiteral("Redo ") + kQuote + next.toString() + kQuote);
      redo->setEnabled(true);
    }
    action("lockItemAction")->setChecked(selectedItem->Locked());
    const std::optional<ItemKind> kind = kindOf(selectedItem);
    const bool isItem = kind && *kind != ItemKind::Label;
    if (kind == ItemKind::Barcode) action("resetSizeAction")->setText(QStringLiteral("Set to Minimum Width"));
    if (kind == ItemKind::Text) action("resetSizeAction")->setText(QStringLiteral("Set to Minimum Size"));
    if (kind == ItemKind::Picture) action("resetSizeAction")->setText(QStringLiteral("Set to Original Size"));
    if (kind) {
      action("bringToFrontAction")->setEnabled(isItem);
      action("sendToBackAction")->setEnabled(isItem);
      action("resetSizeAction")->setEnabled(isItem);
      action("propertiesAction")->setEnabled(true);
      action("lockItemAction")->setEnabled(true);
      enableEditEntries(isItem, true, isItem);
    }
  });
}

void LabelDesigner::enableEditEntries(bool canCut, bool canCopy, bool canDelete) {
  guarded(QStringLiteral("enableEditEntries"), kModule, [&] {
    action("cutAction")->setEnabled(canCut);
    action("copyAction")->setEnabled(canCopy);
    action("pasteAction")->setEnabled(CheckIfClipboardFileExists(*this));
    action("deleteAction")->setEnabled(canDelete);
  });
}

void LabelDesigner::moveBookmark(long group) {
  // Only the rows of the two snapshots change, so a step costs the same
  // with ten snapshots behind it as with ten thousand.
  if (!moveBookmarkTo(group)) return;
  const long n = reloadItems();
  unloadItemsOutsideSnapshot(*this, n);
  showSelectionInItemSelector();
}

void LabelDesigner::undoChange() {
  if (undoBusy_) {
    undoBusy_ = false;
    return;
  }
  undoBusy_ = true;
  try {
    Database& db = *ProjectDatabase();
    const long group = currentGroup(db);
    if (group - 1 > 0 && groupExists(db, group - 1)) moveBookmark(group - 1);
  } catch (...) {
    ReportError(QStringLiteral("undoChange"), kModule);
  }
  undoBusy_ = false;
}

void LabelDesigner::redoChange() {
  guarded(QStringLiteral("redoChange"), kModule, [&] {
    Database& db = *ProjectDatabase();
    const long group = currentGroup(db);
    if (group > 0 && groupExists(db, group + 1)) moveBookmark(group + 1);
  });
}

void LabelDesigner::prepareEditMenu() {
  guarded(QStringLiteral("prepareEditMenu"), kModule, [&] {
    refreshEditMenu();
  });
}

}  // namespace lorvane
