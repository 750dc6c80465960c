#pragma once

#include <QString>

#include "dialogs/ItemPropertiesDialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace lorvane {

class BarcodeItem;
class HelpIcon;

// "Barcode Properties": edits every setting of one barcode item on the
// designer's hidden preview copy, which shows each change live. The designer
// copies the item into the preview copy, constructs this dialog, calls
// loadItemSettings, shows it through runModal and, when the result is
// QDialog::Accepted (OK), copies the preview copy back onto the item. Cancel
// and Esc only close the dialog.
class BarcodePropertiesDialog : public ItemPropertiesDialog {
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
  void applyStyle(FontStyle style) override;
  void chooseForeColour() override;
  void chooseBackColour() override;
  // The "Source" tab.
  void applySourceChoice() override;
  void applyFieldChoice() override;
  void applyValue();
  void applyMultilineValue();

  QComboBox* symbologyBox() const { return symbologyBox_; }
  HelpIcon* symbologyHelp() const { return symbologyHelp_; }
  const QString& helpText() const { return helpText_; }
  QCheckBox* readableTextBox() const { return readableTextBox_; }
  QCheckBox* scalingBox() const { return scalingBox_; }
  QComboBox* alignmentBox() const { return alignmentBox_; }
  QComboBox* orientationBox() const { return orientationBox_; }
  QComboBox* errorCorrectionBox() const { return errorCorrectionBox_; }
  QLineEdit* valueBox() const { return valueBox_; }
  QPlainTextEdit* multilineValueBox() const { return multilineValueBox_; }
  bool twoDTabShown() const;

 protected:
  bool saveChanges() override;

 private:
  void initialize();
  void refreshWhenVisible();
  void chooseColour(ColourSwatch* swatch, bool fore);

  BarcodeItem& preview_;
  QString helpText_;

  QWidget* twoDPage_ = nullptr;
  QComboBox* symbologyBox_ = nullptr;
  HelpIcon* symbologyHelp_ = nullptr;
  QCheckBox* readableTextBox_ = nullptr;
  QCheckBox* scalingBox_ = nullptr;
  QComboBox* alignmentBox_ = nullptr;
  QComboBox* orientationBox_ = nullptr;
  QComboBox* errorCorrectionBox_ = nullptr;
  QLineEdit* valueBox_ = nullptr;
  QPlainTextEdit* multilineValueBox_ = nullptr;
};

}  // namespace lorvane
