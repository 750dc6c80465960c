#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace lorvane {

// The help window: a read-only text and "Close".
class frmHelp : public QDialog {
  Q_OBJECT
 public:
  explicit frmHelp(QWidget* parent = nullptr);

  QPlainTextEdit* txtHelp = nullptr;
  QPushButton* cmdClose = nullptr;
};

}  // namespace lorvane
