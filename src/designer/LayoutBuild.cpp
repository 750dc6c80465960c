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
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"
#include "store/EditHistory.h"
#include "store/ItemRecordStore.h"
#include "store/Project.h"
#include "store/ProjectFiles.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");
}  // namespace

// Returns the control already made for this kind and index, or makes one on the canvas, hidden and
// wired. Repeated calls with the same index return the same control.
ItemWidget* LabelDesigner::loadElement(const ItemKindType& type, int index) {
  std::map<int, ItemWidget*>& items = items_[type.kind()];
  auto it = items.find(index);
  if (it != items.end()) return it->second;
  ItemWidget* c = type.makeControl(canvas_, controls_);
  c->setViewSettings(&view_);
  c->setArrayIndex(index);
  c->hide();
  items[index] = c;
  wireItem(c);
  return c;
}

void LabelDesigner::wireItem(ItemWidget* item) {
  // The press selects the control before pressItem runs, so pressItem works on it; the coordinates
  // are rounded to whole units.
  connect(item, &ItemWidget::mousePressed, this, [this, item](int b, int, float x, float y) {
    selection_.select(item);
    pressItem(b, static_cast<int>(RoundToLong(x)), static_cast<int>(RoundToLong(y)));
  });
  connect(item, &ItemWidget::mouseMoved, this, [this](int b, int, float, float) { dragItem(b); });
  connect(item, &ItemWidget::mouseReleased, this, [this](int b, int, float, float) { releaseItem(b); });
  connect(item, &ItemWidget::doubleClicked, this, [this] { showProperties(); });
}

// True only when built_ has an entry for a visible control and its values, shown text, zoom, pixel
// scale and zoomed geometry all still equal what they are now.
bool LabelDesigner::showsAsBuilt(const ItemWidget& c, const ItemValues& values, const QString& shown) const {
  const auto it = built_.find(&c);
  if (it == built_.end() || c.isHidden()) return false;
  const BuiltItem& b = it->second;
  // A control moved or sized since (a drag that recorded nothing) is put
  // back by building it again.
  return b.values == values && b.shown == shown && b.zoom == view_.zoomFactor() &&
         b.twipsPerPixelX == twipsPerPixelX() && b.twipsPerPixelY == twipsPerPixelY() && b.left == c.zoomedLeft() &&
         b.top == c.zoomedTop() && b.width == c.zoomedWidth() && b.height == c.zoomedHeight();
}

void LabelDesigner::rememberBuilt(const ItemWidget& c, const ItemValues& values, const QString& shown) {
  built_[&c] = BuiltItem{values,           shown,         view_.zoomFactor(), twipsPerPixelX(), twipsPerPixelY(),
                         c.zoomedLeft(), c.zoomedTop(), c.zoomedWidth(),    c.zoomedHeight()};
}

bool LabelDesigner::buildItem(const ItemKindType& type, const SnapshotEntry& entry, const ItemValues* record,
                              const FieldValueLookup& lookup, bool& restack) {
  // A snapshot entry without a record is skipped and counts as success.
  if (!record) return true;
  const ItemValues& v = *record;
  ItemWidget* c = loadElement(type, itemIndex(v));
  const QString shown = type.shownValue(v, lookup);
  // An item the edit did not touch keeps its drawing; only what changed is
  // drawn again, so an edit costs the same on a crowded label.
  const bool unchanged = showsAsBuilt(*c, v, shown);
  if (!unchanged) {
    // The entry is erased before loading, so a control that then fails its check has no entry and
    // is loaded again by the next build.
    built_.erase(c);
    c->hide();
    type.load(*c, *label_, v, shown);
  }
  // ID and order come from the snapshot entry, which the comparison does not cover, so they are
  // set on every build.
  c->setID(static_cast<qint32>(entry.entryId));
  c->setOrder(static_cast<qint32>(entry.order));
  if (!unchanged) {
    c->show();
    type.loaded(*c, v, shown);
  }
  const size_t place = stacked_.size();
  // Once an item's position differs from the build before, this item and every later one is raised
  // in turn. The result stacks them in build order. With A B C before and A C B now, A matches, C
  // differs, and then C and B are raised.
  if (!restack && (place >= builtOrder_.size() || builtOrder_[place] != c)) restack = true;
  if (restack) c->raise();
  stacked_.push_back(c);
  c->setTag(QString::number(entry.group));
  if (!unchanged) {
    // A failed check returns before rememberBuilt, so the control stays unremembered.
    if (!type.check(*c)) return false;
    rememberBuilt(*c, v, shown);
  }
  if (frame_)
    frame_->addItemSelectorEntry(itemKindName(type.kind()) + QStringLiteral("  - ") + type.entryName(v, shown),
                                 indexOf(c));
  return true;
}

