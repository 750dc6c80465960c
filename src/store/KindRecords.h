#pragma once

#include <QStringList>
#include <QVariantList>
#include <span>
#include <vector>

#include "store/DesignValues.h"
#include "store/ProjectRowLimits.h"
#include "store/ProjectSchema.h"

namespace lorvane {

class Recordset;

// How stored values are read. The designer reads strictly: a stored Null
// where an item needs a value throws AppError 94, an index beyond
// -32768..32767 AppError 6. Drawing a label reads tolerantly: Null reads as
// 0 or an empty text, and a stored code reads as its leading number, so a
// code kept as text by an older file reads the same as a number.
enum class RecordReading { Strict, Tolerant };

// The columns of one stored record, read under one RecordReading.
class StoredFields {
 public:
  StoredFields(const Recordset& record, RecordReading reading)
      : record_(record), strict_(reading == RecordReading::Strict) {}

  QVariant raw(const char* column) const;
  qint32 whole(const char* column) const { return wholeOf(raw(column)); }
  double length(const char* column) const;
  bool flag(const char* column) const;
  QString text(const char* column) const;
  // The grid of two-dimensional symbols: a changed record leaves it unset.
  qint32 unsetAsZero(const char* column) const;
  qint32 index() const;
  qint32 wholeOf(const QVariant& v) const;

 private:
  const Recordset& record_;
  bool strict_;
};

// A stored label record as the label's values; an item's record is read
// through its kind's row (kindRecord(kind).read).
LabelValues labelValuesOf(const Recordset& record, RecordReading reading);

// The columns and values of a new property record. A freshly inserted item
// writes its settings as the Insert command gives them; a changed one writes
// what the item's properties edit (a barcode's grid, a new text's number
// format stay unset, as they always were).
struct RecordRow {
  QStringList columns;
  QVariantList values;
};
enum class RecordUse { NewItem, ChangedItem };
RecordRow recordRow(const LabelValues& label);
RecordRow recordRow(const BarcodeValues& barcode, RecordUse use);
RecordRow recordRow(const TextValues& text, RecordUse use);
RecordRow recordRow(const PictureValues& picture);

// What the store keeps of one kind of history entry besides its code, word
// and table (kItemKinds): the columns of its property table, the limits
// their stored values are brought into, and how a record is read and
// written. Every store function that meets a property table goes through
// this row; a new kind adds its row in KindRecords.cpp.
struct KindRecord {
  ItemKind kind;
  // Its property table's columns in their stored order: the clipboard file
  // copies property rows by position, so the order is part of the format.
  std::vector<ColumnDefinition> (*columns)();
  std::vector<ColumnLimit> (*limits)();
  // A record as the item's values and back; null for the label, which is no
  // item and has labelValuesOf() and recordRow(LabelValues).
  ItemValues (*read)(const Recordset& record, RecordReading reading);
  RecordRow (*write)(const ItemValues& values, RecordUse use);
  // True when the item takes its value from a data field; null for a kind
  // that shows no data.
  bool (*takesData)(const ItemValues& values);
};

// One row per kind, in the order of kItemKinds.
std::span<const KindRecord> kindRecords();
const KindRecord& kindRecord(ItemKind kind);

// The kind's property table as a project file holds it.
TableDefinition propertyTableDefinition(ItemKind kind);

}  // namespace lorvane
