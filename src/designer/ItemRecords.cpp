// Writing property rows: a new item with its defaults, and a new version of
// an item's row after every edit. Rows a snapshot uses are never changed;
// an edit writes a new row and a snapshot that points to it.

#include <QVariant>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/LabelDesigner.h"
#include "items/BarcodeItem.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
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

// A setting read as a number; text that is no number is a type mismatch.
double settingNumber(const QString& section, const QString& key, const QString& fallback) {
  bool ok = false;
  const double v = readSetting(section, key, fallback).trimmed().toDouble(&ok);
  if (!ok) throw AppError(13, QStringLiteral("Type mismatch"));
  return v;
}

bool settingBool(const QString& section, const QString& key) {
  const QString text = readSetting(section, key, QStringLiteral("False")).trimmed();
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok) throw AppError(13, QStringLiteral("Type mismatch"));
  return v != 0;
}

}  // namespace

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
      if (index > 32767) throw AppError(6, QStringLiteral("Overflow"));
    };
    RecordRow row;
    if (kind == ItemKind::Barcode) {
      BarcodeValues v;
      index = v.index = itemUpperBound(ItemKind::Barcode) + 1;
      geometry(2700, 905);
      v.place = place;
      v.symbology = static_cast<qint32>(RoundToLong(settingNumber("Default Barcode", "Type", QString::number(codeOf(kNewItemSymbology)))));
      v.value = QStringLiteral("123456");
      v.rows = 13;
      v.cols = 8;
      v.errorCorrection = 2;
      v.font = {QStringLiteral("Arial"), 9.0};
      v.foreColor = 0;
      v.backColor = 16777215;
      v.showText = true;
      row = recordRow(v, RecordUse::NewItem);
    } else if (kind == ItemKind::Text) {
      TextValues v;
      v.font.family = readSetting("Default Text", "FontType", "Arial");
      v.font.points = settingNumber("Default Text", "FontSize", "14.25");
      v.font.italic = settingBool("Default Text", "FontItalics");
      v.font.bold = settingBool("Default Text", "FontBold");
      v.font.strikethrough = settingBool("Default Text", "FontStrikethrough");
      v.font.underline = settingBool("Default Text", "FontUnderline");
      v.foreColor = static_cast<qint32>(RoundToLong(settingNumber("Default Text", "FontForeColor", "0")));
      v.backColor = static_cast<qint32>(RoundToLong(settingNumber("Default Text", "FontBackColor", "16777215")));
      index = v.index = itemUpperBound(ItemKind::Text) + 1;
      geometry(1215, 360);
      v.place = place;
      v.value = QStringLiteral("New Text");
      row = recordRow(v, RecordUse::NewItem);
    } else if (kind == ItemKind::Picture) {
      PictureValues v;
      index = v.index = itemUpperBound(ItemKind::Picture) + 1;
      geometry(510, 510);
      v.place = place;
      row = recordRow(v);
    } else {
      return;
    }
    // The record and its snapshot are written together or not at all; the
    // history then has the surface rebuilt.
    if (!history_.recordNew(kind, row, QStringLiteral("Insert ") + itemKindName(kind))) return;
    selection_.select(element(kind, index));
    fillSizeBoxes(false);
    showSelectionInItemSelector();
    setFocus();
  });
}

void LabelDesigner::recordItemChange(ItemWidget* updatedItem, int lockState, const QString& description) {
  guarded(QStringLiteral("recordItemChange"), kModule, [&] {
    showOutcome(discardRedoSnapshots(history_.project().db()));
    if (frame_) frame_->markModified();
    if (!updatedItem) throw AppError(91, QStringLiteral("Object variable not set"));
    const std::optional<ItemKind> kind = kindOf(updatedItem);
    const QString table = kind ? PropertyTable(*kind) : QString();
    if (table.isEmpty()) throw AppError(438, QStringLiteral("Object doesn't support this property or method"));
    const std::optional<bool> storedLock = entryRecordLocked(history_.project().db(), updatedItem->ID(), *kind);
    if (!storedLock) throw AppError(3021, QStringLiteral("No current record."));
    if (lockState == -999) lockState = *storedLock ? -1 : 0;
    const bool locked = lockState != 0;

    const double labelLeft = label_->realLeft(), labelTop = label_->realTop();
    auto placeOf = [&](const ItemWidget& c) {
      return ItemPlace{c.realLeft() - labelLeft, c.realTop() - labelTop, c.realWidth(), c.realHeight(), locked};
    };
    RecordRow row;
    if (kind == ItemKind::Barcode) {
      auto* c = static_cast<BarcodeItem*>(updatedItem);
      BarcodeValues v;
      v.index = indexOf(c);
      v.place = placeOf(*c);
      v.alignment = static_cast<qint32>(c->alignment());
      v.symbology = static_cast<qint32>(c->barcodeType());
      v.orientation = static_cast<qint32>(c->orientation());
      v.sourceType = static_cast<qint32>(c->sourceType());
      v.value = c->Caption();
      v.errorCorrection = static_cast<qint32>(c->errorCorrection());
      v.font = {c->fontName(), c->fontSize(), c->bold(), c->italic(), c->strikethrough(), c->underline()};
      v.foreColor = static_cast<qint32>(c->foreColor());
      v.backColor = static_cast<qint32>(c->backColor());
      v.showText = c->showsReadableText();
      v.fullScaling = c->allowsFullScaling();
      row = recordRow(v, RecordUse::ChangedItem);
    } else if (kind == ItemKind::Text) {
      auto* c = static_cast<TextItem*>(updatedItem);
      TextValues v = c->values();
      v.index = indexOf(c);
      v.place = placeOf(*c);
      row = recordRow(v, RecordUse::ChangedItem);
    } else if (kind == ItemKind::Picture) {
      auto* c = static_cast<PictureItem*>(updatedItem);
      PictureValues v = c->values();
      v.index = indexOf(c);
      v.place = placeOf(*c);
      row = recordRow(v);
    } else {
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

void LabelDesigner::storeSizeInPlace(ItemWidget* item) {
  guarded(QStringLiteral("storeSizeInPlace"), kModule, [&] {
    if (!item) return;
    lorvane::storeSizeInPlace(history_.project().db(), item->ID(), item->realWidth(), item->realHeight());
  });
}

}  // namespace lorvane
