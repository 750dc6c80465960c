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
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "store/ProjectFiles.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelDesigner");

// A stored value read for a control member. Null is not a value any of
// these members can take.
const QVariant& notNull(const QVariant& v) {
  if (v.isNull()) throw AppError(94, QStringLiteral("Invalid use of Null"));
  return v;
}
long asLong(const QVariant& v) { return static_cast<long>(RoundToLong(notNull(v).toDouble())); }
double asDouble(const QVariant& v) { return notNull(v).toDouble(); }
bool asBool(const QVariant& v) { return notNull(v).toDouble() != 0; }
QString asText(const QVariant& v) { return notNull(v).toString(); }
int asIndex(const QVariant& v) {
  const long i = asLong(v);
  if (i < -32768 || i > 32767) throw AppError(6, QStringLiteral("Overflow"));
  return static_cast<int>(i);
}

// The item selector shows the start of a long value: a whole value of
// megabytes would hold up the list each time it opens.
QString entryValue(const QString& shown) { return shown.left(255); }

Recordset propertyRow(const char* table, long id) {
  return ProjectDatabase()->query(QStringLiteral("SELECT * FROM \"%1\" WHERE \"ID\" = ?").arg(QLatin1String(table)),
                                  {static_cast<qlonglong>(id)});
}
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
  c->setArrayIndex(index);
  c->hide();
  items[index] = c;
  wireItem(c);
  return c;
}

void LabelDesigner::wireItem(ItemWidget* item) {
  connect(item, &ItemWidget::mousePressed, this, [this, item](int b, int, float x, float y) {
    selectedItem = item;
    pressItem(b, static_cast<int>(RoundToLong(x)), static_cast<int>(RoundToLong(y)));
  });
  connect(item, &ItemWidget::mouseMoved, this, [this](int b, int, float, float) { dragItem(b); });
  connect(item, &ItemWidget::mouseReleased, this, [this](int b, int, float, float) { releaseItem(b); });
  connect(item, &ItemWidget::doubleClicked, this, [this] { showProperties(); });
}

bool LabelDesigner::buildBarcode(long id, long order, long autoId, const QString& group) {
  Recordset rs = propertyRow("BarcodeProperties", id);
  if (rs.eof()) return true;
  BarcodeItem* c = loadElement(barcodes_, asIndex(rs.value("Index")));
  const QString stored = asText(rs.value("Display Value"));
  const QString shown = firstRowValue(fieldValues, stored);
  c->hide();
  c->ClearSizeVariables();
  c->setRealLeft(label_->realLeft() + asDouble(rs.value("Left")));
  c->setRealTop(label_->realTop() + asDouble(rs.value("Top")));
  c->setRealWidth(asDouble(rs.value("Width")));
  c->setRealHeight(asDouble(rs.value("Height")));
  c->setAlignment(asLong(rs.value("Alignment")));
  c->setSourceType(asLong(rs.value("Source Type")));
  c->setBarcodeType(asLong(rs.value("Bar code Type")));
  c->setErrorCorrection(asLong(rs.value("EC Level")));
  c->setFontType(asText(rs.value("Font Type")));
  c->setFontSize(asDouble(rs.value("Font Size")));
  c->setBold(asBool(rs.value("Bold")));
  c->setItalic(asBool(rs.value("Italic")));
  c->setStrikethrough(asBool(rs.value("Strikethrough")));
  c->setUnderline(asBool(rs.value("Underline")));
  c->setForeColor(asLong(rs.value("Fore Color")));
  c->setBackColor(asLong(rs.value("Back Color")));
  c->setShowsReadableText(asBool(rs.value("Show Text")));
  c->setAllowFullScaling(asBool(rs.value("Allow Full Scalling")));
  c->setOrientation(asLong(rs.value("Orientation")));
  c->setLocked(asBool(rs.value("Locked")));
  c->setID(static_cast<qint32>(autoId));
  c->setOrder(static_cast<qint32>(order));
  c->show();
  c->setValueTexts(stored, shown);
  c->raise();
  c->setTag(group);
  if (!c->RefreshAndValidateBarcode()) return false;
  if (frame_) frame_->addItemSelectorEntry(QStringLiteral("Barcode  - ") + entryValue(shown), indexOf(c));
  return true;
}

