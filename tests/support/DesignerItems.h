#pragma once

#include <QObject>

#include "items/ItemWidget.h"

namespace lorvane::test {

// The item control of type `Control` that the designer shows at array index
// `index` (its record's "Index"), found among the designer's widgets as a
// user finds it on the label; null when there is none. The designer's hidden
// preview copies and controls it has let go take no index.
template <class Control>
Control* designerItem(const QObject& designer, int index) {
  for (Control* c : designer.findChildren<Control*>())
    if (c->arrayIndex() == index) return c;
  return nullptr;
}

}  // namespace lorvane::test
