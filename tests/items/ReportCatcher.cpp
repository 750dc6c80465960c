/*
 * ZoomScope attaches each added item to its own view at the given zoom, and detaches every item
 * still alive when it ends.
 */
#include "ReportCatcher.h"

namespace lorvane::test {

ZoomScope::ZoomScope(double zoom) { view.setZoomFactor(zoom); }

ZoomScope::~ZoomScope() {
  for (const QPointer<ItemWidget>& item : items_)
    if (item) item->setViewSettings(nullptr);
}

void ZoomScope::add(ItemWidget& item) {
  item.setViewSettings(&view);
  items_ << &item;
}

}  // namespace lorvane::test
