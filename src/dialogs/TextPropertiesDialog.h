#pragma once

#include <QtGlobal>
#include <optional>

#include "dialogs/ItemPropertiesDialog.h"
#include "items/ItemSettingsLoader.h"
#include "store/DesignValues.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace lorvane {

class TextItem;

// "Text Properties": edits a copy of one text item's values, which the
// designer's hidden preview copy takes and draws after each change. The
// designer copies the item into the preview copy, constructs this dialog,
// calls loadItemSettings (which takes the values from the preview copy),
// shows it through runModal and, when the result is QDialog::Accepted (OK),
// copies the preview copy, which holds the edited values, back onto the
// item. OK also keeps the font and colours as the defaults for the next new
// text item.
class TextPropertiesDialog : public ItemPropertiesDialog, public ItemSettingsLoader {
  Q_OBJECT

 public:
  enum Tab { GeneralTab, SourceTab, FontTab, ColorTab };

  explicit TextPropertiesDialog(TextItem& preview, QWidget* parent = nullptr);
  ~TextPropertiesDialog() override;

  // Takes the preview copy's values and fills every control from them.
  void loadItemSettings() override;
  // The values as edited so far.
  const TextValues& values() const { return values_; }

  // Handlers, also run when a value is set from code.
  void applyStyle(FontStyle style) override;
  void applyWordWrap();
  void applyAlignment();
  void applyPartShown();
  void applyDecimalPlaces();
  void applyTransparency();
  // A click on the "Transparent" caption toggles its box.
  void transparentCaptionClicked();
  void chooseForeColour() override;
  void chooseBackColour() override;
  // The "Source" tab.
  void applySourceChoice() override;
  void applyFieldChoice() override;
  void applyValue();

  QComboBox* alignmentBox() const { return alignmentBox_; }
  QCheckBox* wordWrapBox() const { return wordWrapBox_; }
  QPlainTextEdit* valueBox() const { return valueBox_; }
  QLineEdit* decimalPlacesBox() const { return decimalPlacesBox_; }
  QLabel* partShownCaption() const { return partShownCaption_; }
  QComboBox* partShownBox() const { return partShownBox_; }
  QLabel* transparentPattern() const { return transparentPattern_; }
  QCheckBox* transparentBox() const { return transparentBox_; }
  QLabel* transparentCaption() const { return transparentCaption_; }

 protected:
  bool saveChanges() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void initialize();
  void showWhichPart(bool shown);
  // The preview copy takes the edited values.
  void showValues();

  TextItem& preview_;
  TextValues values_;
  QString shownText_;  // the text the value stands for, as the preview copy shows it
  std::optional<qint32> rememberedBack_;

  QComboBox* alignmentBox_ = nullptr;
  QCheckBox* wordWrapBox_ = nullptr;
  QPlainTextEdit* valueBox_ = nullptr;
  QLabel* decimalPlacesCaption_ = nullptr;
  QLineEdit* decimalPlacesBox_ = nullptr;
  QLabel* partShownCaption_ = nullptr;
  QComboBox* partShownBox_ = nullptr;
  QLabel* transparentPattern_ = nullptr;
  QCheckBox* transparentBox_ = nullptr;
  QLabel* transparentCaption_ = nullptr;
};

}  // namespace lorvane
