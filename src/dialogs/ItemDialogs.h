#pragma once

#include <QDialog>
#include <memory>

namespace lorvane {

class ItemWidget;

// The property dialog of an item's kind, editing `preview`, the designer's
// hidden copy of the item; null for the label, whose properties have a
// dialog of their own.
std::unique_ptr<QDialog> makeItemPropertiesDialog(ItemWidget& preview, QWidget* parent);

}  // namespace lorvane
