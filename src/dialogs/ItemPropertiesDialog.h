#pragma once

#include <memory>

#include "dialogs/FontChooser.h"
#include "dialogs/PropertyDialog.h"

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace lorvane {

class ColourSwatch;
class FieldBinding;

// What the barcode and text dialogs share around their preview item: the
// tabs (the last one shown is remembered), the data-field side of the
// "Source" tab, the "Font" tab with its "Appearance" frame, and the fore and
// back colour frames.
class ItemPropertiesDialog : public PropertyDialog {
  Q_OBJECT

 public:
  ~ItemPropertiesDialog() override;

  // Handlers, also run when a value is set from code.
  virtual void applyStyle(FontStyle style) = 0;
  virtual void chooseForeColour() = 0;
  virtual void chooseBackColour() = 0;
  // The "Source" tab.
  virtual void applySourceChoice() = 0;
  virtual void applyFieldChoice() = 0;
  void editConnection();
  void previewColumn();

  QTabWidget* propertyTabs() const { return propertyTabs_; }
  QComboBox* sourceBox() const { return sourceBox_; }
  QComboBox* fieldBox() const { return fieldBox_; }
  QLabel* valueCaption() const { return valueCaption_; }
  QLabel* fieldCaption() const { return fieldCaption_; }
  QPushButton* connectionButton() const { return connectionButton_; }
  QPushButton* previewButton() const { return previewButton_; }
  FontChooser* fontChooser() const { return fonts_; }
  ColourSwatch* foreSwatch() const { return foreSwatch_; }
  ColourSwatch* backSwatch() const { return backSwatch_; }

 protected:
  // The tab shown is kept under `settingsSection`. `rereadColumns`:
  // "Connection Settings" reads the columns afresh after the connection
  // dialog was accepted.
  ItemPropertiesDialog(const char* moduleName, const char* settingsSection, bool rereadColumns, QWidget* parent);

  // The tabs, in `outer`.
  void addPropertyTabs(QBoxLayout* outer);
  // The "Source" page: the source list on row 0 of `grid`, the value and field
  // captions on row 1. The dialog adds its value boxes, then addFieldControls.
  QWidget* newSourcePage(QGridLayout*& grid);
  // The field list on row 1 and "Connection Settings" and "Preview" on `buttonRow`.
  void addFieldControls(QWidget* page, QGridLayout* grid, int buttonRow);
  // The "Font" tab: every font name and size chosen goes into `font`, then
  // `show` runs.
  void addFontTab(ItemFont& font, FontChooser::Options options, std::function<void()> show);
  // The font's name, size and styles in the "Font" tab.
  void showFont(ItemFont font);
  // A colour frame with its swatch and "..." button.
  QGroupBox* newColourFrame(const char* caption, const char* frameName, QWidget* page, const char* swatchName,
                            ColourSwatch*& swatch, const char* buttonName, QToolButton*& button);
  // After every control is built: the tab shown is remembered from now on,
  // the source controls work together, the field and colour buttons run
  // their handlers, and Enter on a control that lets the dialog have it
  // presses OK. `quietWhenHidden`: reading
  // the columns while the dialog is still hidden raises no message of its own.
  void bindItemControls(bool quietWhenHidden);

  FieldBinding& binding() { return *binding_; }

  QTabWidget* propertyTabs_ = nullptr;
  ColourSwatch* foreSwatch_ = nullptr;
  ColourSwatch* backSwatch_ = nullptr;
  QToolButton* foreColourButton_ = nullptr;
  QToolButton* backColourButton_ = nullptr;

 private:
  void addFontPage(FontChooser::Options options);

  const char* settingsSection_;
  bool rereadColumns_;
  std::unique_ptr<FieldBinding> binding_;
  QComboBox* sourceBox_ = nullptr;
  QComboBox* fieldBox_ = nullptr;
  QLabel* valueCaption_ = nullptr;
  QLabel* fieldCaption_ = nullptr;
  QPushButton* connectionButton_ = nullptr;
  QPushButton* previewButton_ = nullptr;
  FontChooser* fonts_ = nullptr;
};

}  // namespace lorvane
