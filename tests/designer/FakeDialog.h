#pragma once

#include <QDialog>
#include <functional>

#include "items/ItemSettingsLoader.h"

namespace lorvane::test {

// A property dialog as the designer sees it: its result (QDialog::Accepted
// after OK) is read after the modal display and loadItemSettings is called
// before it is shown.
class FakeDialog : public QDialog, public ItemSettingsLoader {
  Q_OBJECT
 public:
  explicit FakeDialog(QWidget* parent = nullptr) : QDialog(parent) { resize(400, 300); }
  void loadItemSettings() override {
    ++loads;
    if (onLoad) onLoad();
  }
  int loads = 0;
  std::function<void()> onLoad;
};

}  // namespace lorvane::test
