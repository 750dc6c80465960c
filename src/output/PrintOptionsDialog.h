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

class PrinterSystem;

// The "Print.." dialog between the print command and the printer: the
// printer (choosing one makes it the application's current printer and
// remembers it), the number of copies and the page range, checked against
// the number of pages of the run. The print command fills the printer list
// (fillPrinterList), shows the dialog, reads result() (Accepted = print) and the
// controls, and destroys it.
class PrintOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // The page range options, in the order the dialog shows them.
  enum class PageRange { AllPages, CurrentPage, Pages };

  // `printers`: the printers it lists and makes current.
  explicit PrintOptionsDialog(PrinterSystem& printers, QWidget* parent = nullptr);

  // The last page of the current run, the bound of the range boxes.
  std::int32_t lastPage() const { return endPage_; }
  void setEndPage(std::int32_t endPage) { endPage_ = endPage; }

  QComboBox* printerBox() const { return printerBox_; }
  QLineEdit* resolutionField() const { return resolutionField_; }
  QLineEdit* copiesBox() const { return copiesBox_; }
  QRadioButton* pageRangeButton(PageRange range) const { return options_[static_cast<size_t>(range)]; }
  QLineEdit* fromBox() const { return fromBox_; }
  QLineEdit* toBox() const { return toBox_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

  // The chosen option of the page range.
  PageRange pageRange() const;
  // The number of copies and the pages "Pages" runs from and to, as their
  // boxes read: the leading number, rounded to a whole one.
  long copies() const;
  long fromPage() const;
  long toPage() const;

  // Fills the list with the installed printers and selects the one saved as
  // the default ("Printer" / "Default", else the current printer); a saved
  // printer that is gone leaves the list without a selection.
  void fillPrinterList();

  // Handlers, also called by tests.
  void choosePrinter();
  void applyChoices();
  void cancelDialog();
  void choosePageRange(PageRange range);
  void copiesBoxFocused();
  void fromBoxFocused();
  void toBoxFocused();
  void checkFromPage();
  void checkToPage();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  PrinterSystem& printers_;
  void setUpControls();
  void lockRange(bool locked);
  void rangeBoxGotFocus(QLineEdit* box);

  std::int32_t endPage_ = 1;
  QComboBox* printerBox_ = nullptr;
  QLineEdit* resolutionField_ = nullptr;
  QLineEdit* copiesBox_ = nullptr;
  std::array<QRadioButton*, 3> options_{};
  QLineEdit* fromBox_ = nullptr;
  QLineEdit* toBox_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace lorvane
