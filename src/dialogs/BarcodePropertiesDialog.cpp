/*
 * Builds the five-tab barcode properties dialog and keeps an edited copy of one barcode's settings
 * in values_, plus the text to encode in encoded_. Each handler copies its control into values_
 * and pushes values_ and encoded_ to the preview copy through showValues. Once the dialog is
 * visible, the handler also has the preview refresh and validate itself. loadItemSettings fills
 * the controls from the preview without firing list signals and runs the handlers itself, so the
 * tabs, help text and source controls follow the loaded symbology. saveChanges checks the field
 * choice and the value rule, and only then stores the chosen type as the default.
 */
#include "dialogs/BarcodePropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "datasource/engine/FieldLookup.h"
#include "dialogs/ColourSwatch.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/FieldBinding.h"
#include "dialogs/FontChooser.h"
#include "dialogs/PropertyDialogHooks.h"
#include "dialogs/SymbologyCatalog.h"
#include "items/BarcodeItem.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "platform/Twips.h"
#include "web/HelpIcon.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// Passed to the base dialog and to each guarded() call in this file.
const char* const kModule = "BarcodePropertiesDialog";

// The orientations the list offers, in tenths of a degree as the item keeps them.
constexpr BarcodeOrientation kOrientations[] = {BarcodeOrientation::Degrees0, BarcodeOrientation::Degrees90,
                                                BarcodeOrientation::Degrees180, BarcodeOrientation::Degrees270};

// A check box with its caption on the left, as the dialog shows them.
QCheckBox* leftCheck(const char* caption, const char* name, QWidget* parent) {
  auto* c = named(new QCheckBox(caption, parent), name);
  // The right-to-left direction is what places the box after its caption.
  c->setLayoutDirection(Qt::RightToLeft);
  return c;
}

}  // namespace

