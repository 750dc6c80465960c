#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lorvane {

// Writes "Sequence.txt" in the data folder: one line per number from a
// start to an end value, counting up or down, each with an optional prefix
// and suffix. When start and end are written with the same number of
// characters the numbers get leading zeros to that width. The boxes are
// remembered in the settings ("Sequence" / "Pre", "Suf", "From", "To").
// The answer is result(): QDialog::Accepted once a file was written to its
// end.
class SequenceDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SequenceDialog(QWidget* parent = nullptr);
  ~SequenceDialog() override;

  QLineEdit* startBox() const { return startBox_; }
  QLineEdit* endBox() const { return endBox_; }
  QLineEdit* prefixStartBox() const { return prefixStartBox_; }
  QLineEdit* prefixEndBox() const { return prefixEndBox_; }
  QLineEdit* suffixStartBox() const { return suffixStartBox_; }
  QLineEdit* suffixEndBox() const { return suffixEndBox_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

  // Generate File. With leading zeros the lines are written in steps from
  // the dialog's event loop (Cancel is seen between them); the dialog closes
  // with QDialog::Accepted once the last one is written.
  void generateFile();
  // True while a run is part way.
  bool running() const { return run_ != nullptr; }
  // Stops a running generation, answers "" and hides the window.
  void cancelDialog();

  // The number with at least `width` digits, zeros in front, the minus
  // sign before them (-5 at width 3 is "-005").
  static QString zeroPadded(long long n, int width);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void restoreSettings();
  void prefixFromChanged();
  void suffixFromChanged();
  void writeSomeLines();

  struct Run;
  std::unique_ptr<Run> run_;
  QLineEdit* startBox_ = nullptr;
  QLineEdit* endBox_ = nullptr;
  QLineEdit* prefixStartBox_ = nullptr;
  QLineEdit* prefixEndBox_ = nullptr;
  QLineEdit* suffixStartBox_ = nullptr;
  QLineEdit* suffixEndBox_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace lorvane
