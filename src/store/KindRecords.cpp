/*
 * Describes each stored kind of history entry (barcode, text, picture and the label) as a
 * KindRecord row: its property table's columns, the limits on their stored values, and functions
 * that turn a record into typed values and values back into a RecordRow. StoredFields wraps one
 * Recordset and applies the Strict or Tolerant reading to each column. The kind readers build on
 * it through readPlaced and readShown, and the recordRow overloads build rows through RowBuilder.
 * The kKindRecords table is checked at compile time against kItemKinds, and kindRecord indexes it
 * by the kind's code.
 */
#include "store/KindRecords.h"

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// Null is not a value any item setting can take.
const QVariant& notNull(const QVariant& v) {
  // Every strict read passes its value through here, so a Null in any column raises AppError 94
  // before the value is converted.
  if (v.isNull()) throw AppError(94, QStringLiteral("Invalid use of Null"));
  return v;
}

// What every item kind stores alike: its record, its index and its place.
template <typename Values>
void readPlaced(const StoredFields& f, Values& v) {
  // The ID is read raw, so neither reading rounds or rejects it.
  v.id = f.raw("ID").toLongLong();
  // Under the strict reading, index() also enforces the 16-bit range.
  v.index = f.index();
  v.place = {f.length("Left"), f.length("Top"), f.length("Width"), f.length("Height"), f.flag("Locked")};
}

// What a barcode and a text store alike: the value they show and how.
template <typename Values>
void readShown(const StoredFields& f, Values& v) {
  v.value = f.text("Display Value");
  v.sourceType = f.whole("Source Type");
  // The stored whole number is cast to whatever type the values struct declares for its alignment.
  v.alignment = static_cast<decltype(v.alignment)>(f.whole("Alignment"));
  v.font = {f.text("Font Type"), f.length("Font Size"), f.flag("Bold"),
            f.flag("Italic"),    f.flag("Strikethrough"), f.flag("Underline")};
  v.foreColor = f.whole("Fore Color");
  v.backColor = f.whole("Back Color");
}