// values_ and encoded_ start from the preview copy; loadItemSettings takes them again, so edits
// made before that call are discarded.
BarcodePropertiesDialog::BarcodePropertiesDialog(BarcodeItem& preview, QWidget* parent)
    : ItemPropertiesDialog(kModule, "Bar", false, parent),
      preview_(preview),
      values_(preview.values()),
      encoded_(preview.storedText()) {
  // The 7710 x 4155 size is in twips, and ScreenPixels converts it for the screen.
  setUpPropertyDialog(*this, "Barcode Properties", 7710, 4155);
  QFont font("MS Sans Serif");
  font.setPointSizeF(9.75);
  setFont(font);

  auto* outer = new QVBoxLayout(this);
  addPropertyTabs(outer);

  // General
  auto* general = new QWidget;
  auto* generalForm = new QFormLayout(general);
  symbologyBox_ = named(new QComboBox(general), "symbologyBox");
  symbologyHelp_ = named(new HelpIcon(general), "symbologyHelp");
  auto* formatRow = new QHBoxLayout;
  formatRow->addWidget(symbologyBox_, 1);
  formatRow->addWidget(symbologyHelp_);
  generalForm->addRow("Bar Code Type : ", formatRow);
  readableTextBox_ = leftCheck("Show readable text :", "readableTextBox", general);
  readableTextBox_->setToolTip("Show or Hide the Human Readable Part of the Barcode");
  generalForm->addRow(readableTextBox_);
  scalingBox_ = leftCheck("Allow Scaling :", "scalingBox", general);
  generalForm->addRow(scalingBox_);
  alignmentBox_ = named(new QComboBox(general), "alignmentBox");
  alignmentBox_->addItems({"Left", "Center", "Right"});
  alignmentBox_->setToolTip("Alignment of the Barcode, for Vertical Barcodes, select Left Align");
  // Index -1 leaves no alignment chosen until loadItemSettings picks one; applyAlignment ignores
  // -1.
  setListIndex(alignmentBox_, -1);
  generalForm->addRow("Alignment : ", alignmentBox_);
  orientationBox_ = named(new QComboBox(general), "orientationBox");
  orientationBox_->addItems({"0 \u00B0", "90 \u00B0", "180 \u00B0", "270 \u00B0"});
  orientationBox_->setToolTip("Degrees by which the barcode will be orientated");
  setListIndex(orientationBox_, -1);
  generalForm->addRow("Orientation : ", orientationBox_);
  propertyTabs_->addTab(general, "General");

  // Source
  QGridLayout* sourceGrid = nullptr;
  QWidget* source = newSourcePage(sourceGrid);
  valueBox_ = named(new QLineEdit(source), "valueBox");
  valueBox_->setMaxLength(255);
  valueBox_->setToolTip("The Value of the Barcode");
  multilineValueBox_ = named(new QPlainTextEdit(source), "multilineValueBox");
  multilineValueBox_->setToolTip("Fixed Text Value of the 2D Barcode");
  // Both value boxes share the cell at row 1, column 1, and the multi-line box spans two rows;
  // applySourceChoice makes only one of them visible.
  sourceGrid->addWidget(valueBox_, 1, 1, 1, 2);
  sourceGrid->addWidget(multilineValueBox_, 1, 1, 2, 2);
  // Field controls start at row 3, below the two rows the multi-line box takes.
  addFieldControls(source, sourceGrid, 3);
  propertyTabs_->addTab(source, "Source");

  // 2D Barcode
  twoDPage_ = new QWidget;
  auto* twoDForm = new QFormLayout(twoDPage_);
  errorCorrectionBox_ = named(new QComboBox(twoDPage_), "errorCorrectionBox");
  errorCorrectionBox_->setEditable(true);
  // A typed level is never applied, nor added to the list.
  errorCorrectionBox_->setInsertPolicy(QComboBox::NoInsert);
  // Levels 0 to 8, the same range applyErrorCorrection accepts.
  for (int level = 0; level <= 8; ++level) errorCorrectionBox_->addItem(QString::number(level));
  errorCorrectionBox_->setToolTip("Error Correction Level for the 2D Barcode");
  twoDForm->addRow("Error Correction Level : ", errorCorrectionBox_);
  propertyTabs_->addTab(twoDPage_, "2D Barcode");

  // Font
  FontChooser::Options options;
  options.sizeMaxLength = 5;
  options.lowestSize = 7;
  options.lowSizeBecomes = 8;
  options.hideSelectionWhenNoMatch = false;
  // A font change from the chooser only refreshes the preview; the callback given to addFontTab is
  // what pushes values_ to the preview copy.
  options.changed = [this] { refreshWhenVisible(); };
  addFontTab(values_.font, options, [this] { showValues(); });

  // Color
  auto* colourPage = new QWidget;
  auto* colourLayout = new QVBoxLayout(colourPage);
  colourLayout->addWidget(newColourFrame("   Fore Color", "foreColourFrame", colourPage, "foreSwatch", foreSwatch_,
                                         "foreColourButton", foreColourButton_));
  colourLayout->addWidget(newColourFrame("   Back Color", "backColourFrame", colourPage, "backSwatch", backSwatch_,
                                         "backColourButton", backColourButton_));
  propertyTabs_->addTab(colourPage, "Color");

  addButtonRow(outer, EnterKey::WatchedControls);
  // 1305 x 345 twips, the same for OK and Cancel.
  okButton()->setFixedSize(ScreenPixels(1305), ScreenPixels(345));
  cancelButton()->setFixedSize(ScreenPixels(1305), ScreenPixels(345));

  // activated fires only on a user's choice, never on setCurrentIndex, which is why code that sets
  // a list calls the handler itself.
  connect(symbologyBox_, &QComboBox::activated, this, [this] { applySymbology(); });
  // toggled does fire on setChecked when the state changes, so loadItemSettings reaches
  // applyReadableText and applyScaling this way.
  connect(readableTextBox_, &QCheckBox::toggled, this, [this] { applyReadableText(); });
  connect(scalingBox_, &QCheckBox::toggled, this, [this] { applyScaling(); });
  connect(alignmentBox_, &QComboBox::activated, this, [this] { applyAlignment(); });
  connect(orientationBox_, &QComboBox::activated, this, [this] { applyOrientation(); });
  connect(errorCorrectionBox_, &QComboBox::activated, this, [this] { applyErrorCorrection(); });
  // textChanged also fires on setText, so applySourceChoice setting a fixed value runs applyValue,
  // and values_.value and encoded_ take that text.
  connect(valueBox_, &QLineEdit::textChanged, this, [this] { applyValue(); });
  connect(multilineValueBox_, &QPlainTextEdit::textChanged, this, [this] { applyMultilineValue(); });
  bindItemControls(true);
  initialize();
}

