#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace lorvane {

// The help window: a read-only text and "Close".
class HelpDialog : public QDialog {
  Q_OBJECT
 public:
  explicit HelpDialog(QWidget* parent = nullptr);

  QPlainTextEdit* helpTextBox = nullptr;
  QPushButton* closeButton = nullptr;
};

}  // namespace lorvane
