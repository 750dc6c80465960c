#pragma once

#include <QDialog>
#include <functional>

namespace lorvane::test {

// A property dialog as the designer sees it: its result (QDialog::Accepted
// after OK) is read after the modal display and loadItemSettings is called
// by name before it is shown.
class FakeDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FakeDialog(QWidget* parent = nullptr) : QDialog(parent) { resize(400, 300); }
  Q_INVOKABLE void loadItemSettings() {
    ++loads;
    if (onLoad) onLoad();
  }
  int loads = 0;
  std::function<void()> onLoad;
};

}  // namespace lorvane::test