BarcodePropertiesDialog::~BarcodePropertiesDialog() = default;

void BarcodePropertiesDialog::initialize() {
  guarded("initialize", kModule, [&] { restoreRememberedTab(ColorTab); });
}

// Follows the symbology: applySymbology shows the tab only for catalog entries that ask for it.
bool BarcodePropertiesDialog::twoDTabShown() const { return propertyTabs_->isTabVisible(TwoDTab); }

void BarcodePropertiesDialog::showValues() { preview_.setValues(values_, encoded_); }

void BarcodePropertiesDialog::showValue(const QString& entered, const QString& encoded) {
  // Only the entered text goes through storedValueOf; the encoded text is kept as given. For a
  // data field, the encoded text is the field's first-row value.
  values_.value = BarcodeItem::storedValueOf(entered);
  encoded_ = encoded;
  showValues();
}

void BarcodePropertiesDialog::refreshWhenVisible() {
  // Before the dialog is shown, for example during loadItemSettings, changes only reach the
  // preview's values without a refresh.
  if (isVisible()) preview_.RefreshAndValidateBarcode();
}

void BarcodePropertiesDialog::loadItemSettings() {
  guarded("loadItemSettings", kModule, [&] {
    values_ = preview_.values();
    encoded_ = preview_.storedText();
    symbologyBox_->clear();
    // The list is rebuilt on each load, with each entry's code as item data; names are only used
    // to look up catalog entries.
    for (const SymbologyEntry& e : sortedSymbologyCatalog()) symbologyBox_->addItem(e.name, QVariant::fromValue(e.code));
    // From the end, so that a code shared by two names finds the later one.
    int answer = 0;
    for (int i = symbologyBox_->count() - 1; i >= 0; --i) {
      if (symbologyBox_->itemData(i).toLongLong() == codeOf(values_.symbology)) {
        answer = i;
        break;
      }
    }
    setListIndex(symbologyBox_, answer);
    // Run by hand because setListIndex blocked activated. It sets the 2D tab, help text,
    // readable-text enabling and the source controls for this symbology.
    applySymbology();

    // If the state does not change, toggled does not fire, and values_ already holds the loaded
    // flag anyway.
    readableTextBox_->setChecked(values_.showText);
    scalingBox_->setChecked(values_.fullScaling);
    setListIndex(alignmentBox_, static_cast<int>(values_.alignment));
    applyAlignment();
    showFont(values_.font);
    foreSwatch_->setColour(values_.foreColor);
    backSwatch_->setColour(values_.backColor);
    // Maps the stored orientation to its list position, e.g. Degrees180 gives 2; a value not in
    // kOrientations gives -1, leaving nothing chosen and values_.orientation as loaded.
    const auto listed = std::find(std::begin(kOrientations), std::end(kOrientations), values_.orientation);
    const int orientation =
        listed == std::end(kOrientations) ? -1 : static_cast<int>(listed - std::begin(kOrientations));
    setListIndex(orientationBox_, orientation);
    if (orientation >= 0) applyOrientation();
    // The stored source type is used directly as the list index, and applySourceChoice casts that
    // index back to ValueSource.
    setListIndex(sourceBox(), values_.sourceType);
    applySourceChoice();
    // Only shows the level; applyErrorCorrection does not run, since values_ already holds it.
    errorCorrectionBox_->setEditText(QString::number(values_.errorCorrection));
  });
}

