// Building the surface from the current snapshot of the edit history.

#include <QComboBox>
#include <QVariant>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/SurfaceWidgets.h"
#include "designer/LabelDesigner.h"
#include "items/ItemHooks.h"
#include "items/BarcodeItem.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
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

// The item selector shows the start of a long value: a whole value of
// megabytes would hold up the list each time it opens.
QString entryValue(const QString& shown) { return shown.left(255); }
}  // namespace

// The drop-down text of a picture: the file name of its location.
QString pictureEntryName(const QString& location) {
  if (location.isEmpty()) return QStringLiteral("Blank");
  qsizetype cut = std::max(location.lastIndexOf(QLatin1Char('\\')), location.lastIndexOf(QLatin1Char('/')));
  if (cut < 0) cut = location.lastIndexOf(QLatin1Char(':'));
  return location.mid(cut + 1).left(100);
}

template <class T>
T* LabelDesigner::loadElement(std::map<int, T*>& items, int index) {
  auto it = items.find(index);
  if (it != items.end()) return it->second;
  T* c = new T(canvas_);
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

bool LabelDesigner::buildBarcode(const SnapshotEntry& entry) {
  const std::optional<BarcodeValues> record = readBarcodeRecord(history_.project().db(), entry.recordId, RecordReading::Strict);
  if (!record) return true;
  const BarcodeValues& v = *record;
  BarcodeItem* c = loadElement(barcodes_, v.index);
  const QString shown = firstRowValue(fieldValues, v.value);
  c->hide();
  c->ClearSizeVariables();
  c->setPlaceOn(*label_, v.place);
  c->setAlignment(static_cast<long>(v.alignment));
  c->setSourceType(v.sourceType);
  c->setBarcodeType(codeOf(v.symbology));
  c->setErrorCorrection(v.errorCorrection);
  c->setFontType(v.font.family);
  c->setFontSize(v.font.points);
  c->setBold(v.font.bold);
  c->setItalic(v.font.italic);
  c->setStrikethrough(v.font.strikethrough);
  c->setUnderline(v.font.underline);
  c->setForeColor(v.foreColor);
  c->setBackColor(v.backColor);
  c->setShowsReadableText(v.showText);
  c->setAllowFullScaling(v.fullScaling);
  c->setOrientation(static_cast<long>(v.orientation));
  c->setID(static_cast<qint32>(entry.entryId));
  c->setOrder(static_cast<qint32>(entry.order));
  c->show();
  c->setValueTexts(v.value, shown);
  c->raise();
  c->setTag(QString::number(entry.group));
  if (!c->RefreshAndValidateBarcode()) return false;
  if (frame_) frame_->addItemSelectorEntry(QStringLiteral("Barcode  - ") + entryValue(shown), indexOf(c));
  return true;
}

void LabelDesigner::buildText(const SnapshotEntry& entry) {
  const std::optional<TextValues> record = readTextRecord(history_.project().db(), entry.recordId, RecordReading::Strict);
  if (!record) return;
  TextItem* c = loadElement(texts_, record->index);
  const QString shown = firstRowValue(fieldValues, record->value);
  c->hide();
  c->setPlaceOn(*label_, record->place);
  c->setValues(*record, shown);
  c->setID(static_cast<qint32>(entry.entryId));
  c->setOrder(static_cast<qint32>(entry.order));
  c->show();
  c->raise();
  c->setTag(QString::number(entry.group));
  if (frame_) frame_->addItemSelectorEntry(QStringLiteral("Text  - ") + entryValue(shown), indexOf(c));
}

void LabelDesigner::buildPicture(const SnapshotEntry& entry) {
  const std::optional<PictureValues> record = readPictureRecord(history_.project().db(), entry.recordId, RecordReading::Strict);
  if (!record) return;
  PictureItem* c = loadElement(pictures_, record->index);
  c->hide();
  c->setPlaceOn(*label_, record->place);
  c->setPictureLocation(record->location);
  c->setID(static_cast<qint32>(entry.entryId));
  c->setOrder(static_cast<qint32>(entry.order));
  c->show();
  c->raise();
  c->setTag(QString::number(entry.group));
  if (frame_)
    frame_->addItemSelectorEntry(QStringLiteral("Picture  - ") + pictureEntryName(record->location), record->index);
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
        switch (*entry.kind) {
          case ItemKind::Barcode:
            // A barcode that fails to redraw has reported it; the build stops.
            if (!buildBarcode(entry)) {
              if (list) list->setUpdatesEnabled(true);
              return 0;
            }
            break;
          case ItemKind::Text: buildText(entry); break;
          case ItemKind::Picture: buildPicture(entry); break;
          case ItemKind::Label: buildLabel(entry); break;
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
    if (count == 2) {
      // A label without items holds nothing worth asking about.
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
