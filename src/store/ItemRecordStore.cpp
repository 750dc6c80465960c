#include "store/ItemRecordStore.h"

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "store/ProjectSchema.h"
#include "store/StoreDatabase.h"

namespace lorvane {

namespace {

// Null is not a value any item setting can take.
const QVariant& notNull(const QVariant& v) {
  if (v.isNull()) throw AppError(94, QStringLiteral("Invalid use of Null"));
  return v;
}

// The columns of one stored record, read under one RecordReading.
class StoredFields {
 public:
  StoredFields(const Recordset& record, RecordReading reading)
      : record_(record), strict_(reading == RecordReading::Strict) {}

  QVariant raw(const char* column) const { return record_.value(QLatin1String(column)); }
  qint32 whole(const char* column) const { return wholeOf(raw(column)); }
  double length(const char* column) const {
    const QVariant v = raw(column);
    return strict_ ? notNull(v).toDouble() : v.toDouble();
  }
  bool flag(const char* column) const {
    const QVariant v = raw(column);
    return strict_ ? notNull(v).toDouble() != 0 : leadingNumber(v.toString()) != 0;
  }
  QString text(const char* column) const {
    const QVariant v = raw(column);
    return strict_ ? notNull(v).toString() : v.toString();
  }
  // The grid of two-dimensional symbols: a changed record leaves it unset.
  qint32 unsetAsZero(const char* column) const {
    const QVariant v = raw(column);
    return v.isNull() ? 0 : wholeOf(v);
  }
  qint32 index() const {
    if (!strict_) return whole("Index");
    const long long i = RoundToLong(notNull(raw("Index")).toDouble());
    if (i < -32768 || i > 32767) throw AppError(6, QStringLiteral("Overflow"));
    return static_cast<qint32>(i);
  }
  qint32 wholeOf(const QVariant& v) const {
    return static_cast<qint32>(strict_ ? RoundToLong(notNull(v).toDouble()) : RoundToLong(leadingNumber(v.toString())));
  }

 private:
  const Recordset& record_;
  bool strict_;
};

std::optional<Recordset> propertyRecord(Database& db, ItemKind kind, long recordId) {
  Recordset rs = db.query("SELECT * FROM " + Database::quoteIdentifier(PropertyTable(kind)) + R"( WHERE "ID" = ?)",
                          {static_cast<qlonglong>(recordId)});
  if (rs.eof()) return std::nullopt;
  return rs;
}

template <typename Values>
std::optional<Values> readRecord(Database& db, ItemKind kind, long recordId, RecordReading reading,
                                 Values (*convert)(const Recordset&, RecordReading)) {
  const auto rs = propertyRecord(db, kind, recordId);
  if (!rs) return std::nullopt;
  return convert(*rs, reading);
}

// What every item kind stores alike: its record, its index and its place.
template <typename Values>
void readPlaced(const StoredFields& f, Values& v) {
  v.id = f.raw("ID").toLongLong();
  v.index = f.index();
  v.place = {f.length("Left"), f.length("Top"), f.length("Width"), f.length("Height"), f.flag("Locked")};
}

// What a barcode and a text store alike: the value they show and how.
template <typename Values>
void readShown(const StoredFields& f, Values& v) {
  v.value = f.text("Display Value");
  v.sourceType = f.whole("Source Type");
  v.alignment = static_cast<decltype(v.alignment)>(f.whole("Alignment"));
  v.font = {f.text("Font Type"), f.length("Font Size"), f.flag("Bold"),
            f.flag("Italic"),    f.flag("Strikethrough"), f.flag("Underline")};
  v.foreColor = f.whole("Fore Color");
  v.backColor = f.whole("Back Color");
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
    put("Locked", p.locked);
  }
  template <typename Values>
  void shown(const Values& v) {
    put("Source Type", static_cast<qlonglong>(v.sourceType));
    put("Alignment", static_cast<qlonglong>(v.alignment));
    put("Display Value", v.value);
    put("Font Size", v.font.points);
    put("Font Type", v.font.family);
    put("Bold", v.font.bold);
    put("Italic", v.font.italic);
    put("Strikethrough", v.font.strikethrough);
    put("Underline", v.font.underline);
    put("Fore Color", static_cast<qlonglong>(v.foreColor));
    put("Back Color", static_cast<qlonglong>(v.backColor));
  }
};

long snapshotOrder(Database& db, const char* aggregate) {
  const QString sql = QStringLiteral("SELECT %1(\"Order\") FROM \"History\" WHERE \"Bookmark\" = 1");
  return static_cast<long>(db.scalar(sql.arg(QLatin1String(aggregate))).toLongLong());
}

}  // namespace