void BarcodePropertiesDialog::applySymbology() {
  guarded("applySymbology", kModule, [&] {
    const int index = symbologyBox_->currentIndex();
    const QString name = symbologyBox_->itemText(index);
    // entry is null for a name not in the catalog. In that case the 2D tab is hidden, readable
    // text stays enabled and the help text is empty.
    const SymbologyEntry* entry = findSymbology(name);
    propertyTabs_->setTabVisible(TwoDTab, entry && entry->twoDTab);
    helpText_.clear();
    readableTextBox_->setEnabled(true);
    if (entry) {
      helpText_ = entry->help;
      if (!entry->readableText) readableTextBox_->setEnabled(false);
    }
    // Taken from the item's code, not its name, so it matches what saveChanges stores.
    values_.symbology = symbologyOfCode(symbologyBox_->itemData(index).toLongLong());
    showValues();
    refreshWhenVisible();
    symbologyHelp_->setInfo(helpText_);
    // Run again because whether the single-line or multi-line value box shows depends on the
    // symbology.
    applySourceChoice();
  });
}

bool BarcodePropertiesDialog::confirmBarcodeValue() {
  return guarded("confirmBarcodeValue", kModule, true,
                 [&] { return confirmSymbologyRule(symbologyBox_->currentText(), preview_.storedText()); });
}

void BarcodePropertiesDialog::applyReadableText() {
  guarded("applyReadableText", kModule, [&] {
    values_.showText = readableTextBox_->isChecked();
    showValues();
    refreshWhenVisible();
  });
}

void BarcodePropertiesDialog::applyScaling() {
  guarded("applyScaling", kModule, [&] {
    values_.fullScaling = scalingBox_->isChecked();
    showValues();
    refreshWhenVisible();
  });
}

void BarcodePropertiesDialog::applyAlignment() {
  guarded("applyAlignment", kModule, [&] {
    // -1 only while nothing is chosen, as the constructor leaves it.
    if (alignmentBox_->currentIndex() < 0) return;
    values_.alignment = static_cast<BarcodeAlignment>(alignmentBox_->currentIndex());
    showValues();
    refreshWhenVisible();
  });
}

void BarcodePropertiesDialog::applyOrientation() {
  guarded("applyOrientation", kModule, [&] {
    if (orientationBox_->currentIndex() < 0) return;
    // The list position indexes kOrientations, e.g. "90 °" at 1 gives Degrees90.
    values_.orientation = kOrientations[orientationBox_->currentIndex()];
    showValues();
    refreshWhenVisible();
  });
}

void BarcodePropertiesDialog::applyErrorCorrection() {
  guarded("applyErrorCorrection", kModule, [&] {
    // The leading number of the text is rounded, e.g. "3" gives 3. Level 9 or -1 shows the message
    // and leaves values_.errorCorrection as it was.
    const long long level = RoundToLong(leadingNumber(errorCorrectionBox_->currentText()));
    if (level < 0 || level > 8) {
      showMessageBox("Invalid Error Correction Level", MessageButtons::OK, MessageIcon::Information);
      return;
    }
    values_.errorCorrection = static_cast<qint32>(level);
    showValues();
    refreshWhenVisible();
  });
}

void BarcodePropertiesDialog::applyStyle(FontStyle style) {
  guarded("applyStyle", kModule, [&] {
    // fontStyleOf gives the flag inside values_.font for this style, so assigning to it edits
    // values_ directly.
    fontStyleOf(values_.font, style) = styleBox(style)->isChecked();
    showValues();
    refreshWhenVisible();
  });
}

