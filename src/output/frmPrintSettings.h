#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lorvane {

// The "Print.." dialog between the print command and the printer: the
// printer (choosing one makes it the application's current printer and
// remembers it), the number of copies and the page range, checked against
// the number of pages of the run. The print command fills the printer list
// (LoadPrinters), shows the dialog, reads Tag() ("1" = print) and the
// controls, and destroys it.
class frmPrintSettings : public QDialog {
  Q_OBJECT
 public:
  enum PageRange { AllPages = 0, CurrentPage = 1, Pages = 2 };

  explicit frmPrintSettings(QWidget* parent = nullptr);

  const QString& Tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }

  // The last page of the current run, the bound of the range boxes.
  std::int32_t m_lEndPage() const { return endPage_; }
  void setEndPage(std::int32_t endPage) { endPage_ = endPage; }

  QComboBox* cmbPrinters() const { return cmbPrinters_; }
  QLineEdit* txtResolution() const { return txtResolution_; }
  QLineEdit* txtCopies() const { return txtCopies_; }
  QRadioButton* optPageRange(int index) const { return options_[static_cast<size_t>(index)]; }
  QLineEdit* txtFrom() const { return txtFrom_; }
  QLineEdit* txtTo() const { return txtTo_; }
  QPushButton* cmdApply() const { return cmdApply_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }

  // The chosen option of the page range.
  int pageRange() const;

  // Fills the list with the installed printers and selects the one saved as
  // the default ("Printer" / "Default", else the current printer); a saved
  // printer that is gone leaves the list without a selection.
  void LoadPrinters();

  // Handlers, also called by tests.
  void cmbPrinters_Click();
  void cmdApply_Click();
  void cmdCancel_Click();
  void optPageRange_Click(int index);
  void txtCopies_GotFocus();
  void txtFrom_GotFocus();
  void txtTo_GotFocus();
  void txtFrom_LostFocus();
  void txtTo_LostFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void reject() override;

 private:
  void Form_Load();
  void lockRange(bool locked);
  void rangeBoxGotFocus(QLineEdit* box);

  QString tag_;
  std::int32_t endPage_ = 1;
  QComboBox* cmbPrinters_ = nullptr;
  QLineEdit* txtResolution_ = nullptr;
  QLineEdit* txtCopies_ = nullptr;
  std::array<QRadioButton*, 3> options_{};
  QLineEdit* txtFrom_ = nullptr;
  QLineEdit* txtTo_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace lorvane
