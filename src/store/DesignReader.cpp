#include "store/DesignReader.h"

#include "platform/Database.h"
#include "platform/Numbers.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

const char* const kLabelSql =
    R"(SELECT "LabelProperties".* FROM "History" INNER JOIN "LabelProperties")"
    R"( ON "History"."ID" = "LabelProperties"."ID" WHERE "History"."Bookmark" = 1 AND "History"."Type" = 4 LIMIT 1)";
const char* const kSnapshotSql =
    R"(SELECT "Type", "ID" FROM "History" WHERE "Bookmark" = 1 ORDER BY "Order" ASC)";

// Stored numbers are read as the leading number of their text, so a code
// kept as text in an older file reads the same as a number.
qint32 whole(const QVariant& v) { return static_cast<qint32>(RoundToLong(leadingNumber(v.toString()))); }
bool flag(const QVariant& v) { return leadingNumber(v.toString()) != 0; }

ItemPlace placeOf(const Recordset& record) {
  ItemPlace place;
  place.left = record.value("Left").toDouble();
  place.top = record.value("Top").toDouble();
  place.width = record.value("Width").toDouble();
  place.height = record.value("Height").toDouble();
  place.locked = flag(record.value("Locked"));
  return place;
}

ItemFont fontOf(const Recordset& record) {
  ItemFont font;
  font.family = record.value("Font Type").toString();
  font.points = record.value("Font Size").toDouble();
  font.bold = flag(record.value("Bold"));
  font.italic = flag(record.value("Italic"));
  font.strikethrough = flag(record.value("Strikethrough"));
  font.underline = flag(record.value("Underline"));
  return font;
}

BarcodeValues barcodeOf(const Recordset& record) {
  BarcodeValues b;
  b.id = record.value("ID").toLongLong();
  b.index = whole(record.value("Index"));
  b.place = placeOf(record);
  b.symbology = whole(record.value("Bar code Type"));
  b.sourceType = whole(record.value("Source Type"));
  b.alignment = whole(record.value("Alignment"));
  b.value = record.value("Display Value").toString();
  b.rows = whole(record.value("Rows"));
  b.cols = whole(record.value("Cols"));
  b.errorCorrection = whole(record.value("EC Level"));
  b.font = fontOf(record);
  b.foreColor = whole(record.value("Fore Color"));
  b.backColor = whole(record.value("Back Color"));
  b.showText = flag(record.value("Show Text"));
  b.fullScaling = flag(record.value("Allow Full Scalling"));
  b.orientation = whole(record.value("Orientation"));
  return b;
}

TextValues textOf(const Recordset& record) {
  TextValues t;
  t.id = record.value("ID").toLongLong();
  t.index = whole(record.value("Index"));
  t.place = placeOf(record);
  t.sourceType = whole(record.value("Source Type"));
  t.alignment = whole(record.value("Alignment"));
  t.value = record.value("Display Value").toString();
  t.font = fontOf(record);
  t.foreColor = whole(record.value("Fore Color"));
  t.backColor = whole(record.value("Back Color"));
  t.decimalPlaces = record.value("Decimal Places").toString();
  t.partShown = static_cast<qint16>(whole(record.value("ShowOnlyDecimalPlaces")));
  // Word wrap is on only for a value that is a number as a whole.
  const QString wrap = record.value("WordWrap").toString().trimmed();
  bool numeric = false;
  const double wrapValue = wrap.toDouble(&numeric);
  t.wordWrap = static_cast<qint16>(numeric ? RoundToLong(wrapValue) : 0);
  return t;
}

PictureValues pictureOf(const Recordset& record) {
  PictureValues p;
  p.id = record.value("ID").toLongLong();
  p.index = whole(record.value("Index"));
  p.place = placeOf(record);
  p.location = record.value("Location").toString();
  return p;
}

}  // namespace

std::optional<LabelValues> readCurrentLabel(Database& db) {
  const Recordset record = db.query(kLabelSql);
  if (record.recordCount() == 0) return std::nullopt;
  LabelValues label;
  label.id = record.value("ID").toLongLong();
  label.width = record.value("Width").toDouble();
  label.height = record.value("Height").toDouble();
  label.copiesSource = whole(record.value("Print Unit QTY Type"));
  label.copiesValue = record.value("Print Unit QTY Value").toString();
  label.shape = whole(record.value("Label Shape"));
  label.locked = flag(record.value("Locked"));
  return label;
}

LabelDesign readCurrentDesign(Database& db) {
  LabelDesign design;
  if (std::optional<LabelValues> label = readCurrentLabel(db)) {
    design.hasLabel = true;
    design.label = std::move(*label);
  }
  Recordset snapshot = db.query(kSnapshotSql);
  for (; !snapshot.eof(); snapshot.moveNext()) {
    const long type = whole(snapshot.value("Type"));
    if (type < 1 || type > 3) continue;
    const QString sql = "SELECT * FROM " + Database::quoteIdentifier(PropertyTable(type)) + R"( WHERE "ID" = ?)";
    const Recordset record = db.query(sql, {snapshot.value("ID")});
    if (record.recordCount() == 0) continue;
    switch (static_cast<ItemKind>(type)) {
      case ItemKind::Barcode: design.items.emplace_back(barcodeOf(record)); break;
      case ItemKind::Text: design.items.emplace_back(textOf(record)); break;
      default: design.items.emplace_back(pictureOf(record)); break;
    }
  }
  return design;
}

std::optional<QString> newestFixedValue(Database& db, const QString& table, const QVariant& index) {
  const Recordset rows = db.query("SELECT \"Display Value\" FROM " + Database::quoteIdentifier(table) +
                                      " WHERE \"Index\" = ? AND \"Source Type\" = 0 ORDER BY \"ID\" DESC LIMIT 1",
                                  {index});
  if (rows.recordCount() == 0) return std::nullopt;
  return rows.at(0, 0).toString();
}

}  // namespace lorvane
