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
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "store/EditHistory.h"
#include "store/ProjectSchema.h"
#include "store/StoreDatabase.h"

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

// INSERT of the named columns with bound values; returns the new row's ID.
long insertRow(const QString& table, const QStringList& columns, const QVariantList& values) {
  QStringList quoted, marks;
  for (const QString& c : columns) {
    quoted << Database::quoteIdentifier(c);
    marks << QStringLiteral("?");
  }
  Database* db = ProjectDatabase();
  db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Database::quoteIdentifier(table), quoted.join(QLatin1String(", ")),
                       marks.join(QLatin1String(", "))),
              values);
  return static_cast<long>(db->lastInsertId());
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
    discardRedoSnapshots();
    if (frame_) frame_->markModified();
    const double W = label_->realWidth(), H = label_->realHeight();
    int index = 0;
    QStringList columns{QStringLiteral("Index"), QStringLiteral("Left"), QStringLiteral("Top"),
                        QStringLiteral("Width"), QStringLiteral("Height")};
    QVariantList values;
    double left = 0, top = H / 5, width = 0, height = 0;
    auto geometry = [&](double w, double h) {
      width = w;
      height = h;
      left = W / 2 - w / 2;
      clampToLabel(left, top, width, height);
      if (index > 32767) throw AppError(6, QStringLiteral("Overflow"));
      values = {index, left, top, width, height};
    };
    if (kind == ItemKind::Barcode) {
      index = itemUpperBound(ItemKind::Barcode) + 1;
      geometry(2700, 905);
      const double barType = settingNumber("Default Barcode", "Type", QString::number(codeOf(kNewItemSymbology)));
      columns << "Bar code Type" << "Source Type" << "Alignment" << "Display Value" << "Rows" << "Cols"
              << "EC Level" << "Font Size" << "Font Type" << "Bold" << "Italic" << "Strikethrough" << "Underline"
              << "Fore Color" << "Back Color" << "Show Text" << "Allow Full Scalling" << "Orientation" << "Locked";
      values << static_cast<qlonglong>(RoundToLong(barType)) << 0 << 0 << QStringLiteral("123456") << 13 << 8 << 2
             << 9.0 << QStringLiteral("Arial") << false << false << false << false << 0 << 16777215 << true << false
             << 0 << false;
    } else if (kind == ItemKind::Text) {
      const QString font = readSetting("Default Text", "FontType", "Arial");
      const double size = settingNumber("Default Text", "FontSize", "14.25");
      const bool italic = settingBool("Default Text", "FontItalics");
      const bool bold = settingBool("Default Text", "FontBold");
      const bool strike = settingBool("Default Text", "FontStrikethrough");
      const bool underline = settingBool("Default Text", "FontUnderline");
      const double fore = settingNumber("Default Text", "FontForeColor", "0");
      const double back = settingNumber("Default Text", "FontBackColor", "16777215");
      index = itemUpperBound(ItemKind::Text) + 1;
      geometry(1215, 360);
      columns << "Source Type" << "Alignment" << "Display Value" << "Font Size" << "Font Type" << "Bold" << "Italic"
              << "Strikethrough" << "Underline" << "Fore Color" << "Back Color" << "Locked";
      values << 0 << 0 << QStringLiteral("New Text") << size << font << bold << italic << strike << underline
             << static_cast<qlonglong>(RoundToLong(fore)) << static_cast<qlonglong>(RoundToLong(back)) << false;
    } else if (kind == ItemKind::Picture) {
      index = itemUpperBound(ItemKind::Picture) + 1;
      geometry(510, 510);
      columns << "Location" << "Locked";
      values << QString() << false;
    } else {
      return;
    }
    {
      // The row and its snapshot are written together or not at all.
      WriteScope scope(*ProjectDatabase());
      const long type = static_cast<long>(kind);
      const long id = insertRow(PropertyTable(type), columns, values);
      if (!addHistoryEntry(type, id, QStringLiteral("Insert ") + itemKindName(kind))) return;
      scope.commit();
    }
    reloadItems();
    selectedItem = element(kind, index);
    fillSizeBoxes(false);
    showSelectionInItemSelector();
    setFocus();
  });
}

