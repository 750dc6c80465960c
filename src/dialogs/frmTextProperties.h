#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <optional>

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
// LoadSettings, shows it through ShowModal and reads Tag(): "1" after OK,
// when it copies the preview copy back onto the item. OK also keeps the
// font and colours as the defaults for the next new text item.
class frmTextProperties : public QDialog {
  Q_OBJECT
  // The designer reads the result by name after the modal display.
  Q_PROPERTY(QString Tag READ Tag)

 public:
  enum Tab { GeneralTab, SourceTab, FontTab, ColorTab };

  explicit frmTextProperties(TextItem& preview, QWidget* parent = nullptr);
  ~frmTextProperties() override;

  const QString& Tag() const { return tag_; }

  // Fills every control from the preview copy.
  Q_INVOKABLE void LoadSettings();

  // Handlers, also run when a value is set from code.
  void chkAppearance_Click(int index);
  void chkWordWrap_Click();
  void cmbAlignment_Click();
  void cmbWhichparttoshow_Click();
  void txtDecimalPlaces_Change();
  void chkUseBGColor_Click();
  void lblCaption_Click(int index);
  void cmdChangeForeColor_Click();
  void cmdChangeBackColor_Click();
  void cmdApply_Click();
  void cmdCancel_Click();
  void tabBarcode_Click();
  // The "Source" tab.
  void cmbSource_Click();
  void cmbFields_Click();
  void txtValue_Change();
  void cmdRefresh_Click();
  void cmdView_Click();

  QTabWidget* tabBarcode() const { return tabBarcode_; }
  QComboBox* cmbAlignment() const { return cmbAlignment_; }
  QCheckBox* chkWordWrap() const { return chkWordWrap_; }
  QComboBox* cmbSource() const { return cmbSource_; }
  QPlainTextEdit* txtValue() const { return txtValue_; }
  QComboBox* cmbFields() const { return cmbFields_; }
  QPushButton* cmdRefresh() const { return cmdRefresh_; }
  QPushButton* cmdView() const { return cmdView_; }
  QLineEdit* txtDecimalPlaces() const { return txtDecimalPlaces_; }
  QLabel* lblWhichparttoshow() const { return lblWhichparttoshow_; }
  QComboBox* cmbWhichparttoshow() const { return cmbWhichparttoshow_; }
  QCheckBox* chkAppearance(int index) const { return chkAppearance_.at(static_cast<size_t>(index)); }
  FontChooser* fontChooser() const { return fonts_; }
  ColourSwatch* shpFore() const { return shpFore_; }
  ColourSwatch* shpBack() const { return shpBack_; }
  QLabel* picTransparent() const { return picTransparent_; }
  QCheckBox* chkUseBGColor() const { return chkUseBGColor_; }
  QLabel* lblTransparent() const { return lblTransparent_; }
  QPushButton* cmdApply() const { return cmdApply_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void Form_Load();
  void Form_KeyDown(int keyCode);
  void showWhichPart(bool shown);

  TextItem& preview_;
  QString tag_;
  std::optional<qint32> rememberedBack_;
  std::unique_ptr<FieldBinding> binding_;

  QTabWidget* tabBarcode_ = nullptr;
  QComboBox* cmbAlignment_ = nullptr;
  QCheckBox* chkWordWrap_ = nullptr;
  QComboBox* cmbSource_ = nullptr;
  QLabel* lblValue_ = nullptr;
  QLabel* lblField_ = nullptr;
  QPlainTextEdit* txtValue_ = nullptr;
  QComboBox* cmbFields_ = nullptr;
  QPushButton* cmdRefresh_ = nullptr;
  QPushButton* cmdView_ = nullptr;
  QLabel* lblDecimalPlaces_ = nullptr;
  QLineEdit* txtDecimalPlaces_ = nullptr;
  QLabel* lblWhichparttoshow_ = nullptr;
  QComboBox* cmbWhichparttoshow_ = nullptr;
  std::array<QCheckBox*, 4> chkAppearance_ = {};
  FontChooser* fonts_ = nullptr;
  ColourSwatch* shpFore_ = nullptr;
  ColourSwatch* shpBack_ = nullptr;
  QToolButton* cmdChangeForeColor_ = nullptr;
  QToolButton* cmdChangeBackColor_ = nullptr;
  QLabel* picTransparent_ = nullptr;
  QCheckBox* chkUseBGColor_ = nullptr;
  QLabel* lblTransparent_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace lorvane