// Takes the first list by value and appends the second, so nested calls build one list in order:
// place columns first, then the kind's own, then the shared font limits.
template <typename T>
std::vector<T> join(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Keeps columns and values in step: each put appends one of each, so a row's nth value always
// belongs to its nth column.
struct RowBuilder {
  RecordRow row;
  void put(const char* column, const QVariant& value) {
    row.columns << QLatin1String(column);
    row.values << value;
  }
  // Writes the place fields of an item row. ID is left out, so the table's autonumber column
  // assigns it on insert.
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

}  // namespace

QVariant StoredFields::raw(const char* column) const { return record_.value(QLatin1String(column)); }

double StoredFields::length(const char* column) const {
  const QVariant v = raw(column);
  // Under the tolerant reading a Null converts to 0.0 through QVariant.
  return strict_ ? notNull(v).toDouble() : v.toDouble();
}

bool StoredFields::flag(const char* column) const {
  const QVariant v = raw(column);
  // Under the tolerant reading a flag is the leading number of its text, so a text such as "1" or
  // "-1" reads as set, and a number stored as text reads like the number.
  return strict_ ? notNull(v).toDouble() != 0 : leadingNumber(v.toString()) != 0;
}

QString StoredFields::text(const char* column) const {
  const QVariant v = raw(column);
  return strict_ ? notNull(v).toString() : v.toString();
}

// Null reads as 0 under either reading, because a changed barcode record is written without Rows
// and Cols.
qint32 StoredFields::unsetAsZero(const char* column) const {
  const QVariant v = raw(column);
  return v.isNull() ? 0 : wholeOf(v);
}

qint32 StoredFields::index() const {
  // The tolerant reading takes the index like any whole number, with no range check.
  if (!strict_) return whole("Index");
  const long long i = RoundToLong(notNull(raw("Index")).toDouble());
  // This is the 16-bit range: a stored 40000.4 rounds to 40000 and throws AppError 6, while
  // 32767.4 rounds to 32767 and passes.
  if (i < -32768 || i > 32767) throw AppError(6, QStringLiteral("Overflow"));
  return static_cast<qint32>(i);
}

qint32 StoredFields::wholeOf(const QVariant& v) const {
  // Strict: Null throws, and a number is rounded. Tolerant: the text's leading number is rounded
  // instead. Either result is narrowed to 32 bits.
  return static_cast<qint32>(strict_ ? RoundToLong(notNull(v).toDouble()) : RoundToLong(leadingNumber(v.toString())));
}

LabelValues labelValuesOf(const Recordset& record, RecordReading reading) {
  const StoredFields f(record, reading);
  LabelValues label;
  label.id = f.raw("ID").toLongLong();
  label.width = f.length("Width");
  label.height = f.length("Height");
  // Codes are cast to the label's enum types as stored, with no lookup.
  label.copiesSource = static_cast<CopiesSource>(f.whole("Print Unit QTY Type"));
  label.copiesValue = f.text("Print Unit QTY Value");
  label.shape = static_cast<LabelShapeKind>(f.whole("Label Shape"));
  label.locked = f.flag("Locked");
  return label;
}

// The items' records, read through their kinds' rows below.
namespace {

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
  // Read through its text's leading number whatever the reading, so a Null here never throws.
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

}  // namespace

// The label row also leaves out ID, so the autonumber column supplies it.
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
  // Only a new barcode writes Rows and Cols. A changed record leaves them Null, which unsetAsZero
  // reads back as 0.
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
  // For text it is the other way round: only a changed record writes its number format and word
  // wrap. A new one leaves them Null, which textValuesOf reads without throwing under either
  // reading.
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


namespace {

using namespace coltype;
using namespace limit;

// ---- the columns and their limits ------------------------------------------

// What an item's record starts with: its ID, its index and its place.
std::vector<ColumnDefinition> placeColumns() {
  // Every item table starts with these columns in this order, and each kind appends its own after
  // them. Positions matter because property rows are copied by position.
  return {{"ID", kAutoNumber}, {"Index", kLong},    {"Left", kDouble},
          {"Top", kDouble},    {"Width", kDouble}, {"Height", kDouble}};
}

std::vector<ColumnLimit> placeLimits(double width, double height) {
  // Each kind passes the size for Width and Height, for example 2700 by 905 for a barcode and 510
  // by 510 for a picture.
  return {whole("Index", 1, 1, 32767), length("Left"), length("Top"), size("Width", width), size("Height", height),
          flag("Locked", 0)};
}

// The font and colours of a barcode's or a text's value.
std::vector<ColumnLimit> fontLimits() {
  return {text("Font Type", "Arial"), flag("Bold", 0),       flag("Italic", 0),
          flag("Strikethrough", 0),   flag("Underline", 0), whole("Fore Color", 0),
          whole("Back Color", 16777215)};
}

std::vector<ColumnDefinition> labelColumns() {
  return {{"ID", kAutoNumber},         {"Width", kDouble},         {"Height", kDouble},
          {"Print Unit QTY Type", kLong}, {"Print Unit QTY Value", kText}, {"Label Shape", kLong},
          {"Locked", kYesNo}};
}

std::vector<ColumnLimit> labelLimits() {
  return {size("Width", 3000), size("Height", 1000), whole("Print Unit QTY Type", 0), text("Print Unit QTY Value", "1"),
          whole("Label Shape", 1), flag("Locked", 0)};
}

std::vector<ColumnDefinition> barcodeColumns() {
  return join(placeColumns(),
              {{"Bar code Type", kLong}, {"Source Type", kLong}, {"Alignment", kLong}, {"Display Value", kText},
               {"Rows", kLong}, {"Cols", kLong}, {"EC Level", kLong}, {"Font Size", kDouble}, {"Font Type", kText},
               {"Bold", kYesNo}, {"Italic", kYesNo}, {"Strikethrough", kYesNo}, {"Underline", kYesNo},
               {"Fore Color", kLong}, {"Back Color", kLong}, {"Show Text", kYesNo}, {"Allow Full Scalling", kYesNo},
               {"Orientation", kLong}, {"Locked", kYesNo}});
}

std::vector<ColumnLimit> barcodeLimits() {
  // The nested joins keep the place limits first, then the barcode's own, then the font limits
  // shared with text.
  return join(join(placeLimits(2700, 905),
                   {whole("Bar code Type", 10), whole("Source Type", 0), whole("Alignment", 0),
                    text("Display Value", "123456"), whole("EC Level", 2),
                    {"Font Size", ColumnLimit::Rule::Number, 9.0, kSmallestBarcodeFontSize, kLargestFontSize,
                     kBarcodeLowFontSizeBecomes},
                    flag("Show Text", 1), flag("Allow Full Scalling", 0), whole("Orientation", 0),
                    nullableWhole("Rows"), nullableWhole("Cols")}),
              fontLimits());
}

// Decimal Places, ShowOnlyDecimalPlaces and WordWrap stay last, in the order
// older files receive them when they are brought up to date.
std::vector<ColumnDefinition> textColumns() {
  return join(placeColumns(),
              {{"Source Type", kLong}, {"Alignment", kLong}, {"Display Value", kText}, {"Font Size", kDouble},
               {"Font Type", kText}, {"Bold", kYesNo}, {"Italic", kYesNo}, {"Strikethrough", kYesNo},
               {"Underline", kYesNo}, {"Fore Color", kLong}, {"Back Color", kLong}, {"Locked", kYesNo},
               {"Decimal Places", kText2}, {"ShowOnlyDecimalPlaces", kLong}, {"WordWrap", kLong}});
}

std::vector<ColumnLimit> textLimits() {
  // Decimal Places has no default value (an empty QVariant), and both ShowOnlyDecimalPlaces and
  // WordWrap may stay Null, matching the readers above.
  return join(join(placeLimits(1215, 360),
                   {whole("Source Type", 0), whole("Alignment", 0), text("Display Value", "New Text"),
                    {"Font Size", ColumnLimit::Rule::Number, 14.25, kSmallestTextFontSize, kLargestFontSize,
                     kSmallestTextFontSize},
                    {"Decimal Places", ColumnLimit::Rule::ShortText, QVariant()},
                    nullableWhole("ShowOnlyDecimalPlaces"), nullableWhole("WordWrap")}),
              fontLimits());
}

std::vector<ColumnDefinition> pictureColumns() {
  // A picture appends only Location and Locked to the shared place columns.
  return join(placeColumns(), {{"Location", kText}, {"Locked", kYesNo}});
}

std::vector<ColumnLimit> pictureLimits() { return join(placeLimits(510, 510), {text("Location", "")}); }

// ---- the kinds ---------------------------------------------------------------

// A kind whose values are `Values`, read and written by the functions above.
template <typename Values, Values (*valuesOf)(const Recordset&, RecordReading)>
ItemValues readItem(const Recordset& record, RecordReading reading) {
  // Wraps a kind's concrete values in the ItemValues variant, so every row's read function has one
  // signature.
  return valuesOf(record, reading);
}

template <typename Values>
RecordRow writeItem(const ItemValues& values, RecordUse use) {
  // Calls recordRow(v, use) when the kind has that overload and recordRow(v) otherwise, so a
  // picture, whose row does not depend on use, fits the same write signature. std::get throws
  // std::bad_variant_access if values hold another kind.
  if constexpr (requires(const Values& v, RecordUse u) { recordRow(v, u); })
    return recordRow(std::get<Values>(values), use);
  else
    return recordRow(std::get<Values>(values));
}

// "Source Type" 1: the value is a data field.
template <typename Values>
bool sourcedFromData(const ItemValues& values) {
  // Only Source Type 1 counts as taking data; any other code does not.
  return std::get<Values>(values).sourceType == 1;
}

// An item kind's row: it reads and writes its records as `Values`, the
// values of its kind. Every item's row is made here, so each reads and
// writes by construction; the check is on the kind alone, since GCC cannot
// compare a function template's address with null at compile time when null
// checks are kept (as the sanitizer build keeps them).
template <typename Values, Values (*valuesOf)(const Recordset&, RecordReading)>
constexpr KindRecord itemRecord(std::vector<ColumnDefinition> (*columns)(), std::vector<ColumnLimit> (*limits)(),
                                bool (*takesData)(const ItemValues&)) {
  // Rejects at compile time any attempt to build an item row from values whose kind is the label.
  static_assert(Values::kind != ItemKind::Label, "the label is no item: it has no item values to read or write");
  return {Values::kind, columns, limits, readItem<Values, valuesOf>, writeItem<Values>, takesData};
}

// The order here must match kItemKinds, as the checks below enforce. The picture's takesData is
// null because it shows no data value.
constexpr KindRecord kKindRecords[] = {
    itemRecord<BarcodeValues, barcodeValuesOf>(barcodeColumns, barcodeLimits, sourcedFromData<BarcodeValues>),
    itemRecord<TextValues, textValuesOf>(textColumns, textLimits, sourcedFromData<TextValues>),
    itemRecord<PictureValues, pictureValuesOf>(pictureColumns, pictureLimits, nullptr),
    {ItemKind::Label, labelColumns, labelLimits, nullptr, nullptr, nullptr},
};

constexpr bool coversEveryKind() {
  // A row count or kind order that differs from kItemKinds, or a row without columns or limits,
  // fails the build rather than sending kindRecord to the wrong row.
  if (std::size(kKindRecords) != kItemKinds.size()) return false;
  for (size_t i = 0; i < kItemKinds.size(); ++i)
    if (kKindRecords[i].kind != kItemKinds[i].kind || !kKindRecords[i].columns || !kKindRecords[i].limits)
      return false;
  return true;
}
static_assert(coversEveryKind(), "kKindRecords has one row for each row of kItemKinds, in the same order");

// The label is read and written as a label, never through an item's row.
constexpr bool labelIsNoItem() {
  for (const KindRecord& record : kKindRecords)
    if (record.kind == ItemKind::Label && (record.read || record.write)) return false;
  return true;
}
static_assert(labelIsNoItem());

}  // namespace

std::span<const KindRecord> kindRecords() { return kKindRecords; }

const KindRecord& kindRecord(ItemKind kind) {
  // The rows follow the codes, which run on from 1 (ItemKind.h).
  return kKindRecords[static_cast<size_t>(kindCode(kind) - 1)];
}

// The table name comes from PropertyTable, and the columns come from the kind's row in stored
// order.
TableDefinition propertyTableDefinition(ItemKind kind) { return {PropertyTable(kind), kindRecord(kind).columns()}; }

}  // namespace lorvane
