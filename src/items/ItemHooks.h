#pragma once

#include <QString>
#include <functional>

namespace lorvane {

// Services of the layers above that the items call. The data sources
// install firstDBEntry; until then an item value stands for itself.
struct ItemHooks {
  // The design-time value of an item value: the text itself, or for a
  // field reference "{column}" the longest value of that column among the
  // rows marked for printing.
  std::function<QString(const QString& value)> firstDBEntry;
};
ItemHooks& itemHooks();

// firstDBEntry when installed, else the value unchanged.
QString firstRowValue(const QString& value);

}  // namespace lorvane