std::vector<SnapshotEntry> currentSnapshotEntries(Database& db, RecordReading reading) {
  Recordset rows = db.query(R"(SELECT "Order", "AutoID", "Group", "Type", "ID" FROM "History")"
                            R"( WHERE "Bookmark" = 1 ORDER BY "Order" ASC, "AutoID" ASC)");
  std::vector<SnapshotEntry> entries;
  entries.reserve(static_cast<size_t>(rows.recordCount()));
  for (; !rows.eof(); rows.moveNext()) {
    const StoredFields f(rows, reading);
    entries.push_back(
        {f.whole("AutoID"), f.whole("Group"), itemKindOfCode(f.whole("Type")), f.whole("ID"), f.whole("Order")});
  }
  return entries;
}

bool historyIsEmpty(Database& db) { return db.scalar(R"(SELECT 1 FROM "History" LIMIT 1)").isNull(); }

long currentTopOrder(Database& db) { return snapshotOrder(db, "MAX"); }
long currentBottomOrder(Database& db) { return snapshotOrder(db, "MIN"); }

LabelValues labelValuesOf(const Recordset& record, RecordReading reading) {
  const StoredFields f(record, reading);
  LabelValues label;
  label.id = f.raw("ID").toLongLong();
  label.width = f.length("Width");
  label.height = f.length("Height");
  label.copiesSource = static_cast<CopiesSource>(f.whole("Print Unit QTY Type"));
  label.copiesValue = f.text("Print Unit QTY Value");
  label.shape = static_cast<LabelShapeKind>(f.whole("Label Shape"));
  label.locked = f.flag("Locked");
  return label;
}

BarcodeValues barcodeValuesOf(const Recordset& record, RecordReading reading) {
  const StoredFields f(record, reading);
  BarcodeValues b;
  readPlaced(f, b);
  readShown(f, b);
  b.symbology = symbologyOfCode(f.whole("Bar code Type"));
  b.errorCorrection = f.whole("EC Level");
  b.showText = f.flag("Show Text");
  b.fullScaling = f.flag("Allow Full Scalling");
  b.orientation = static_cast<BarcodeOrientation>(f.whole("Orientation"));
  b.rows = f.unsetAsZero("Rows");
  b.cols = f.unsetAsZero("Cols");
  return b;
}

TextValues textValuesOf(const Recordset& record, RecordReading reading) {
  const StoredFields f(record, reading);
  TextValues t;
  readPlaced(f, t);
  readShown(f, t);
  // Older files may hold Null in the number format and word wrap, whichever
  // way the record is read.
  t.decimalPlaces = f.raw("Decimal Places").toString();
  t.partShown = static_cast<qint16>(RoundToLong(leadingNumber(f.raw("ShowOnlyDecimalPlaces").toString())));
  // Word wrap is on only for a value that is a number as a whole.
  bool numeric = false;
  const double wrap = f.raw("WordWrap").toString().trimmed().toDouble(&numeric);
  t.wordWrap = static_cast<qint16>(numeric ? RoundToLong(wrap) : 0);
  return t;
}

PictureValues pictureValuesOf(const Recordset& record, RecordReading reading) {
  const StoredFields f(record, reading);
  PictureValues p;
  readPlaced(f, p);
  p.location = f.text("Location");
  return p;
}

