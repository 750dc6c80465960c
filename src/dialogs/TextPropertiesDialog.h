#pragma once

#include <QtGlobal>
#include <optional>

#include "dialogs/ItemPropertiesDialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace lorvane {

class TextItem;

// "Text Properties": edits every setting of one text item on the designer's
// hidden preview copy, which redraws itself on each change. The designer
// copies the item into the preview copy, constructs this dialog, calls
// loadItemSettings, shows it through runModal and, when the result is
// QDialog::Accepted (OK), copies the preview copy back onto the item. OK also
// keeps the font and colours as the defaults for the next new text item.
class TextPropertiesDialog : public ItemPropertiesDialog {
  Q_OBJECT

 public:
  enum Tab { GeneralTab, SourceTab, FontTab, ColorTab };

  explicit TextPropertiesDialog(TextItem& preview, QWidget* parent = nullptr);
  ~TextPropertiesDialog() override;

  // Fills every control from the preview copy.
  Q_INVOKABLE void loadItemSettings();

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

  TextItem& preview_;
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
