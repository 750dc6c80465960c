#include "store/ItemRecordStore.h"

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "store/ProjectSchema.h"
#include "store/StoreDatabase.h"

namespace lorvane {

namespace {

// A stored value read for an item setting. Null is not a value any of these
// settings can take.
const QVariant& notNull(const QVariant& v) {
  if (v.isNull()) throw AppError(94, QStringLiteral("Invalid use of Null"));
  return v;
}
qint32 asLong(const QVariant& v) { return static_cast<qint32>(RoundToLong(notNull(v).toDouble())); }
double asDouble(const QVariant& v) { return notNull(v).toDouble(); }
bool asBool(const QVariant& v) { return notNull(v).toDouble() != 0; }
QString asText(const QVariant& v) { return notNull(v).toString(); }
qint32 asIndex(const QVariant& v) {
  const long long i = RoundToLong(notNull(v).toDouble());
  if (i < -32768 || i > 32767) throw AppError(6, QStringLiteral("Overflow"));
  return static_cast<qint32>(i);
}

std::optional<Recordset> propertyRecord(long type, long recordId) {
  Recordset rs = OpenProjectDatabase().query(
      "SELECT * FROM " + Database::quoteIdentifier(PropertyTable(type)) + R"( WHERE "ID" = ?)",
      {static_cast<qlonglong>(recordId)});
  if (rs.eof()) return std::nullopt;
  return rs;
}

ItemPlace placeOf(const Recordset& rs) {
  return {asDouble(rs.value("Left")), asDouble(rs.value("Top")), asDouble(rs.value("Width")),
          asDouble(rs.value("Height")), asBool(rs.value("Locked"))};
}

ItemFont fontOf(const Recordset& rs) {
  return {asText(rs.value("Font Type")), asDouble(rs.value("Font Size")), asBool(rs.value("Bold")),
          asBool(rs.value("Italic")),    asBool(rs.value("Strikethrough")), asBool(rs.value("Underline"))};
}

struct RowBuilder {
  RecordRow row;
  void put(const char* column, const QVariant& value) {
    row.columns << QLatin1String(column);
    row.values << value;
  }
  void place(qint32 index, const ItemPlace& p) {
    put("Index", index);
    put("Left", p.left);
    put("Top", p.top);
    put("Width", p.width);
    put("Height", p.height);
  }
  void font(const ItemFont& f) {
    put("Font Size", f.points);
    put("Font Type", f.family);
    put("Bold", f.bold);
    put("Italic", f.italic);
    put("Strikethrough", f.strikethrough);
    put("Underline", f.underline);
  }
};

long snapshotOrder(const char* aggregate) {
  return static_cast<long>(OpenProjectDatabase()
                               .scalar(QStringLiteral("SELECT %1(\"Order\") FROM \"History\" WHERE \"Bookmark\" = 1")
                                           .arg(QLatin1String(aggregate)))
                               .toLongLong());
}

}  // namespace

std::vector<SnapshotEntry> currentSnapshotEntries() {
  const Recordset rows = OpenProjectDatabase().query(
      R"(SELECT "Order", "AutoID", "Group", "Type", "ID" FROM "History")"
      R"( WHERE "Bookmark" = 1 ORDER BY "Order" ASC, "AutoID" ASC)");
  std::vector<SnapshotEntry> entries;
  entries.reserve(static_cast<size_t>(rows.recordCount()));
  for (int r = 0; r < rows.recordCount(); ++r) {
    entries.push_back({asLong(rows.at(r, "AutoID")), asLong(rows.at(r, "Group")), asLong(rows.at(r, "Type")),
                       asLong(rows.at(r, "ID")), asLong(rows.at(r, "Order"))});
  }
  return entries;
}

bool historyIsEmpty() { return OpenProjectDatabase().scalar(R"(SELECT 1 FROM "History" LIMIT 1)").isNull(); }

long currentTopOrder() { return snapshotOrder("MAX"); }
long currentBottomOrder() { return snapshotOrder("MIN"); }

std::optional<LabelValues> readLabelRecord(long recordId) {
  const auto rs = propertyRecord(static_cast<long>(ItemKind::Label), recordId);
  if (!rs) return std::nullopt;
  LabelValues label;
  label.id = recordId;
  label.width = asDouble(rs->value("Width"));
  label.height = asDouble(rs->value("Height"));
  label.copiesSource = asLong(rs->value("Print Unit QTY Type"));
  label.copiesValue = asText(rs->value("Print Unit QTY Value"));
  label.shape = asLong(rs->value("Label Shape"));
  label.locked = asBool(rs->value("Locked"));
  return label;
}

std::optional<BarcodeValues> readBarcodeRecord(long recordId) {
  const auto rs = propertyRecord(static_cast<long>(ItemKind::Barcode), recordId);
  if (!rs) return std::nullopt;
  BarcodeValues b;
  b.id = recordId;
  b.index = asIndex(rs->value("Index"));
  b.value = asText(rs->value("Display Value"));
  b.place = placeOf(*rs);
  b.alignment = asLong(rs->value("Alignment"));
  b.sourceType = asLong(rs->value("Source Type"));
  b.symbology = asLong(rs->value("Bar code Type"));
  b.errorCorrection = asLong(rs->value("EC Level"));
  b.font = fontOf(*rs);
  b.foreColor = asLong(rs->value("Fore Color"));
  b.backColor = asLong(rs->value("Back Color"));
  b.showText = asBool(rs->value("Show Text"));
  b.fullScaling = asBool(rs->value("Allow Full Scalling"));
  b.orientation = asLong(rs->value("Orientation"));
  // The grid of two-dimensional symbols; a changed record leaves it unset.
  const QVariant rows = rs->value("Rows");
  const QVariant cols = rs->value("Cols");
  b.rows = rows.isNull() ? 0 : asLong(rows);
  b.cols = cols.isNull() ? 0 : asLong(cols);
  return b;
}

std::optional<TextValues> readTextRecord(long recordId) {
  const auto rs = propertyRecord(static_cast<long>(ItemKind::Text), recordId);
  if (!rs) return std::nullopt;
  TextValues t;
  t.id = recordId;
  t.index = asIndex(rs->value("Index"));
  t.value = asText(rs->value("Display Value"));
  t.place = placeOf(*rs);
  t.alignment = asLong(rs->value("Alignment"));
  t.sourceType = asLong(rs->value("Source Type"));
  // Older files may hold Null in the last three columns.
  const QVariant places = rs->value("Decimal Places");
  t.decimalPlaces = places.isNull() ? QString() : places.toString();
  bool numeric = false;
  const double wrap = rs->value("WordWrap").toString().trimmed().toDouble(&numeric);
  t.wordWrap = static_cast<qint16>(numeric ? RoundToLong(wrap) : 0);
  const QVariant part = rs->value("ShowOnlyDecimalPlaces");
  t.partShown = static_cast<qint16>(part.isNull() ? 0 : RoundToLong(leadingNumber(part.toString())));
  t.font = fontOf(*rs);
  t.foreColor = asLong(rs->value("Fore Color"));
  t.backColor = asLong(rs->value("Back Color"));
  return t;
}

std::optional<PictureValues> readPictureRecord(long recordId) {
  const auto rs = propertyRecord(static_cast<long>(ItemKind::Picture), recordId);
  if (!rs) return std::nullopt;
  PictureValues p;
  p.id = recordId;
  p.index = asIndex(rs->value("Index"));
  p.location = asText(rs->value("Location"));
  p.place = placeOf(*rs);
  return p;
}

std::optional<bool> entryRecordLocked(long entryId, long type) {
  const QString table = Database::quoteIdentifier(PropertyTable(type));
  const Recordset rs = OpenProjectDatabase().query(
      QStringLiteral("SELECT %1.\"Locked\" FROM \"History\" INNER JOIN %1 ON \"History\".\"ID\" = %1.\"ID\" "
                     "WHERE \"History\".\"AutoID\" = ?")
          .arg(table),
      {static_cast<qlonglong>(entryId)});
  if (rs.recordCount() == 0) return std::nullopt;
  return rs.at(0, 0).toDouble() != 0;
}

RecordRow recordRow(const LabelValues& label) {
  RowBuilder b;
  b.put("Width", label.width);
  b.put("Height", label.height);
  b.put("Print Unit QTY Type", static_cast<qlonglong>(label.copiesSource));
  b.put("Print Unit QTY Value", label.copiesValue);
  b.put("Label Shape", static_cast<qlonglong>(label.shape));
  b.put("Locked", label.locked);
  return b.row;
}

RecordRow recordRow(const BarcodeValues& v, RecordUse use) {
  RowBuilder b;
  b.place(v.index, v.place);
  b.put("Bar code Type", static_cast<qlonglong>(v.symbology));
  b.put("Source Type", static_cast<qlonglong>(v.sourceType));
  b.put("Alignment", static_cast<qlonglong>(v.alignment));
  b.put("Display Value", v.value);
  if (use == RecordUse::NewItem) {
    b.put("Rows", static_cast<qlonglong>(v.rows));
    b.put("Cols", static_cast<qlonglong>(v.cols));
  }
  b.put("EC Level", static_cast<qlonglong>(v.errorCorrection));
  b.font(v.font);
  b.put("Fore Color", static_cast<qlonglong>(v.foreColor));
  b.put("Back Color", static_cast<qlonglong>(v.backColor));
  b.put("Show Text", v.showText);
  b.put("Allow Full Scalling", v.fullScaling);
  b.put("Orientation", static_cast<qlonglong>(v.orientation));
  b.put("Locked", v.place.locked);
  return b.row;
}

RecordRow recordRow(const TextValues& v, RecordUse use) {
  RowBuilder b;
  b.place(v.index, v.place);
  if (use == RecordUse::ChangedItem) {
    b.put("Decimal Places", v.decimalPlaces);
    b.put("ShowOnlyDecimalPlaces", static_cast<int>(v.partShown));
    b.put("WordWrap", static_cast<int>(v.wordWrap));
  }
  b.put("Source Type", v.sourceType);
  b.put("Alignment", v.alignment);
  b.put("Display Value", v.value);
  b.font(v.font);
  b.put("Fore Color", static_cast<qlonglong>(v.foreColor));
  b.put("Back Color", static_cast<qlonglong>(v.backColor));
  b.put("Locked", v.place.locked);
  return b.row;
}

RecordRow recordRow(const PictureValues& v) {
  RowBuilder b;
  b.place(v.index, v.place);
  b.put("Location", v.location);
  b.put("Locked", v.place.locked);
  return b.row;
}

long insertRecord(long type, const RecordRow& row) {
  const QString table = PropertyTable(type);
  if (table.isEmpty()) throw AppError(errnum::kTableNotFound, QStringLiteral("No property table for this item."));
  QStringList quoted, marks;
  for (const QString& c : row.columns) {
    quoted << Database::quoteIdentifier(c);
    marks << QStringLiteral("?");
  }
  Database& db = OpenProjectDatabase();
  db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(Database::quoteIdentifier(table), quoted.join(QLatin1String(", ")),
                      marks.join(QLatin1String(", "))),
             row.values);
  return static_cast<long>(db.lastInsertId());
}

void storeSizeInPlace(long entryId, double width, double height) {
  Database& db = OpenProjectDatabase();
  const Recordset entry = db.query(R"(SELECT "ID", "Type" FROM "History" WHERE "AutoID" = ?)",
                                   {static_cast<qlonglong>(entryId)});
  if (entry.recordCount() == 0) return;
  const QString table = PropertyTable(static_cast<long>(entry.at(0, "Type").toLongLong()));
  if (table.isEmpty()) return;
  db.execute(QStringLiteral("UPDATE %1 SET \"Width\" = ?, \"Height\" = ? WHERE \"ID\" = ?")
                 .arg(Database::quoteIdentifier(table)),
             {width, height, entry.at(0, "ID")});
}

}  // namespace lorvane
