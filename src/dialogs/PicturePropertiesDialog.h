#pragma once

#include <QString>

#include "dialogs/PropertyDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lorvane {

class PictureItem;

// "Picture Properties": chooses the file of one picture item on the
// designer's hidden preview copy, which loads it at once. The designer
// copies the item into the preview copy, constructs this dialog, calls
// loadItemSettings, shows it through runModal and copies the preview copy
// back when the result is QDialog::Accepted (OK).
class PicturePropertiesDialog : public PropertyDialog {
  Q_OBJECT

 public:
  explicit PicturePropertiesDialog(PictureItem& preview, QWidget* parent = nullptr);

  // The file box takes the preview copy's picture path.
  Q_INVOKABLE void loadItemSettings();

  void applyPictureFile();
  void browseForPicture();

  QLineEdit* pictureFileBox() const { return pictureFileBox_; }
  QPushButton* browseButton() const { return browseButton_; }
  QLabel* noteLabel() const { return noteLabel_; }

  // Pictures above this many bytes slow printing down.
  static constexpr qint64 kLargePicture = 200000;

 protected:
  bool saveChanges() override { return true; }

 private:
  PictureItem& preview_;
  QLineEdit* pictureFileBox_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QLabel* noteLabel_ = nullptr;
};

}  // namespace lorvane
