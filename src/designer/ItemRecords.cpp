// Writing property rows: a new item with its defaults, and a new version of
// an item's row after every edit. Rows a snapshot uses are never changed;
// an edit writes a new row and a snapshot that points to it.

#include <QVariant>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/LabelDesigner.h"
#include "items/ItemKindType.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "store/EditHistory.h"
#include "store/ItemRecordStore.h"
#include "store/ProjectSchema.h"
#include "store/Project.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
}  // namespace

// Acts on an axis only when the box reaches past the label's far edge on that axis. The box then
// starts at 0 on that axis, and its extent is set to W or H minus that start.
void LabelDesigner::clampToLabel(double& left, double& top, double& width, double& height) {
  guarded(QStringLiteral("clampToLabel"), kModule, [&] {
    const double W = label_->realWidth(), H = label_->realHeight();
    if (W < left + width) {
      left = 0;
      width = W - left;
    }
    if (H < top + height) {
      top = 0;
      height = H - top;
    }
  });
}

// The new item keeps its default size, is centred across the label and placed a fifth of the way
// down. On a 3000 by 1000 label, a 1000-wide item lands at left 1000, top 200. It takes the index
// after the highest one loaded for its kind.
void LabelDesigner::insertItem(ItemKind kind) {
  guarded(QStringLiteral("insertItem"), kModule, [&] {
    if (frame_) frame_->markModified();
    const double W = label_->realWidth(), H = label_->realHeight();
    int index = 0;
    ItemPlace place;
    auto geometry = [&](double w, double h) {
      place.width = w;
      place.height = h;
      place.top = H / 5;
      place.left = W / 2 - w / 2;
      clampToLabel(place.left, place.top, place.width, place.height);
      // An index above 32767 throws an Overflow error, which guarded reports; nothing is recorded
      // then.
      if (index > 32767) throw AppError(6, QStringLiteral("Overflow"));
    };
    const ItemKindType* type = itemKindType(kind);
    if (!type) return;
    ItemValues v = type->newValues();
    index = itemUpperBound(kind) + 1;
    geometry(itemPlace(v).width, itemPlace(v).height);
    setIndexAndPlace(v, index, place);
    const RecordRow row = type->recordRow(v, RecordUse::NewItem);
    // The record and its snapshot are written together or not at all; the
    // history then has the surface rebuilt.
    if (!history_.recordNew(kind, row, QStringLiteral("Insert ") + itemKindName(kind))) return;
    // Selecting by index works only because recordNew has already had the surface rebuilt with the
    // new control.
    selection_.select(element(kind, index));
    fillSizeBoxes(false);
    showSelectionInItemSelector();
    setFocus();
  });
}

// lockState -1 stores the item locked and 0 unlocked. -999 keeps the lock its current row holds,
// and any other non-zero value counts as locked. Later redo snapshots are discarded before the new
// row is written.
void LabelDesigner::recordItemChange(ItemWidget* updatedItem, int lockState, const QString& description) {
  guarded(QStringLiteral("recordItemChange"), kModule, [&] {
    showOutcome(discardRedoSnapshots(history_.project().db()));
    if (frame_) frame_->markModified();
    // Three cases each throw an error that guarded reports before any row is written: a missing
    // item, a kind without a property table, and an item without a stored row.
    if (!updatedItem) throw AppError(91, QStringLiteral("Object variable not set"));
    const std::optional<ItemKind> kind = kindOf(updatedItem);
    const QString table = kind ? PropertyTable(*kind) : QString();
    if (table.isEmpty()) throw AppError(438, QStringLiteral("Object doesn't support this property or method"));
    const std::optional<bool> storedLock = entryRecordLocked(history_.project().db(), updatedItem->ID(), *kind);
    if (!storedLock) throw AppError(3021, QStringLiteral("No current record."));
    if (lockState == -999) lockState = *storedLock ? -1 : 0;
    const bool locked = lockState != 0;

    const double labelLeft = label_->realLeft(), labelTop = label_->realTop();
    // Stored places are relative to the label: an item at real left 1567 on a label at real left
    // 567 is stored at 1000.
    auto placeOf = [&](const ItemWidget& c) {
      return ItemPlace{c.realLeft() - labelLeft, c.realTop() - labelTop, c.realWidth(), c.realHeight(), locked};
    };
    RecordRow row;
    if (const ItemKindType* type = itemKindType(*kind)) {
      ItemValues v = type->valuesOf(*updatedItem);
      setIndexAndPlace(v, indexOf(updatedItem), placeOf(*updatedItem));
      row = type->recordRow(v, RecordUse::ChangedItem);
    } else {
      // Without a kind type, the label's own values are stored, with its current real size and the
      // chosen lock.
      LabelValues v = label_->values();
      v.width = label_->realWidth();
      v.height = label_->realHeight();
      v.locked = locked;
      row = recordRow(v);
    }
    if (!history_.recordChange(updatedItem->ID(), *kind, row, description)) return;
    showSelectionInItemSelector();
  });
}

// Passes the item's id and current real size to the store function of the same name. No snapshot
// is recorded here.
void LabelDesigner::storeSizeInPlace(ItemWidget* item) {
  guarded(QStringLiteral("storeSizeInPlace"), kModule, [&] {
    if (!item) return;
    lorvane::storeSizeInPlace(history_.project().db(), item->ID(), item->realWidth(), item->realHeight());
  });
}

}  // namespace lorvane
