// The Edit menu's state, and Undo and Redo, which only move the history's
// bookmark to the neighbouring snapshot and rebuild the surface.

#include <QAction>
#include <QVariant>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/frmLabelLayout.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "store/ClipboardFile.h"
#include "store/EditHistory.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("frmLabelLayout");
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

void frmLabelLayout::UpdateEditMenu() {
  try {
    if (!ObjectToResize) {
      for (const char* name : {"mnuBringtoFront", "mnuSendtoBack", "mnuResetSize", "mnuDelete", "mnuProperties",
                               "mnuLockItem"})
        action(QLatin1String(name))->setEnabled(false);
      UpdatePopupMenu(false, false, false);
      return;
    }
    Database& db = *ProjectDatabase();
    const long group = currentGroup(db);
    QAction* undo = action("mnuUndo");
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
    QAction* redo = action("mnuRedo");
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
    action("mnuLockItem")->setChecked(ObjectToResize->Locked());
    const QString name = kindName(ObjectToResize);
    const bool isItem = name == QLatin1String("BarcodeItem") || name == QLatin1String("TextItem") ||
                        name == QLatin1String("PictureItem");
    if (name == QLatin1String("BarcodeItem")) action("mnuResetSize")->setText(QStringLiteral("Set to Minimum Width"));
    if (name == QLatin1String("TextItem")) action("mnuResetSize")->setText(QStringLiteral("Set to Minimum Size"));
    if (name == QLatin1String("PictureItem")) action("mnuResetSize")->setText(QStringLiteral("Set to Original Size"));
    if (isItem || name == QLatin1String("LabelSurface")) {
      action("mnuBringtoFront")->setEnabled(isItem);
      action("mnuSendtoBack")->setEnabled(isItem);
      action("mnuResetSize")->setEnabled(isItem);
      action("mnuProperties")->setEnabled(true);
      action("mnuLockItem")->setEnabled(true);
      UpdatePopupMenu(isItem, true, isItem);
    }
  } catch (...) {
    ReportError(QStringLiteral("UpdateEditMenu"), kModule);
  }
}

void frmLabelLayout::UpdatePopupMenu(bool bCut, bool bCopy, bool bDelete) {
  try {
    action("mnuCut")->setEnabled(bCut);
    action("mnuCopy")->setEnabled(bCopy);
    action("mnuPaste")->setEnabled(CheckIfClipboardFileExists(*this));
    action("mnuDelete")->setEnabled(bDelete);
  } catch (...) {
    ReportError(QStringLiteral("UpdatePopupMenu"), kModule);
  }
}

void frmLabelLayout::moveBookmark(long group) {
  // Only the rows of the two snapshots change, so a step costs the same
  // with ten snapshots behind it as with ten thousand.
  if (!MoveBookmarkTo(group)) return;
  const long n = LoadLayout();
  RemoveItemsInGroup(*this, n);
  SelectComponentInDropDown();
}

void frmLabelLayout::mnuUndo_Click() {
  if (bBusy) {
    bBusy = false;
    return;
  }
  bBusy = true;
  try {
    Database& db = *ProjectDatabase();
    const long group = currentGroup(db);
    if (group - 1 > 0 && groupExists(db, group - 1)) moveBookmark(group - 1);
  } catch (...) {
    ReportError(QStringLiteral("mnuUndo_Click"), kModule);
  }
  bBusy = false;
}

void frmLabelLayout::mnuRedo_Click() {
  try {
    Database& db = *ProjectDatabase();
    const long group = currentGroup(db);
    if (group > 0 && groupExists(db, group + 1)) moveBookmark(group + 1);
  } catch (...) {
    ReportError(QStringLiteral("mnuRedo_Click"), kModule);
  }
}

void frmLabelLayout::mnuMain_Click() {
  try {
    UpdateEditMenu();
  } catch (...) {
    ReportError(QStringLiteral("mnuMain_Click"), kModule);
  }
}

}  // namespace lorvane