void BarcodePropertiesDialog::chooseColour(ColourSwatch* swatch, bool fore) {
  const qint32 colour = chooseColor(&services(), this, swatch->colour());
  swatch->setColour(colour);
  (fore ? values_.foreColor : values_.backColor) = colour;
  showValues();
  refreshWhenVisible();
}

void BarcodePropertiesDialog::chooseForeColour() {
  guarded("chooseForeColour", kModule, [&] { chooseColour(foreSwatch_, true); });
}

void BarcodePropertiesDialog::chooseBackColour() {
  guarded("chooseBackColour", kModule, [&] { chooseColour(backSwatch_, false); });
}

bool BarcodePropertiesDialog::saveChanges() {
  // Order matters: a missing field or a failed value rule returns before the default type is
  // written, so a rejected dialog leaves the setting untouched.
  if (binding().fieldMissing(propertyTabs_, SourceTab)) return false;
  if (!confirmBarcodeValue()) return false;
  // Stores the symbology's code, not its list position or name.
  writeSetting("Default Barcode", "Type", QString::number(symbologyBox_->currentData().toLongLong()));
  return true;
}

// ---- Source tab ----

void BarcodePropertiesDialog::applySourceChoice() {
  guarded("applySourceChoice", kModule, [&] {
    // Source-list positions map to ValueSource; a position that is neither formatFixed nor
    // DataField only refreshes.
    const auto source = static_cast<ValueSource>(sourceBox()->currentIndex());
    if (source == ValueSource::formatFixed) {
      const QString value = FieldBinding::fixedValue(&services(), values_.value, table::kBarcodeProperties, preview_.Tag());
      // Through textChanged this also runs applyValue, so the fixed value becomes both the entered
      // and the encoded text.
      valueBox_->setText(value);
      // Both sides are compared with CR LF breaks, so the multi-line box is rewritten, and its
      // textChanged fired, only when the text really differs.
      if (crLfLineBreaks(multilineValueBox_->toPlainText()) != crLfLineBreaks(valueBox_->text()))
        multilineValueBox_->setPlainText(valueBox_->text());
      const bool multiline = usesMultilineValue(codeOf(values_.symbology));
      multilineValueBox_->setVisible(multiline);
      valueBox_->setVisible(!multiline);
      binding().showFieldControls(false);
      values_.sourceType = storedValue(ValueSource::formatFixed);
      showValues();
    } else if (source == ValueSource::DataField) {
      binding().fillFieldBox(false, values_.value);
      valueBox_->setVisible(false);
      multilineValueBox_->setVisible(false);
      binding().showFieldControls(true);
      // When settling fails, the source type and the preview stay as they were.
      if (binding().settleFieldSource()) {
        values_.sourceType = storedValue(ValueSource::DataField);
        showValues();
      }
    }
    refreshWhenVisible();
  });
}

void BarcodePropertiesDialog::applyFieldChoice() {
  guarded("applyFieldChoice", kModule, [&] {
    values_.sourceType = storedValue(ValueSource::DataField);
    const QString reference = binding().fieldReference();
    // The reference is kept as the entered value, while the value to encode is looked up from the
    // project's first row for it.
    showValue(reference, lookupFirstRowValue(projectConnection(&services()), reference));
    refreshWhenVisible();
  });
}

void BarcodePropertiesDialog::applyValue() {
  guarded("applyValue", kModule, [&] {
    showValue(valueBox_->text(), valueBox_->text());
    refreshWhenVisible();
  });
}

void BarcodePropertiesDialog::applyMultilineValue() {
  guarded("applyMultilineValue", kModule, [&] {
    QString text = crLfLineBreaks(multilineValueBox_->toPlainText());
    // Counted after LF becomes CR LF, so each line break counts as two characters toward the 255
    // limit.
    if (text.size() > 255) {
      multilineValueBox_->setPlainText(multilineValueBox_->toPlainText().left(255));
      return;
    }
    showValue(text, text);
    refreshWhenVisible();
  });
}


}  // namespace lorvane
