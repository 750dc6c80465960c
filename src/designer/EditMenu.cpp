// The Edit menu's state, and Undo and Redo, which only move the history's
// bookmark to the neighbouring snapshot and rebuild the surface.

#include <QAction>
#include <QVariant>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "items/ItemKindType.h"
#include "designer/LabelDesigner.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "store/ClipboardFile.h"
#include "store/EditHistory.h"
#include "store/Project.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
}  // namespace

// With nothing selected, the six selection commands and Cut, Copy and Delete are switched off.
// Paste still follows the clipboard file through enableEditEntries. With a selection, Undo and
// Redo take their captions and states from the project's stored history.
void LabelDesigner::refreshEditMenu() {
  guarded(QStringLiteral("refreshEditMenu"), kModule, [&] {
    if (!selectedItem) {
      for (const char* name : {"bringToFrontAction", "sendToBackAction", "resetSizeAction", "deleteAction", "propertiesAction",
                               "lockItemAction"})
        action(QLatin1String(name))->setEnabled(false);
      enableEditEntries(false, false, false);
      return;
    }
    const Outcome<EditMenuState> read = editMenuState(history_.project().db());
    showOutcome(read);
    // When the read fails, its error is shown and the menu falls back to a default-built
    // EditMenuState.
    const EditMenuState state = read.ok() ? read.value() : EditMenuState{};
    QAction* undo = action("undoAction");
    undo->setText(state.undoCaption);
    undo->setEnabled(state.undoEnabled);
    QAction* redo = action("redoAction");
    redo->setText(state.redoCaption);
    redo->setEnabled(state.redoEnabled);
    action("lockItemAction")->setChecked(selectedItem->Locked());
    const std::optional<ItemKind> kind = kindOf(selectedItem);
    // The label counts as a selection but not as an item: it can be copied, locked and have its
    // properties shown, but not cut, deleted, reset or restacked.
    const bool isItem = kind && *kind != ItemKind::Label;
    if (const ItemKindType* type = kind ? itemKindType(*kind) : nullptr)
      action("resetSizeAction")->setText(type->resetSizeCaption());
    // When no kind is known, the enabled states set earlier stay as they were.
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

// Paste is enabled only when the check succeeded and found the clipboard file. The paste action's
// caption is read, passed through the check and written back.
void LabelDesigner::enableEditEntries(bool canCut, bool canCopy, bool canDelete) {
  guarded(QStringLiteral("enableEditEntries"), kModule, [&] {
    action("cutAction")->setEnabled(canCut);
    action("copyAction")->setEnabled(canCopy);
    QString caption = action("pasteAction")->text();
    const Outcome<bool> fileThere = CheckIfClipboardFileExists(caption);
    showOutcome(fileThere);
    const bool canPaste = fileThere.ok() && fileThere.value();
    setPasteCaption(caption);
    action("pasteAction")->setEnabled(canPaste);
    action("deleteAction")->setEnabled(canDelete);
  });
}

void LabelDesigner::showMovedBookmark() {
  // Only the rows of the two snapshots changed, so a step costs the same
  // with ten snapshots behind it as with ten thousand.
  const long n = reloadItems();
  unloadItemsOutsideSnapshot(n);
  showSelectionInItemSelector();
}

// Every loaded item whose tag's leading number differs from group is unloaded, so only that
// snapshot's controls remain. The label is then selected, since the previous selection may have
// been unloaded.
void LabelDesigner::unloadItemsOutsideSnapshot(long group) {
  guarded(QStringLiteral("unloadItemsOutsideSnapshot"), kModule, [&] {
    for (const ItemKindType* type : itemKindTypes()) {
      const ItemKind kind = type->kind();
      const int upper = itemUpperBound(kind);
      for (int index = 1; index <= upper; ++index) {
        if (!itemLoaded(kind, index)) continue;
        if (leadingNumber(itemTag(kind, index)) != static_cast<double>(group)) unloadItem(kind, index);
      }
    }
    selectLabel();
    repaintSurface();
  });
}

// undoBusy_ marks an Undo in progress. A call that finds it set clears it and returns without
// stepping. Errors from the history are reported here instead of through guarded.
void LabelDesigner::undoChange() {
  if (undoBusy_) {
    undoBusy_ = false;
    return;
  }
  undoBusy_ = true;
  try {
    history_.undo();
  } catch (...) {
    ReportError(QStringLiteral("undoChange"), kModule);
  }
  undoBusy_ = false;
}

void LabelDesigner::redoChange() {
  guarded(QStringLiteral("redoChange"), kModule, [&] {
    history_.redo();
  });
}

void LabelDesigner::prepareEditMenu() {
  guarded(QStringLiteral("prepareEditMenu"), kModule, [&] {
    refreshEditMenu();
  });
}

}  // namespace lorvane
