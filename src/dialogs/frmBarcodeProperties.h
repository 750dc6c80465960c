#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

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
// LoadSettings, shows it through ShowModal and reads Tag(): "1" after OK,
// when it copies the preview copy back onto the item. Cancel and Esc only
// hide the dialog.
class frmBarcodeProperties : public QDialog {
  Q_OBJECT
  // The designer reads the result by name after the modal display.
  Q_PROPERTY(QString Tag READ Tag)

 public:
  enum Tab { GeneralTab, SourceTab, TwoDTab, FontTab, ColorTab };

  explicit frmBarcodeProperties(BarcodeItem& preview, QWidget* parent = nullptr);
  ~frmBarcodeProperties() override;

  const QString& Tag() const { return tag_; }

  // Fills every control from the preview copy.
  Q_INVOKABLE void LoadSettings();

  // Handlers, also run when a value is set from code.
  void cmbFormat_Click();
  bool ValidateBarcode();
  void chkShowText_Click();
  void chkAllowScalling_Click();
  void cmbAlignment_Click();
  void cmbOrientation_Click();
  void cmbECLevel_Click();
  void chkAppearance_Click(int index);
  void cmdChangeForeColor_Click();
  void cmdChangeBackColor_Click();
  void cmdApply_Click();
  void cmdCancel_Click();
  void tabBarcode_Click();
  // The "Source" tab.
  void cmbSource_Click();
  void cmbFields_Click();
  void txtValue_Change();
  void txtMultiline_Change();
  void cmdRefresh_Click();
  void cmdView_Click();

  QTabWidget* tabBarcode() const { return tabBarcode_; }
  QComboBox* cmbFormat() const { return cmbFormat_; }
  HelpIcon* UCHelp1() const { return UCHelp1_; }
  const QString& helpText() const { return helpText_; }
  QCheckBox* chkShowText() const { return chkShowText_; }
  QCheckBox* chkAllowScalling() const { return chkAllowScalling_; }
  QComboBox* cmbAlignment() const { return cmbAlignment_; }
  QComboBox* cmbOrientation() const { return cmbOrientation_; }
  QComboBox* cmbECLevel() const { return cmbECLevel_; }
  QCheckBox* chkAppearance(int index) const { return chkAppearance_.at(static_cast<size_t>(index)); }
  FontChooser* fontChooser() const { return fonts_; }
  ColourSwatch* shpFore() const { return shpFore_; }
  ColourSwatch* shpBack() const { return shpBack_; }
  QComboBox* cmbSource() const { return cmbSource_; }
  QLineEdit* txtValue() const { return txtValue_; }
  QPlainTextEdit* txtMultiline() const { return txtMultiline_; }
  QComboBox* cmbFields() const { return cmbFields_; }
  QPushButton* cmdRefresh() const { return cmdRefresh_; }
  QPushButton* cmdView() const { return cmdView_; }
  QLabel* lblValue() const { return lblValue_; }
  QLabel* lblField() const { return lblField_; }
  QPushButton* cmdApply() const { return cmdApply_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  bool twoDTabShown() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void Form_Load();
  void Form_KeyDown(int keyCode);
  void refreshWhenVisible();
  void chooseColour(ColourSwatch* swatch, bool fore);

  BarcodeItem& preview_;
  QString tag_;
  QString helpText_;
  std::unique_ptr<FieldBinding> binding_;

  QTabWidget* tabBarcode_ = nullptr;
  QWidget* twoDPage_ = nullptr;
  QComboBox* cmbFormat_ = nullptr;
  HelpIcon* UCHelp1_ = nullptr;
  QCheckBox* chkShowText_ = nullptr;
  QCheckBox* chkAllowScalling_ = nullptr;
  QComboBox* cmbAlignment_ = nullptr;
  QComboBox* cmbOrientation_ = nullptr;
  QComboBox* cmbECLevel_ = nullptr;
  std::array<QCheckBox*, 4> chkAppearance_ = {};
  FontChooser* fonts_ = nullptr;
  ColourSwatch* shpFore_ = nullptr;
  ColourSwatch* shpBack_ = nullptr;
  QToolButton* cmdChangeForeColor_ = nullptr;
  QToolButton* cmdChangeBackColor_ = nullptr;
  QComboBox* cmbSource_ = nullptr;
  QLineEdit* txtValue_ = nullptr;
  QPlainTextEdit* txtMultiline_ = nullptr;
  QComboBox* cmbFields_ = nullptr;
  QPushButton* cmdRefresh_ = nullptr;
  QPushButton* cmdView_ = nullptr;
  QLabel* lblValue_ = nullptr;
  QLabel* lblField_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace lorvane