void LabelDesigner::buildLabel(const SnapshotEntry& entry) {
  // Without a readable record the label is left as it was and gets no item selector entry.
  const std::optional<LabelValues> record = readLabelRecord(history_.project().db(), entry.recordId, RecordReading::Strict);
  if (!record) return;
  const bool unchanged = builtLabel_ && *builtLabel_ == *record && builtLabelZoom_ == view_.zoomFactor() &&
                         !label_->isHidden();
  builtLabel_.reset();
  if (!unchanged) {
    label_->hide();
    label_->setValues(*record);
  }
  label_->setID(static_cast<qint32>(entry.entryId));
  label_->setOrder(static_cast<qint32>(entry.order));
  if (!unchanged) {
    label_->show();
    mask_->setLabelShape(record->shape);
  }
  builtLabel_ = record;
  builtLabelZoom_ = view_.zoomFactor();
  if (frame_) frame_->addItemSelectorEntry(QStringLiteral("Main Label"), 0);
}

// Returns the group of the first snapshot entry. It returns 0 when the snapshot is empty, when an
// item stops the build, or on an exception.
long LabelDesigner::reloadItems() {
  try {
    QComboBox* list = frame_ ? frame_->itemSelector() : nullptr;
    if (list) list->setUpdatesEnabled(false);
    if (frame_) frame_->clearItemSelector();
    long group = 0;
    Database& db = history_.project().db();
    const std::vector<SnapshotEntry> entries = currentSnapshotEntries(db, RecordReading::Strict);
    // The snapshot's records are read a kind at a time, and each field
    // reference is looked up once for the whole build.
    std::map<ItemKind, std::map<long, ItemValues>> records;
    for (const ItemKindType* type : itemKindTypes())
      records[type->kind()] = currentSnapshotRecords(db, type->kind(), RecordReading::Strict);
    std::map<QString, QString> looked;
    // Each distinct value is asked of fieldValues only once per build; the cache lives only while
    // this call runs.
    const FieldValueLookup lookup = [&](const QString& value) {
      auto [it, fresh] = looked.try_emplace(value);
      if (fresh) it->second = firstRowValue(fieldValues, value);
      return it->second;
    };
    // The previous drawing order moves to builtOrder_ for buildItem's comparison, and stacked_ is
    // refilled in this build's order.
    builtOrder_.swap(stacked_);
    stacked_.clear();
    bool restack = false;
    if (!entries.empty()) {
      group = entries.front().group;
      for (const SnapshotEntry& entry : entries) {
        // Entries without a kind, and kinds with no registered type, are skipped.
        if (!entry.kind) continue;
        if (*entry.kind == ItemKind::Label) {
          buildLabel(entry);
        } else if (const ItemKindType* type = itemKindType(*entry.kind)) {
          const std::map<long, ItemValues>& kindRecords = records[type->kind()];
          const auto record = kindRecords.find(entry.recordId);
          // An item that fails to show itself has reported it; the build stops.
          if (!buildItem(*type, entry, record == kindRecords.end() ? nullptr : &record->second, lookup, restack)) {
            if (list) list->setUpdatesEnabled(true);
            // Stopping here still re-enables the selector's updates, but the handles, mask and top
            // layer are not raised.
            return 0;
          }
        }
      }
      showSelectionFrame(true);
      fillSizeBoxes(false);
    }
    // After any restacking, the handles, the outline mask and the top layer go back above the
    // items, in that order.
    placeHandles();
    raiseHandles();
    mask_->raise();
    topLayer_->raise();
    if (list) list->setUpdatesEnabled(true);
    const int count = list ? list->count() : 0;
    // A selector count of two is taken as a label without items; more than two means at least one
    // item.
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
  // The result is empty when nothing is selected or when the lookup fails.
  return guarded(QStringLiteral("selectionKind"), kModule, QString(), [&] {
    const std::optional<ItemKind> kind = kindOf(selectedItem);
    return kind ? itemKindName(*kind) : QString();
  });
}

}  // namespace lorvane
