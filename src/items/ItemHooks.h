#pragma once

#include <QString>
#include <functional>

namespace lorvane {

// How an item shows its value at design time: the text itself, or for a
// field reference "{column}" the longest value of that column among the rows
// marked for printing. The data sources provide it; the designer hands it
// to the items it copies.
using FieldValueLookup = std::function<QString(const QString& value)>;

// `lookup`'s answer for `value`, or the value unchanged without a lookup.
QString firstRowValue(const FieldValueLookup& lookup, const QString& value);

}  // namespace lorvane
