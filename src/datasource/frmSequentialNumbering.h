#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lorvane {

// Writes "Sequence.txt" in the data folder: one line per number from a
// start to an end value, counting up or down, each with an optional prefix
// and suffix. When start and end are written with the same number of
// characters the numbers get leading zeros to that width. The boxes are
// remembered in the settings ("Sequence" / "Pre", "Suf", "From", "To").
// The answer is Tag(): "1" once a file was written to its end.
class frmSequentialNumbering : public QDialog {
  Q_OBJECT
 public:
  explicit frmSequentialNumbering(QWidget* parent = nullptr);

  const QString& Tag() const { return tag_; }

  QLineEdit* txtStart() const { return txtStart_; }
  QLineEdit* txtEnd() const { return txtEnd_; }
  QLineEdit* txtPrefixFrom() const { return txtPrefixFrom_; }
  QLineEdit* txtPrefixTo() const { return txtPrefixTo_; }
  QLineEdit* txtSufixFrom() const { return txtSufixFrom_; }
  QLineEdit* txtSufixTo() const { return txtSufixTo_; }
  QPushButton* cmdApply() const { return cmdApply_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }

  // Generate File.
  void cmdApply_Click();
  // Stops a running generation, answers "" and hides the window.
  void cmdCancel_Click();

  // The number with at least `width` digits, zeros in front, the minus
  // sign before them (-5 at width 3 is "-005").
  static QString MaskedNumber(long long n, int width);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void Form_Load();
  void prefixFromChanged();
  void suffixFromChanged();

  QString tag_;
  bool cancelled_ = false;
  bool running_ = false;
  QLineEdit* txtStart_ = nullptr;
  QLineEdit* txtEnd_ = nullptr;
  QLineEdit* txtPrefixFrom_ = nullptr;
  QLineEdit* txtPrefixTo_ = nullptr;
  QLineEdit* txtSufixFrom_ = nullptr;
  QLineEdit* txtSufixTo_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace lorvane
