#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lorvane {

class ItemControl;
class UCLabel;
class UCLabelMask;

// "Label Properties": the number of copies of each label (a fixed number or
// a number read from a data column) and the label's shape. It reads the
// label when constructed and, on OK, writes the label and its outline
// itself and records the change through `UpdateObject` (the designer's,
// called with the label, -999 and "Apply Properties"). OK and Cancel hide
// it; the owner destroys it afterwards.
class frmLabelProperties : public QDialog {
  Q_OBJECT

 public:
  using UpdateObjectFn = std::function<void(ItemControl& ObjectToUpdate, int iLocked, const QString& sDescription)>;

  frmLabelProperties(UCLabel& label, UCLabelMask& mask, UpdateObjectFn updateObject, QWidget* parent = nullptr);

  // "1" after a successful OK.
  const QString& Tag() const { return tag_; }

  void optXCopies_Click();
  void optGetFromDataSource_Click();
  void OptionClick();
  void txtNumberofCopies_Change();
  void txtNumberofCopies_GotFocus();
  void txtNumberofCopies_LostFocus();
  void cmdApply_Click();
  void cmdCancel_Click();
  void cmdRefresh_Click();
  void cmdView_Click();

  QRadioButton* optXCopies() const { return optXCopies_; }
  QRadioButton* optGetFromDataSource() const { return optGetFromDataSource_; }
  QLineEdit* txtNumberofCopies() const { return txtNumberofCopies_; }
  QComboBox* cmbFields() const { return cmbFields_; }
  QPushButton* cmdRefresh() const { return cmdRefresh_; }
  QPushButton* cmdView() const { return cmdView_; }
  QComboBox* cmbLabelShape() const { return cmbLabelShape_; }
  QPushButton* cmdApply() const { return cmdApply_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void Form_Load();
  void FillCombo(bool bRefresh, const QString& sField);

  UCLabel& label_;
  UCLabelMask& mask_;
  UpdateObjectFn updateObject_;
  QString tag_;
  QRadioButton* optXCopies_ = nullptr;
  QRadioButton* optGetFromDataSource_ = nullptr;
  QLineEdit* txtNumberofCopies_ = nullptr;
  QComboBox* cmbFields_ = nullptr;
  QPushButton* cmdRefresh_ = nullptr;
  QPushButton* cmdView_ = nullptr;
  QComboBox* cmbLabelShape_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace lorvane
