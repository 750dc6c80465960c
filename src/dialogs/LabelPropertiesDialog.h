#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "dialogs/PropertyDialog.h"
#include "items/LabelSurface.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lorvane {

// Where the number of copies of each label comes from, as the label keeps it.
// The label's shapes, in the order of the shape list, as the label keeps them.

// The label the dialog edits: its values, of which the dialog changes the
// copies settings and the shape, its outline, and the designer's recording
// of the change.
class LabelPropertiesTarget {
 public:
  virtual ~LabelPropertiesTarget() = default;
  virtual LabelValues values() const = 0;
  // The label takes the copies settings and the shape of `values`, its
  // outline the shape; the size and lock stay the label's own.
  virtual void setValues(const LabelValues& values) = 0;
  // Records the label as one new step of the edit history.
  virtual void UpdateObject(int lockState, const QString& changeDescription) = 0;
};

// A label control and its outline of any kinds with the members named
// above, and the designer's UpdateObject for the label.
template <typename Label, typename Outline>
class LabelControls : public LabelPropertiesTarget {
 public:
  using UpdateFn = std::function<void(Label& labelToRecord, int lockState, const QString& changeDescription)>;
  LabelControls(Label& label, Outline* outline, UpdateFn update)
      : label_(label), outline_(outline), update_(std::move(update)) {}
  LabelValues values() const override { return label_.values(); }
  void setValues(const LabelValues& values) override {
    label_.setCopiesSource(values.copiesSource);
    label_.setCopiesValue(values.copiesValue);
    label_.setLabelShape(values.shape);
    if (outline_) outline_->setLabelShape(values.shape);
  }
  void UpdateObject(int lockState, const QString& changeDescription) override {
    if (update_) update_(label_, lockState, changeDescription);
  }

 private:
  Label& label_;
  Outline* outline_;
  UpdateFn update_;
};

// "Label Properties": the number of copies of each label (a fixed number or
// a number read from a data column) and the label's shape. It reads the
// label's values when constructed and, on OK, hands the edited values to the
// label and its outline itself and records the change through the target's UpdateObject (keeping
// the label's stored lock state, as "Apply Properties"). OK closes it as
// QDialog::Accepted, Cancel as Rejected; the owner destroys it afterwards.
class LabelPropertiesDialog : public PropertyDialog {
  Q_OBJECT

 public:
  // The services come first: opening lists the project's data-source columns.
  explicit LabelPropertiesDialog(std::unique_ptr<LabelPropertiesTarget> label, QWidget* parent = nullptr,
                                 PropertyDialogServices services = {});
  ~LabelPropertiesDialog() override;

  void chooseFixedCopies();
  void chooseColumnCopies();
  void updateCopiesControls();
  void updateCopiesCaption();
  void selectCopiesText();
  void settleCopiesText();
  void editConnection();
  void previewColumn();

  QRadioButton* fixedCopiesButton() const { return fixedCopiesButton_; }
  QRadioButton* columnCopiesButton() const { return columnCopiesButton_; }
  QLineEdit* copiesBox() const { return copiesBox_; }
  QComboBox* fieldBox() const { return fieldBox_; }
  QPushButton* connectionButton() const { return connectionButton_; }
  QPushButton* previewButton() const { return previewButton_; }
  QComboBox* shapeBox() const { return shapeBox_; }

 protected:
  bool saveChanges() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void initialize();
  void fillFieldBox(bool rereadColumns, const QString& fieldToSelect);

  std::unique_ptr<LabelPropertiesTarget> label_;
  // The label's values, read when the dialog opens and edited by OK.
  LabelValues values_;
  QRadioButton* fixedCopiesButton_ = nullptr;
  QRadioButton* columnCopiesButton_ = nullptr;
  QLineEdit* copiesBox_ = nullptr;
  QComboBox* fieldBox_ = nullptr;
  QPushButton* connectionButton_ = nullptr;
  QPushButton* previewButton_ = nullptr;
  QComboBox* shapeBox_ = nullptr;
};

}  // namespace lorvane
