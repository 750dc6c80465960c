#pragma once

namespace lorvane {

// What the designer asks of an item's property dialog besides what every
// dialog does: to take the values of the designer's hidden preview copy of
// the item before it shows. Each item kind's dialog is one
// (dialogs/ItemDialogs.cpp makes no other), so a kind whose dialog cannot
// load does not compile.
class ItemSettingsLoader {
 public:
  virtual ~ItemSettingsLoader() = default;
  virtual void loadItemSettings() = 0;
};

}  // namespace lorvane
