// The Edit menu's commands on the selection: lock, reset size, cut, copy,
// paste, delete and the stacking order. Each but Copy records one snapshot.

#include <QAction>
#include <QVariant>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "items/ItemKindType.h"
#include "designer/LabelDesigner.h"
#include "platform/AppError.h"
#include "windowkit/Prompt.h"
#include "base/ErrorReporter.h"
#include "store/ClipboardFile.h"
#include "store/EditHistory.h"
#include "store/ItemRecordStore.h"
#include "store/ProjectSchema.h"
#include "store/Project.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");

}  // namespace

// Flips the selection's lock and records it as one snapshot described as "Lock " or "Release "
// plus the kind, passing -1 for locked and 0 for unlocked. Nothing happens when selectionKind is
// empty.
void LabelDesigner::toggleItemLock() {
  guarded(QStringLiteral("toggleItemLock"), kModule, [&] {
    const QString kind = selectionKind();
    if (kind.isEmpty()) return;
    QString prefix;
    if (selectedItem->Locked()) {
      selectedItem->setLocked(false);
      prefix = QStringLiteral("Release ");
    } else {
      selectedItem->setLocked(true);
      prefix = QStringLiteral("Lock ");
    }
    recordItemChange(selectedItem, selectedItem->Locked() ? -1 : 0, prefix + kind);
    showSelectionInItemSelector();
  });
}

// Writes the selection's property row to the clipboard text file, then puts the control itself on
// the clipboard. The Edit menu is refreshed afterwards so that Paste follows the new clipboard
// file.
void LabelDesigner::copySelection() {
  guarded(QStringLiteral("copySelection"), kModule, [&] {
    if (selectedItem) {
      const std::optional<ItemKind> kind = kindOf(selectedItem);
      // For the label, the item borders are hidden and the surface repainted before its copy, then
      // shown again, so the copy is taken without them.
      if (kind == ItemKind::Label) {
        setItemBordersVisible(false);
        repaint();
        showOutcome(SaveToClipboardTextfile(history_.project().db(), selectedItemId(), *kind, PropertyTable(*kind)));
        label_->copyToClipboard();
        setItemBordersVisible(true);
      } else if (kind) {
        showOutcome(SaveToClipboardTextfile(history_.project().db(), selectedItemId(), *kind, PropertyTable(*kind)));
        selectedItem->copyToClipboard();
      }
    }
    refreshEditMenu();
  });
}

// Copies first, so the cut entry can be pasted later, then records its removal. The label is
// copied but never removed. Either way the label becomes the selection.
void LabelDesigner::cutSelection() {
  guarded(QStringLiteral("cutSelection"), kModule, [&] {
    if (selectedItem) {
      copySelection();
      const std::optional<ItemKind> kind = kindOf(selectedItem);
      if (kind && *kind != ItemKind::Label)
        history_.recordRemoval(selectedItem->ID(), QStringLiteral("Cut ") + itemKindName(*kind));
      selection_.select(label_);
      showSelectionInItemSelector();
    }
    if (frame_) frame_->markModified();
  });
}

void LabelDesigner::deleteSelection() {
  guarded(QStringLiteral("deleteSelection"), kModule, [&] {
    if (!selectedItem) return;
    const std::optional<ItemKind> kind = kindOf(selectedItem);
    // The label cannot be deleted; selecting it and pressing Delete only sets the modified mark.
    if (kind && *kind != ItemKind::Label)
      history_.recordRemoval(selectedItem->ID(), QStringLiteral("Delete ") + itemKindName(*kind));
    if (frame_) frame_->markModified();
  });
}

// Later redo snapshots are discarded before pasting. PasteRoom gives the paste the highest index
// in use for every kind plus the items' and label's extents, from which it picks the new entry's
// index and place.
void LabelDesigner::pasteItem() {
  guarded(QStringLiteral("pasteItem"), kModule, [&] {
    showOutcome(discardRedoSnapshots(history_.project().db()));
    if (frame_) frame_->markModified();
    PasteRoom room;
    for (const ItemKindType* type : itemKindTypes()) room.upperIndex[type->kind()] = itemUpperBound(type->kind());
    room.itemsBottom = itemsBottom();
    room.itemsRight = itemsRight();
    room.labelWidth = labelWidth();
    room.labelHeight = labelHeight();
    PastedEntry pasted;
    const Outcome<bool> pastedOk = PasteNewEntry(history_, ReadClipboardFile(), room, pasted);
    if (!showOutcome(pastedOk) || !pastedOk.value()) return;
    // A pasted label is not selected by index. A pasted item is selected by its kind and the index
    // the paste gave it.
    if (pasted.kind != ItemKind::Label) selectItem(pasted.kind, pasted.index);
    showSelectionInItemSelector();
  });
}

void LabelDesigner::bringToFront() {
  guarded(QStringLiteral("bringToFront"), kModule, [&] {
    if (!selectedItem) return;
    if (frame_) frame_->markModified();
    // The new order is one above the project's highest: with a top order of 5 the item gets 6.
    // sendToBack likewise takes one below the lowest.
    history_.recordOrder(selectedItem->ID(), currentTopOrder(history_.project().db()) + 1, QStringLiteral("Bring to Front"));
  });
}

void LabelDesigner::sendToBack() {
  guarded(QStringLiteral("sendToBack"), kModule, [&] {
    if (!selectedItem) return;
    if (frame_) frame_->markModified();
    history_.recordOrder(selectedItem->ID(), currentBottomOrder(history_.project().db()) - 1, QStringLiteral("Send to Back"));
  });
}

// The item is hidden while it takes its default size, then moved back inside the label's right and
// bottom edges. If it is too big to fit even at the label's edge, it is shrunk instead. Example:
// label at left 567, width 3000 gives R = 3567; an item at left 1000 with width 4000 cannot start
// left of 567, so its width becomes 2567.
void LabelDesigner::resetItemSize() {
  guarded(QStringLiteral("resetItemSize"), kModule, [&] {
    if (!selectedItem) return;
    ItemWidget* item = selectedItem;
    item->hide();
    repaint();
    item->resetSize();
    bool fits = true;
    const double R = label_->realLeft() + label_->realWidth();
    const double B = label_->realTop() + label_->realHeight();
    if (item->realLeft() + item->realWidth() > R) {
      if (R - item->realWidth() < label_->realLeft()) {
        item->setRealWidth(R - item->realLeft());
        fits = false;
      } else {
        item->setRealLeft(R - item->realWidth());
      }
    }
    if (item->realTop() + item->realHeight() > B) {
      if (B - item->realHeight() < label_->realTop()) {
        item->setRealHeight(B - item->realTop());
        // A barcode cut to the label's height still counts as fitting; only other kinds lead to
        // the message.
        if (kindOf(item) != ItemKind::Barcode) fits = false;
      } else {
        item->setRealTop(B - item->realHeight());
      }
    }
    // -999 keeps whatever lock state the item's stored row already has.
    recordItemChange(item, -999, action("resetSizeAction")->text());
    showSelectionInItemSelector();
    item->show();
    if (!fits) {
      showMessageBox(QStringLiteral("Could not set to Minimum Size, try to increase the label size."), MessageButtons::OK,
             MessageIcon::Information);
      // After the message, the clipped size is also written to the item's stored row.
      storeSizeInPlace(item);
    }
  });
}

}  // namespace lorvane