std::optional<LabelValues> readLabelRecord(Database& db, long recordId, RecordReading reading) {
  return readRecord(db, ItemKind::Label, recordId, reading, &labelValuesOf);
}
std::optional<BarcodeValues> readBarcodeRecord(Database& db, long recordId, RecordReading reading) {
  return readRecord(db, ItemKind::Barcode, recordId, reading, &barcodeValuesOf);
}
std::optional<TextValues> readTextRecord(Database& db, long recordId, RecordReading reading) {
  return readRecord(db, ItemKind::Text, recordId, reading, &textValuesOf);
}
std::optional<PictureValues> readPictureRecord(Database& db, long recordId, RecordReading reading) {
  return readRecord(db, ItemKind::Picture, recordId, reading, &pictureValuesOf);
}

std::optional<ItemValues> readItemRecord(Database& db, ItemKind kind, long recordId, RecordReading reading) {
  switch (kind) {
    case ItemKind::Barcode: return readBarcodeRecord(db, recordId, reading);
    case ItemKind::Text: return readTextRecord(db, recordId, reading);
    case ItemKind::Picture: return readPictureRecord(db, recordId, reading);
    case ItemKind::Label: break;
  }
  return std::nullopt;
}

std::optional<bool> entryRecordLocked(Database& db, long entryId, ItemKind kind) {
  const QString table = Database::quoteIdentifier(PropertyTable(kind));
  const Recordset rs =
      db.query(QStringLiteral("SELECT %1.\"Locked\" FROM \"History\" INNER JOIN %1 ON \"History\".\"ID\" = %1.\"ID\" "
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
  b.shown(v);
  b.put("Bar code Type", static_cast<qlonglong>(codeOf(v.symbology)));
  if (use == RecordUse::NewItem) {
    b.put("Rows", static_cast<qlonglong>(v.rows));
    b.put("Cols", static_cast<qlonglong>(v.cols));
  }
  b.put("EC Level", static_cast<qlonglong>(v.errorCorrection));
  b.put("Show Text", v.showText);
  b.put("Allow Full Scalling", v.fullScaling);
  b.put("Orientation", static_cast<qlonglong>(v.orientation));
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
  b.shown(v);
  return b.row;
}

RecordRow recordRow(const PictureValues& v) {
  RowBuilder b;
  b.place(v.index, v.place);
  b.put("Location", v.location);
  return b.row;
}

long insertRecord(Database& db, ItemKind kind, const RecordRow& row) {
  const QString table = PropertyTable(kind);
  if (table.isEmpty()) throw AppError(errnum::kTableNotFound, QStringLiteral("No property table for this item."));
  QStringList quoted, marks;
  for (const QString& c : row.columns) {
    quoted << Database::quoteIdentifier(c);
    marks << QStringLiteral("?");
  }
  db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(Database::quoteIdentifier(table), quoted.join(QLatin1String(", ")),
                      marks.join(QLatin1String(", "))),
             row.values);
  return static_cast<long>(db.lastInsertId());
}

void storeSizeInPlace(Database& db, long entryId, double width, double height) {
  const Recordset entry = db.query(R"(SELECT "ID", "Type" FROM "History" WHERE "AutoID" = ?)",
                                   {static_cast<qlonglong>(entryId)});
  if (entry.recordCount() == 0) return;
  const std::optional<ItemKind> kind = itemKindOfCode(static_cast<long>(entry.at(0, "Type").toLongLong()));
  if (!kind) return;
  const QString table = PropertyTable(*kind);
  if (table.isEmpty()) return;
  db.execute(QStringLiteral("UPDATE %1 SET \"Width\" = ?, \"Height\" = ? WHERE \"ID\" = ?")
                 .arg(Database::quoteIdentifier(table)),
             {width, height, entry.at(0, "ID")});
}

}  // namespace lorvane