void LabelDesigner::recordItemChange(ItemWidget* updatedItem, int lockState, const QString& description) {
  guarded(QStringLiteral("recordItemChange"), kModule, [&] {
    discardRedoSnapshots();
    if (frame_) frame_->markModified();
    if (!updatedItem) throw AppError(91, QStringLiteral("Object variable not set"));
    const std::optional<ItemKind> kind = kindOf(updatedItem);
    const QString table = kind ? PropertyTable(static_cast<long>(*kind)) : QString();
    if (table.isEmpty()) throw AppError(438, QStringLiteral("Object doesn't support this property or method"));
    Database* db = ProjectDatabase();
    const QString quoted = Database::quoteIdentifier(table);
    const Recordset current =
        db->query(QStringLiteral("SELECT %1.\"ID\" FROM \"History\" INNER JOIN %1 ON \"History\".\"ID\" = %1.\"ID\" "
                                 "WHERE \"History\".\"AutoID\" = ?")
                      .arg(quoted),
                  {static_cast<qlonglong>(updatedItem->ID())});
    if (current.recordCount() == 0) throw AppError(3021, QStringLiteral("No current record."));
    const Recordset row = db->query(QStringLiteral("SELECT * FROM %1 WHERE \"ID\" = ?").arg(quoted),
                                    {current.at(0, "ID")});
    if (row.recordCount() == 0) throw AppError(3021, QStringLiteral("No current record."));
    if (lockState == -999) lockState = row.at(0, "Locked").toDouble() != 0 ? -1 : 0;
    const bool locked = lockState != 0;

    QStringList columns;
    QVariantList values;
    auto put = [&](const char* column, const QVariant& value) {
      columns << QLatin1String(column);
      values << value;
    };
    const double labelLeft = label_->realLeft(), labelTop = label_->realTop();
    if (kind == ItemKind::Barcode) {
      auto* c = static_cast<BarcodeItem*>(updatedItem);
      put("Index", indexOf(c));
      put("Left", c->realLeft() - labelLeft);
      put("Top", c->realTop() - labelTop);
      put("Width", c->realWidth());
      put("Height", c->realHeight());
      put("Alignment", static_cast<qlonglong>(c->alignment()));
      put("Bar code Type", static_cast<qlonglong>(c->barcodeType()));
      put("Orientation", static_cast<qlonglong>(c->orientation()));
      put("Source Type", static_cast<qlonglong>(c->sourceType()));
      put("Display Value", c->Caption());
      put("EC Level", static_cast<qlonglong>(c->errorCorrection()));
      put("Font Size", c->fontSize());
      put("Font Type", c->fontName());
      put("Bold", c->bold());
      put("Italic", c->italic());
      put("Strikethrough", c->strikethrough());
      put("Underline", c->underline());
      put("Fore Color", static_cast<qlonglong>(c->foreColor()));
      put("Back Color", static_cast<qlonglong>(c->backColor()));
      put("Show Text", c->showsReadableText());
      put("Allow Full Scalling", c->allowsFullScaling());
    } else if (kind == ItemKind::Text) {
      auto* c = static_cast<TextItem*>(updatedItem);
      put("Index", indexOf(c));
      put("Decimal Places", c->decimalPlaces());
      put("ShowOnlyDecimalPlaces", static_cast<int>(c->partShown()));
      put("WordWrap", static_cast<int>(c->wordWrap()));
      put("Left", c->realLeft() - labelLeft);
      put("Top", c->realTop() - labelTop);
      put("Width", c->realWidth());
      put("Height", c->realHeight());
      put("Alignment", c->alignment());
      put("Source Type", c->sourceType());
      put("Display Value", c->Caption());
      put("Font Size", c->fontSize());
      put("Font Type", c->fontName());
      put("Bold", c->bold());
      put("Italic", c->italic());
      put("Strikethrough", c->strikethrough());
      put("Underline", c->underline());
      put("Fore Color", c->foreColor());
      put("Back Color", c->backColor());
    } else if (kind == ItemKind::Picture) {
      auto* c = static_cast<PictureItem*>(updatedItem);
      put("Index", indexOf(c));
      put("Left", c->realLeft() - labelLeft);
      put("Top", c->realTop() - labelTop);
      put("Width", c->realWidth());
      put("Height", c->realHeight());
      put("Location", c->pictureLocation());
    } else {
      put("Width", label_->realWidth());
      put("Height", label_->realHeight());
      put("Print Unit QTY Type", static_cast<qlonglong>(label_->copiesSource()));
      put("Print Unit QTY Value", label_->copiesValue());
      put("Label Shape", static_cast<qlonglong>(label_->LabelShape()));
    }
    put("Locked", locked);
    {
      WriteScope scope(*db);
      const long newId = insertRow(table, columns, values);
      if (!replaceHistoryEntry(updatedItem->ID(), newId, 0, description)) return;
      scope.commit();
    }
    reloadItems();
    showSelectionInItemSelector();
  });
}

void LabelDesigner::storeSizeInPlace(ItemWidget* item) {
  guarded(QStringLiteral("storeSizeInPlace"), kModule, [&] {
    if (!item) return;
    Database* db = ProjectDatabase();
    const Recordset entry = db->query(QStringLiteral("SELECT \"ID\", \"Type\" FROM \"History\" WHERE \"AutoID\" = ?"),
                                      {static_cast<qlonglong>(item->ID())});
    if (entry.recordCount() == 0) return;
    const QString table = PropertyTable(static_cast<long>(entry.at(0, "Type").toLongLong()));
    if (table.isEmpty()) return;
    db->execute(QStringLiteral("UPDATE %1 SET \"Width\" = ?, \"Height\" = ? WHERE \"ID\" = ?")
                    .arg(Database::quoteIdentifier(table)),
                {item->realWidth(), item->realHeight(), entry.at(0, "ID")});
  });
}

}  // namespace lorvane
