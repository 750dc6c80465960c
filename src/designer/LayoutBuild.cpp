// Building the surface from the current snapshot of the edit history.

#include <QComboBox>
#include <QVariant>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "designer/LabelDesigner.h"
#include "items/ItemHooks.h"
#include "items/ItemKindType.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "store/EditHistory.h"
#include "store/ItemRecordStore.h"
#include "store/Project.h"
#include "store/ProjectFiles.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
}  // namespace

ItemWidget* LabelDesigner::loadElement(const ItemKindType& type, int index) {
  std::map<int, ItemWidget*>& items = items_[type.kind()];
  auto it = items.find(index);
  if (it != items.end()) return it->second;
  ItemWidget* c = type.makeControl(canvas_);
  c->setViewSettings(&view_);
  c->setArrayIndex(index);
  c->hide();
  items[index] = c;
  wireItem(c);
  return c;
}

void LabelDesigner::wireItem(ItemWidget* item) {
  connect(item, &ItemWidget::mousePressed, this, [this, item](int b, int, float x, float y) {
    selection_.select(item);
    pressItem(b, static_cast<int>(RoundToLong(x)), static_cast<int>(RoundToLong(y)));
  });
  connect(item, &ItemWidget::mouseMoved, this, [this](int b, int, float, float) { dragItem(b); });
  connect(item, &ItemWidget::mouseReleased, this, [this](int b, int, float, float) { releaseItem(b); });
  connect(item, &ItemWidget::doubleClicked, this, [this] { showProperties(); });
}

bool LabelDesigner::buildItem(const ItemKindType& type, const SnapshotEntry& entry) {
  const std::optional<ItemValues> record =
      readItemRecord(history_.project().db(), type.kind(), entry.recordId, RecordReading::Strict);
  if (!record) return true;
  const ItemValues& v = *record;
  ItemWidget* c = loadElement(type, itemIndex(v));
  const QString shown = type.shownValue(v, fieldValues);
  c->hide();
  type.load(*c, *label_, v, shown);
  c->setID(static_cast<qint32>(entry.entryId));
  c->setOrder(static_cast<qint32>(entry.order));
  c->show();
  type.loaded(*c, v, shown);
  c->raise();
  c->setTag(QString::number(entry.group));
  if (!type.check(*c)) return false;
  if (frame_)
    frame_->addItemSelectorEntry(itemKindName(type.kind()) + QStringLiteral("  - ") + type.entryName(v, shown),
                                 indexOf(c));
  return true;
}

void LabelDesigner::buildLabel(const SnapshotEntry& entry) {
  const std::optional<LabelValues> record = readLabelRecord(history_.project().db(), entry.recordId, RecordReading::Strict);
  if (!record) return;
  label_->hide();
  label_->setValues(*record);
  label_->setID(static_cast<qint32>(entry.entryId));
  label_->setOrder(static_cast<qint32>(entry.order));
  label_->show();
  mask_->setLabelShape(static_cast<qint32>(record->shape));
  if (frame_) frame_->addItemSelectorEntry(QStringLiteral("Main Label"), 0);
}

long LabelDesigner::reloadItems() {
  try {
    QComboBox* list = frame_ ? frame_->itemSelector() : nullptr;
    if (list) list->setUpdatesEnabled(false);
    if (frame_) frame_->clearItemSelector();
    long group = 0;
    const std::vector<SnapshotEntry> entries = currentSnapshotEntries(history_.project().db(), RecordReading::Strict);
    if (!entries.empty()) {
      group = entries.front().group;
      for (const SnapshotEntry& entry : entries) {
        if (!entry.kind) continue;
        if (*entry.kind == ItemKind::Label) {
          buildLabel(entry);
        } else if (const ItemKindType* type = itemKindType(*entry.kind)) {
          // An item that fails to show itself has reported it; the build stops.
          if (!buildItem(*type, entry)) {
            if (list) list->setUpdatesEnabled(true);
            return 0;
          }
        }
      }
      showSelectionFrame(true);
      fillSizeBoxes(false);
    }
    placeHandles();
    raiseHandles();
    mask_->raise();
    topLayer_->raise();
    if (list) list->setUpdatesEnabled(true);
    const int count = list ? list->count() : 0;
    if (count == 2 && !history_.project().hasFileOfItsOwn()) {
      // A new label without items holds nothing worth asking about; one
      // with a file differs from it once its items are gone.
      history_.project().setModified(false);
      RememberUnsavedWork(false);
    }
    const bool hasItems = count > 2;
    if (frame_) frame_->setOutputCommandsEnabled(hasItems);
    action("printPreviewAction")->setEnabled(hasItems);
    showSelectionInItemSelector();
    return group;
  } catch (...) {
    if (frame_ && frame_->itemSelector()) frame_->itemSelector()->setUpdatesEnabled(true);
    ReportError(QStringLiteral("reloadItems"), kModule);
    return 0;
  }
}

QString LabelDesigner::selectionKind() {
  return guarded(QStringLiteral("selectionKind"), kModule, QString(), [&] {
    const std::optional<ItemKind> kind = kindOf(selectedItem);
    return kind ? itemKindName(*kind) : QString();
  });
}

}  // namespace lorvane
