#include "items/ItemHooks.h"

namespace lorvane {

ItemHooks& itemHooks() {
  static ItemHooks hooks;
  return hooks;
}

QString firstRowValue(const QString& value) {
  const ItemHooks& hooks = itemHooks();
  return hooks.firstDBEntry ? hooks.firstDBEntry(value) : value;
}

}  // namespace lorvane
