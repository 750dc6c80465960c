#pragma once

#include <QString>
#include <memory>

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
class BarcodeItem;
class HelpIcon;

// "Barcode Properties": edits every setting of one barcode item on the
// designer's hidden preview copy, which shows each change live. The designer
// copies the item into the preview copy, constructs this dialog, calls
// loadItemSettings, shows it through ShowModal and, when the result is
// QDialog::Accepted (OK), copies the preview copy back onto the item. Cancel
// and Esc only close the dialog.
class BarcodePropertiesDialog : public PropertyDialog {
  Q_OBJECT

 public:
  enum Tab { GeneralTab, SourceTab, TwoDTab, FontTab, ColorTab };

  explicit BarcodePropertiesDialog(BarcodeItem& preview, QWidget* parent = nullptr);
  ~BarcodePropertiesDialog() override;

  // Fills every control from the preview copy.
  Q_INVOKABLE void loadItemSettings();

  // Handlers, also run when a value is set from code.
  void applySymbology();
  bool confirmBarcodeValue();
  void applyReadableText();
  void applyScaling();
  void applyAlignment();
  void applyOrientation();
  void applyErrorCorrection();
  void applyStyle(FontStyle style);
  void chooseForeColour();
  void chooseBackColour();
  // The "Source" tab.
  void applySourceChoice();
  void applyFieldChoice();
  void applyValue();
  void applyMultilineValue();
  void editConnection();
  void previewColumn();

  QTabWidget* propertyTabs() const { return propertyTabs_; }
  QComboBox* symbologyBox() const { return symbologyBox_; }
  HelpIcon* symbologyHelp() const { return symbologyHelp_; }
  const QString& helpText() const { return helpText_; }
  QCheckBox* readableTextBox() const { return readableTextBox_; }
  QCheckBox* scalingBox() const { return scalingBox_; }
  QComboBox* alignmentBox() const { return alignmentBox_; }
  QComboBox* orientationBox() const { return orientationBox_; }
  QComboBox* errorCorrectionBox() const { return errorCorrectionBox_; }
  FontChooser* fontChooser() const { return fonts_; }
  ColourSwatch* foreSwatch() const { return foreSwatch_; }
  ColourSwatch* backSwatch() const { return backSwatch_; }
  QComboBox* sourceBox() const { return sourceBox_; }
  QLineEdit* valueBox() const { return valueBox_; }
  QPlainTextEdit* multilineValueBox() const { return multilineValueBox_; }
  QComboBox* fieldBox() const { return fieldBox_; }
  QPushButton* connectionButton() const { return connectionButton_; }
  QPushButton* previewButton() const { return previewButton_; }
  QLabel* valueCaption() const { return valueCaption_; }
  QLabel* fieldCaption() const { return fieldCaption_; }
  bool twoDTabShown() const;

 protected:
  bool saveChanges() override;

 private:
  void initialize();
  void refreshWhenVisible();
  void chooseColour(ColourSwatch* swatch, bool fore);

  BarcodeItem& preview_;
  QString helpText_;
  std::unique_ptr<FieldBinding> binding_;

  QTabWidget* propertyTabs_ = nullptr;
  QWidget* twoDPage_ = nullptr;
  QComboBox* symbologyBox_ = nullptr;
  HelpIcon* symbologyHelp_ = nullptr;
  QCheckBox* readableTextBox_ = nullptr;
  QCheckBox* scalingBox_ = nullptr;
  QComboBox* alignmentBox_ = nullptr;
  QComboBox* orientationBox_ = nullptr;
  QComboBox* errorCorrectionBox_ = nullptr;
  FontChooser* fonts_ = nullptr;
  ColourSwatch* foreSwatch_ = nullptr;
  ColourSwatch* backSwatch_ = nullptr;
  QToolButton* foreColourButton_ = nullptr;
  QToolButton* backColourButton_ = nullptr;
  QComboBox* sourceBox_ = nullptr;
  QLineEdit* valueBox_ = nullptr;
  QPlainTextEdit* multilineValueBox_ = nullptr;
  QComboBox* fieldBox_ = nullptr;
  QPushButton* connectionButton_ = nullptr;
  QPushButton* previewButton_ = nullptr;
  QLabel* valueCaption_ = nullptr;
  QLabel* fieldCaption_ = nullptr;
};

}  // namespace lorvane
