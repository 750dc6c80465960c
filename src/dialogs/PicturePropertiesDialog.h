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
// loadItemSettings, shows it through ShowModal and reads Tag(): "1" after OK.
class PicturePropertiesDialog : public QDialog {
  Q_OBJECT
  // The designer reads the result by name after the modal display.
  Q_PROPERTY(QString Tag READ Tag)

 public:
  explicit PicturePropertiesDialog(PictureItem& preview, QWidget* parent = nullptr);

  const QString& Tag() const { return tag_; }

  // The file box takes the preview copy's picture path.
  Q_INVOKABLE void loadItemSettings();

  void applyPictureFile();
  void browseForPicture();
  void applyChanges();
  void discardChanges();

  QLineEdit* pictureFileBox() const { return pictureFileBox_; }
  QPushButton* browseButton() const { return browseButton_; }
  QLabel* noteLabel() const { return noteLabel_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

  // Pictures above this many bytes slow printing down.
  static constexpr qint64 kLargePicture = 200000;

 protected:
  void reject() override;

 private:
  PictureItem& preview_;
  QString tag_;
  QLineEdit* pictureFileBox_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QLabel* noteLabel_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace lorvane
