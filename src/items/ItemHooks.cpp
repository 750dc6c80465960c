/*
 * Resolves an item's shown value through an optional field lookup.
 */
#include "items/ItemHooks.h"

namespace lorvane {

QString firstRowValue(const FieldValueLookup& lookup, const QString& value) {
  return lookup ? lookup(value) : value;
}

}  // namespace lorvane
