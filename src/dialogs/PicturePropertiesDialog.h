#pragma once

#include <QString>

#include "dialogs/PropertyDialog.h"
#include "items/ItemSettingsLoader.h"
#include "store/DesignValues.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lorvane {

class PictureItem;

// "Picture Properties": chooses the file in a copy of one picture item's
// values, which the designer's hidden preview copy takes and loads at once.
// The designer copies the item into the preview copy, constructs this
// dialog, calls loadItemSettings (which takes the values from the preview
// copy), shows it through runModal and copies the preview copy, which holds
// the edited values, back when the result is QDialog::Accepted (OK).
class PicturePropertiesDialog : public PropertyDialog, public ItemSettingsLoader {
  Q_OBJECT

 public:
  explicit PicturePropertiesDialog(PictureItem& preview, QWidget* parent = nullptr);

  // Takes the preview copy's values; the file box shows its picture path.
  void loadItemSettings() override;
  // The values as edited so far.
  const PictureValues& values() const { return values_; }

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
  PictureValues values_;
  QLineEdit* pictureFileBox_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QLabel* noteLabel_ = nullptr;
};

}  // namespace lorvane
