#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "dialogs/PropertyDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace lorvane {

class ColourSwatch;
class FieldBinding;
class FontChooser;
class TextItem;

// "Text Properties": edits every setting of one text item on the designer's
// hidden preview copy, which redraws itself on each change. The designer
// copies the item into the preview copy, constructs this dialog, calls
// loadItemSettings, shows it through ShowModal and, when the result is
// QDialog::Accepted (OK), copies the preview copy back onto the item. OK also
// keeps the font and colours as the defaults for the next new text item.
class TextPropertiesDialog : public PropertyDialog {
  Q_OBJECT

 public:
  enum Tab { GeneralTab, SourceTab, FontTab, ColorTab };

  explicit TextPropertiesDialog(TextItem& preview, QWidget* parent = nullptr);
  ~TextPropertiesDialog() override;

  // Fills every control from the preview copy.
  Q_INVOKABLE void loadItemSettings();

  // Handlers, also run when a value is set from code.
  void applyStyle(FontStyle style);
  void applyWordWrap();
  void applyAlignment();
  void applyPartShown();
  void applyDecimalPlaces();
  void applyTransparency();
  // A click on the "Transparent" caption toggles its box.
  void transparentCaptionClicked();
  void chooseForeColour();
  void chooseBackColour();
  // The "Source" tab.
  void applySourceChoice();
  void applyFieldChoice();
  void applyValue();
  void editConnection();
  void previewColumn();

  QTabWidget* propertyTabs() const { return propertyTabs_; }
  QComboBox* alignmentBox() const { return alignmentBox_; }
  QCheckBox* wordWrapBox() const { return wordWrapBox_; }
  QComboBox* sourceBox() const { return sourceBox_; }
  QPlainTextEdit* valueBox() const { return valueBox_; }
  QComboBox* fieldBox() const { return fieldBox_; }
  QPushButton* connectionButton() const { return connectionButton_; }
  QPushButton* previewButton() const { return previewButton_; }
  QLineEdit* decimalPlacesBox() const { return decimalPlacesBox_; }
  QLabel* partShownCaption() const { return partShownCaption_; }
  QComboBox* partShownBox() const { return partShownBox_; }
  FontChooser* fontChooser() const { return fonts_; }
  ColourSwatch* foreSwatch() const { return foreSwatch_; }
  ColourSwatch* backSwatch() const { return backSwatch_; }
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
  std::unique_ptr<FieldBinding> binding_;

  QTabWidget* propertyTabs_ = nullptr;
  QComboBox* alignmentBox_ = nullptr;
  QCheckBox* wordWrapBox_ = nullptr;
  QComboBox* sourceBox_ = nullptr;
  QLabel* valueCaption_ = nullptr;
  QLabel* fieldCaption_ = nullptr;
  QPlainTextEdit* valueBox_ = nullptr;
  QComboBox* fieldBox_ = nullptr;
  QPushButton* connectionButton_ = nullptr;
  QPushButton* previewButton_ = nullptr;
  QLabel* decimalPlacesCaption_ = nullptr;
  QLineEdit* decimalPlacesBox_ = nullptr;
  QLabel* partShownCaption_ = nullptr;
  QComboBox* partShownBox_ = nullptr;
  FontChooser* fonts_ = nullptr;
  ColourSwatch* foreSwatch_ = nullptr;
  ColourSwatch* backSwatch_ = nullptr;
  QToolButton* foreColourButton_ = nullptr;
  QToolButton* backColourButton_ = nullptr;
  QLabel* transparentPattern_ = nullptr;
  QCheckBox* transparentBox_ = nullptr;
  QLabel* transparentCaption_ = nullptr;
};

}  // namespace lorvane
