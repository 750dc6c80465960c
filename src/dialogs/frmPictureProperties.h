#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lorvane {

class PictureItem;

// "Picture Properties": chooses the file of one picture item on the
// designer's hidden preview copy, which loads it at once. The designer
// copies the item into the preview copy, constructs this dialog, calls
// LoadSettings, shows it through ShowModal and reads Tag(): "1" after OK.
class frmPictureProperties : public QDialog {
  Q_OBJECT
  // The designer reads the result by name after the modal display.
  Q_PROPERTY(QString Tag READ Tag)

 public:
  explicit frmPictureProperties(PictureItem& preview, QWidget* parent = nullptr);

  const QString& Tag() const { return tag_; }

  // The file box takes the preview copy's picture path.
  Q_INVOKABLE void LoadSettings();

  void txtTextFileLocation_Change();
  void cmdBrowseFile_Click();
  void cmdApply_Click();
  void cmdCancel_Click();

  QLineEdit* txtTextFileLocation() const { return txtTextFileLocation_; }
  QPushButton* cmdBrowseFile() const { return cmdBrowseFile_; }
  QLabel* lblNote() const { return lblNote_; }
  QPushButton* cmdApply() const { return cmdApply_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }

  // Pictures above this many bytes slow printing down.
  static constexpr qint64 kLargePicture = 200000;

 protected:
  void reject() override;

 private:
  PictureItem& preview_;
  QString tag_;
  QLineEdit* txtTextFileLocation_ = nullptr;
  QPushButton* cmdBrowseFile_ = nullptr;
  QLabel* lblNote_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace lorvane
