#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lorvane {

// How an item shows its value at design time: the text itself, or for a
// field reference "{column}" the longest value of that column among the rows
// marked for printing. The data sources provide it; the designer hands it
// to the items it copies.
using FieldValueLookup = std::function<QString(const QString& value)>;

// The round "?" icon a barcode lays over what it cannot draw, holding the
// reason; pressed, it opens the help window with that text. The windows
// above the items make it, since they own the help window.
struct HelpIconParts {
  QWidget* widget = nullptr;                        // made on the parent given
  std::function<void(const QString& text)> setText;  // the help it shows
};
using HelpIconMaker = std::function<HelpIconParts(QWidget* parent)>;

// What the controls of the item kinds get from the windows above them.
struct ItemControlServices {
  HelpIconMaker helpIcon;
};

// `lookup`'s answer for `value`, or the value unchanged without a lookup.
QString firstRowValue(const FieldValueLookup& lookup, const QString& value);

}  // namespace lorvane
