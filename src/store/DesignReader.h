#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "store/DesignValues.h"

namespace lorvane {

class Database;

// The label of the current snapshot, read tolerantly; nothing when the
// snapshot holds no label.
std::optional<LabelValues> readCurrentLabel(Database& db);

// The current snapshot: its label and its items, back to front (entries of
// equal Order in the order they were added), read tolerantly
// (RecordReading). An entry whose property record is missing has nothing to
// draw and is left out.
LabelDesign readCurrentDesign(Database& db);

// True when the design shows imported data: a barcode or text takes its value
// from a data field, or the label takes its number of copies from one.
bool designTakesData(const LabelDesign& design);

// The "Display Value" of the newest record (highest ID) in the property table
// `table` with that "Index" and "Source Type" 0: what an item showed the last
// time it kept a fixed text. Nothing when there is none.
std::optional<QString> newestFixedValue(Database& db, const QString& table, const QVariant& index);

}  // namespace lorvane
