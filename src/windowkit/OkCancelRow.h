#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace lorvane {

// The OK and Cancel buttons at the bottom right of a small dialog, named
// "okButton" and "cancelButton": OK is the default button, Cancel never takes
// Enter. The caller connects them and places the row.
struct OkCancelRow {
  QPushButton* ok;
  QPushButton* cancel;
  QHBoxLayout* layout;
};
OkCancelRow makeOkCancelRow(QWidget* dialog);

}  // namespace lorvane
