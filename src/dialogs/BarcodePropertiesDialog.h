#pragma once

#include <QString>

#include "dialogs/ItemPropertiesDialog.h"
#include "items/ItemSettingsLoader.h"
#include "store/DesignValues.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace lorvane {

class BarcodeItem;
class HelpIcon;

// "Barcode Properties": edits a copy of one barcode item's values, which the
// designer's hidden preview copy takes and shows after each change. The
// designer copies the item into the preview copy, constructs this dialog,
// calls loadItemSettings (which takes the values from the preview copy),
// shows it through runModal and, when the result is QDialog::Accepted (OK),
// copies the preview copy, which holds the edited values, back onto the
// item. Cancel and Esc only close the dialog.
class BarcodePropertiesDialog : public ItemPropertiesDialog, public ItemSettingsLoader {
  Q_OBJECT

 public:
  enum Tab { GeneralTab, SourceTab, TwoDTab, FontTab, ColorTab };

  explicit BarcodePropertiesDialog(BarcodeItem& preview, QWidget* parent = nullptr);
  ~BarcodePropertiesDialog() override;

  // Takes the preview copy's values and fills every control from them.
  void loadItemSettings() override;
  // The values as edited so far.
  const BarcodeValues& values() const { return values_; }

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
  // The preview copy takes the edited values.
  void showValues();
  // A new value as entered, and the value to encode for it.
  void showValue(const QString& entered, const QString& encoded);
  void refreshWhenVisible();
  void chooseColour(ColourSwatch* swatch, bool fore);

  BarcodeItem& preview_;
  BarcodeValues values_;
  QString encoded_;  // the value to encode, as the preview copy shows it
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
