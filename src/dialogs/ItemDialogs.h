#pragma once

#include <QDialog>
#include <memory>

namespace lorvane {

class ItemWidget;

// The property dialog of an item's kind, editing `preview`, the designer's
// hidden copy of the item; null for a kind without one.
std::unique_ptr<QDialog> makeItemPropertiesDialog(ItemWidget& preview, QWidget* parent);

}  // namespace lorvane