bool LabelDesigner::buildText(long id, long order, long autoId, const QString& group) {
  Recordset rs = propertyRow("TextProperties", id);
  if (rs.eof()) return true;
  TextItem* c = loadElement(texts_, asIndex(rs.value("Index")));
  const QString stored = asText(rs.value("Display Value"));
  const QString shown = firstRowValue(fieldValues, stored);
  c->hide();
  c->setRealLeft(label_->realLeft() + asDouble(rs.value("Left")));
  c->setRealTop(label_->realTop() + asDouble(rs.value("Top")));
  c->setRealWidth(asDouble(rs.value("Width")));
  c->setRealHeight(asDouble(rs.value("Height")));
  c->setAlignment(static_cast<qint32>(asLong(rs.value("Alignment"))));
  c->setSourceType(static_cast<qint32>(asLong(rs.value("Source Type"))));
  c->setValueTexts(stored, shown);
  // Older files may hold Null in the last three columns.
  const QVariant places = rs.value("Decimal Places");
  c->setDecimalPlaces(places.isNull() ? QString() : places.toString());
  const QVariant wrap = rs.value("WordWrap");
  bool numeric = false;
  const double wrapValue = wrap.toString().trimmed().toDouble(&numeric);
  c->setWordWrap(static_cast<qint16>(numeric ? RoundToLong(wrapValue) : 0));
  const QVariant part = rs.value("ShowOnlyDecimalPlaces");
  c->setWhichPartToShow(static_cast<qint16>(part.isNull() ? 0 : RoundToLong(leadingNumber(part.toString()))));
  c->setFontType(asText(rs.value("Font Type")));
  c->setFontSize(asDouble(rs.value("Font Size")));
  c->setBold(asBool(rs.value("Bold")));
  c->setItalic(asBool(rs.value("Italic")));
  c->setStrikethrough(asBool(rs.value("Strikethrough")));
  c->setUnderline(asBool(rs.value("Underline")));
  c->setForeColor(static_cast<qint32>(asLong(rs.value("Fore Color"))));
  c->setBackColor(static_cast<qint32>(asLong(rs.value("Back Color"))));
  c->setLocked(asBool(rs.value("Locked")));
  c->setID(static_cast<qint32>(autoId));
  c->setOrder(static_cast<qint32>(order));
  c->show();
  c->raise();
  c->setTag(group);
  if (frame_) frame_->addItemSelectorEntry(QStringLiteral("Text  - ") + entryValue(shown), indexOf(c));
  return true;
}

bool LabelDesigner::buildPicture(long id, long order, long autoId, const QString& group) {
  Recordset rs = propertyRow("PictureProperties", id);
  if (rs.eof()) return true;
  const int index = asIndex(rs.value("Index"));
  PictureItem* c = loadElement(pictures_, index);
  const QString location = asText(rs.value("Location"));
  c->hide();
  c->setRealLeft(label_->realLeft() + asDouble(rs.value("Left")));
  c->setRealTop(label_->realTop() + asDouble(rs.value("Top")));
  c->setRealWidth(asDouble(rs.value("Width")));
  c->setRealHeight(asDouble(rs.value("Height")));
  c->setPictureLocation(location);
  c->setLocked(asBool(rs.value("Locked")));
  c->setID(static_cast<qint32>(autoId));
  c->setOrder(static_cast<qint32>(order));
  c->show();
  c->raise();
  c->setTag(group);
  if (frame_) frame_->addItemSelectorEntry(QStringLiteral("Picture  - ") + pictureEntryName(location), index);
  return true;
}

void LabelDesigner::buildLabel(long id, long order, long autoId) {
  Recordset rs = propertyRow("LabelProperties", id);
  if (rs.eof()) return;
  label_->hide();
  label_->setRealWidth(asDouble(rs.value("Width")));
  label_->setRealHeight(asDouble(rs.value("Height")));
  label_->setID(static_cast<qint32>(autoId));
  label_->setOrder(static_cast<qint32>(order));
  label_->setCopiesSource(static_cast<CopiesSource>(asLong(rs.value("Print Unit QTY Type"))));
  label_->setCopiesValue(asText(rs.value("Print Unit QTY Value")));
  label_->setLabelShape(asLong(rs.value("Label Shape")));
  label_->setLocked(asBool(rs.value("Locked")));
  label_->show();
  mask_->setLabelShape(static_cast<qint32>(asLong(rs.value("Label Shape"))));
  if (frame_) frame_->addItemSelectorEntry(QStringLiteral("Main Label"), 0);
}

long LabelDesigner::reloadItems() {
  try {
    QComboBox* list = frame_ ? frame_->itemSelector() : nullptr;
    if (list) list->setUpdatesEnabled(false);
    if (frame_) frame_->clearItemSelector();
    long group = 0;
    const Recordset rows = ProjectDatabase()->query(
        QStringLiteral("SELECT \"Order\", \"AutoID\", \"Group\", \"Type\", \"ID\" FROM \"History\" "
                       "WHERE \"Bookmark\" = 1 ORDER BY \"Order\" ASC, \"AutoID\" ASC"));
    if (rows.recordCount() > 0) {
      group = asLong(rows.at(0, "Group"));
      const QString tag = QString::number(group);
      for (int r = 0; r < rows.recordCount(); ++r) {
        const long id = asLong(rows.at(r, "ID"));
        const long order = asLong(rows.at(r, "Order"));
        const long autoId = asLong(rows.at(r, "AutoID"));
        switch (asLong(rows.at(r, "Type"))) {
          case 1:
            // A barcode that fails to redraw has reported it; the build stops.
            if (!buildBarcode(id, order, autoId, tag)) {
              if (list) list->setUpdatesEnabled(true);
              return 0;
            }
            break;
          case 2: buildText(id, order, autoId, tag); break;
          case 3: buildPicture(id, order, autoId, tag); break;
          case 4: buildLabel(id, order, autoId); break;
          default: break;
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
      ProjectState::modified = false;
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
