/*
 * Builds the text item dialog with General, Source, Font and Color tabs and keeps a working copy
 * of the item's values in values_, pushing it with shownText_ to the preview copy through
 * showValues after each edit. Each control's signal runs an apply handler that writes one field of
 * values_. loadItemSettings refills the controls from the preview and calls the handlers that
 * setting a list index does not trigger. The Source tab switches between a fixed multi-line value
 * and a data field whose first row becomes the shown text. saveChanges keeps the font and colours
 * as defaults for new text items.
 */
#include "dialogs/TextPropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "datasource/engine/FieldLookup.h"
#include "dialogs/ColourSwatch.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/FieldBinding.h"
#include "dialogs/FontChooser.h"
#include "dialogs/PropertyDialogHooks.h"
#include "items/TextItem.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

const char* const kModule = "TextPropertiesDialog";

// The back colour a transparent text item keeps.
constexpr qint32 kNoBackColour = -1;

// Settings store flags as the words "True" and "False" rather than as numbers.
QString trueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

TextPropertiesDialog::TextPropertiesDialog(TextItem& preview, QWidget* parent)
    : ItemPropertiesDialog(kModule, "Text", true, parent),
      preview_(preview),
      values_(preview.values()),
      shownText_(preview.resolvedText()) {
  setUpPropertyDialog(*this, "Text Properties", 7890, 4125);

  auto* outer = new QVBoxLayout(this);
  addPropertyTabs(outer);

  // General
  auto* general = new QWidget;
  auto* generalForm = new QFormLayout(general);
  alignmentBox_ = named(new QComboBox(general), "alignmentBox");
  alignmentBox_->addItems({"Left", "Right", "Center"});
  alignmentBox_->setToolTip("Alignment of Text");
  // Index -1 leaves the list without a selection until loadItemSettings sets one, and
  // applyAlignment ignores a negative index.
  setListIndex(alignmentBox_, -1);
  generalForm->addRow(named(new QLabel("Alignment : ", general), "alignmentLabel"), alignmentBox_);
  wordWrapBox_ = named(new QCheckBox(general), "wordWrapBox");
  generalForm->addRow(named(new QLabel("Word wrap text : ", general), "wordWrapLabel"), wordWrapBox_);
  propertyTabs_->addTab(general, "General");

  // Source
  QGridLayout* sourceGrid = nullptr;
  QWidget* source = newSourcePage(sourceGrid);
  valueBox_ = named(new QPlainTextEdit(source), "valueBox");
  valueBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
  valueBox_->setToolTip("Fixed Text Value to Display");
  // The value box spans rows 1 to 3 of columns 1 and 2. applySourceChoice shows it only for a
  // fixed value.
  sourceGrid->addWidget(valueBox_, 1, 1, 3, 2);
  addFieldControls(source, sourceGrid, 2);
  decimalPlacesCaption_ = named(new QLabel("Decimal places : ", source), "decimalPlacesCaption");
  decimalPlacesBox_ = named(new QLineEdit(source), "decimalPlacesBox");
  // Two characters allow at most a two-digit count of decimal places, such as "12".
  decimalPlacesBox_->setMaxLength(2);
  decimalPlacesBox_->setAlignment(Qt::AlignRight);
  sourceGrid->addWidget(decimalPlacesCaption_, 3, 0);
  sourceGrid->addWidget(decimalPlacesBox_, 3, 1);
  partShownCaption_ = named(new QLabel("Which part to show : ", source), "partShownCaption");
  partShownBox_ = named(new QComboBox(source), "partShownBox");
  // The list position is stored as values_.partShown, from 0 for "- all -" to 3 for "Only
  // integer".
  partShownBox_->addItems(
      {"- all -", "Only decimal places and point", "Only decimal places", "Only integer"});
  setListIndex(partShownBox_, -1);
  sourceGrid->addWidget(partShownCaption_, 4, 0);
  sourceGrid->addWidget(partShownBox_, 4, 1, 1, 2);
  propertyTabs_->addTab(source, "Source");

  // Font
  FontChooser::Options options;
  options.sizeMaxLength = 23;
  options.lowestSize = 1;
  options.lowSizeBecomes = 1;
  options.hideSelectionWhenNoMatch = true;
  // The font tab edits values_.font in place, and the callback redraws the preview after each
  // change.
  addFontTab(values_.font, options, [this] { showValues(); });

  // Color
  auto* colourPage = new QWidget;
  auto* colourLayout = new QVBoxLayout(colourPage);
  colourLayout->addWidget(newColourFrame("   Fore Color", "foreColourFrame", colourPage, "foreSwatch", foreSwatch_,
                                         "foreColourButton", foreColourButton_));
  auto* backFrame = named(new QGroupBox("   Back Color", colourPage), "backColourFrame");
  auto* backRow = new QHBoxLayout(backFrame);
  auto* backStack = new QWidget(backFrame);
  auto* stack = new QStackedLayout(backStack);
  // StackAll keeps both layers visible in the same place, so the raised "Transparent" pattern
  // covers the swatch while transparency is on.
  stack->setStackingMode(QStackedLayout::StackAll);
  backSwatch_ = named(new ColourSwatch(backStack), "backSwatch");
  backSwatch_->setColour(WindowBackgroundColour());
  transparentPattern_ = named(new QLabel("Transparent", backStack), "transparentPattern");
  transparentPattern_->setAlignment(Qt::AlignCenter);
  transparentPattern_->setStyleSheet(
      "color: black; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #ffffff, stop:1 #d0d0d0);");
  transparentPattern_->hide();
  stack->addWidget(transparentPattern_);
  stack->addWidget(backSwatch_);
  backColourButton_ = named(new QToolButton(backFrame), "backColourButton");
  backColourButton_->setText("...");
  backRow->addWidget(backStack, 1);
  backRow->addWidget(backColourButton_);
  colourLayout->addWidget(backFrame);
  auto* transparentRow = new QHBoxLayout;
  transparentBox_ = named(new QCheckBox(colourPage), "transparentBox");
  transparentCaption_ = named(new QLabel("Transparent", colourPage), "transparentCaption");
  // The dialog's eventFilter turns a click on the caption into a toggle of the box, and a click on
  // the pattern into the back colour chooser.
  transparentCaption_->installEventFilter(this);
  transparentPattern_->installEventFilter(this);
  transparentRow->addWidget(transparentBox_);
  transparentRow->addWidget(transparentCaption_, 1);
  colourLayout->addLayout(transparentRow);
  propertyTabs_->addTab(colourPage, "Color");

  addButtonRow(outer, EnterKey::WatchedControls);

  // activated fires only on a user's choice, so code that sets an index must call the handler
  // itself; toggled and textChanged also fire when code sets the control.
  connect(alignmentBox_, &QComboBox::activated, this, [this] { applyAlignment(); });
  connect(wordWrapBox_, &QCheckBox::toggled, this, [this] { applyWordWrap(); });
  connect(partShownBox_, &QComboBox::activated, this, [this] { applyPartShown(); });
  connect(decimalPlacesBox_, &QLineEdit::textChanged, this, [this] { applyDecimalPlaces(); });
  connect(transparentBox_, &QCheckBox::toggled, this, [this] { applyTransparency(); });
  connect(valueBox_, &QPlainTextEdit::textChanged, this, [this] { applyValue(); });
  // Every control must exist before initialize and the bindings run.
  bindItemControls(false);
  initialize();
}

TextPropertiesDialog::~TextPropertiesDialog() = default;

void TextPropertiesDialog::initialize() {
  guarded("initialize", kModule, [&] {
    // Forgets any colour kept from an earlier showing, so unticking "Transparent" falls back to
    // the swatch.
    rememberedBack_.reset();
    restoreRememberedTab(ColorTab);
  });
}

// The preview copy redraws from these values. For a data field shownText_ is the looked-up sample
// rather than the field reference.
void TextPropertiesDialog::showValues() { preview_.setValues(values_, shownText_); }

void TextPropertiesDialog::loadItemSettings() {
  guarded("loadItemSettings", kModule, [&] {
    // The working copy is replaced first, because the control setters below fire handlers that
    // write into values_.
    values_ = preview_.values();
    shownText_ = preview_.resolvedText();
    decimalPlacesBox_->setText(values_.decimalPlaces);
    // A stored 1 ticks the box; any other number leaves it clear.
    wordWrapBox_->setChecked(values_.wordWrap == 1);
    setListIndex(partShownBox_, values_.partShown);
    // Called directly because setting an index does not emit activated.
    applyPartShown();
    setListIndex(alignmentBox_, static_cast<int>(values_.alignment));
    applyAlignment();
    showFont(values_.font);
    foreSwatch_->setColour(values_.foreColor);
    // -1 means transparent. In that case the swatch keeps its colour and applyTransparency
    // remembers it, so unticking later brings that colour back.
    if (values_.backColor == kNoBackColour) {
      transparentBox_->setChecked(true);
    } else {
      // The swatch is set before the box is unticked, because applyTransparency reads the back
      // colour from the swatch.
      backSwatch_->setColour(values_.backColor);
      transparentBox_->setChecked(false);
    }
    // Called directly because toggled fires only when the tick state changes, and the pattern must
    // match the loaded state either way.
    applyTransparency();
    setListIndex(sourceBox(), values_.sourceType);
    // Runs last, so the source controls appear with decimal places and part-shown already loaded.
    applySourceChoice();
  });
}

void TextPropertiesDialog::applyStyle(FontStyle style) {
  guarded("applyStyle", kModule, [&] {
    fontStyleOf(values_.font, style) = styleBox(style)->isChecked();
    showValues();
  });
}

void TextPropertiesDialog::applyWordWrap() {
  guarded("applyWordWrap", kModule, [&] {
    values_.wordWrap = wordWrapBox_->isChecked() ? 1 : 0;
    showValues();
  });
}

void TextPropertiesDialog::applyAlignment() {
  guarded("applyAlignment", kModule, [&] {
    // No selection gives index -1, which leaves the stored alignment as it is.
    if (alignmentBox_->currentIndex() < 0) return;
    values_.alignment = static_cast<TextAlignment>(alignmentBox_->currentIndex());
    showValues();
  });
}

void TextPropertiesDialog::applyPartShown() {
  guarded("applyPartShown", kModule, [&] {
    if (partShownBox_->currentIndex() < 0) return;
    values_.partShown = static_cast<qint16>(partShownBox_->currentIndex());
    showValues();
  });
}

void TextPropertiesDialog::showWhichPart(bool shown) {
  partShownCaption_->setVisible(shown);
  partShownBox_->setVisible(shown);
}

void TextPropertiesDialog::applyDecimalPlaces() {
  guarded("applyDecimalPlaces", kModule, [&] {
    const QString text = decimalPlacesBox_->text();
    // A non-numeric entry stores an empty count. For example "2" is stored and shows the part
    // list, "0" is stored but hides it, and "x" stores "" and hides it.
    const bool number = IsNumericText(text);
    values_.decimalPlaces = number ? text : QString();
    showValues();
    showWhichPart(number && leadingNumber(text) > 0);
  });
}

void TextPropertiesDialog::applyTransparency() {
  guarded("applyTransparency", kModule, [&] {
    if (transparentBox_->isChecked()) {
      // The swatch colour is kept so that unticking restores it, even though values_ now holds -1.
      rememberedBack_ = backSwatch_->colour();
      values_.backColor = kNoBackColour;
      showValues();
      transparentPattern_->show();
      transparentPattern_->raise();
    } else {
      // Only a remembered colour is put back; otherwise the swatch keeps whatever it shows.
      if (rememberedBack_) backSwatch_->setColour(*rememberedBack_);
      values_.backColor = backSwatch_->colour();
      showValues();
      transparentPattern_->hide();
    }
  });
}

void TextPropertiesDialog::transparentCaptionClicked() { transparentBox_->setChecked(!transparentBox_->isChecked()); }

void TextPropertiesDialog::chooseForeColour() {
  guarded("chooseForeColour", kModule, [&] {
    // The current swatch colour is passed in as the starting choice, and the result goes to
    // swatch, values_ and preview alike.
    const qint32 colour = chooseColor(&services(), this, foreSwatch_->colour());
    foreSwatch_->setColour(colour);
    values_.foreColor = colour;
    showValues();
  });
}

void TextPropertiesDialog::chooseBackColour() {
  guarded("chooseBackColour", kModule, [&] {
    const qint32 colour = chooseColor(&services(), this, backSwatch_->colour());
    backSwatch_->setColour(colour);
    // Remembering the chosen colour makes the unticking below restore this colour rather than an
    // older one.
    rememberedBack_ = colour;
    values_.backColor = colour;
    showValues();
    // Choosing a colour ends transparency. If the box was ticked, toggled runs applyTransparency,
    // which writes the same colour again and hides the pattern.
    transparentBox_->setChecked(false);
  });
}

bool TextPropertiesDialog::saveChanges() {
  // A field source without a field keeps the dialog open on the Source tab and saves nothing.
  if (binding().fieldMissing(propertyTabs_, SourceTab)) return false;
  const ItemFont& font = values_.font;
  writeSetting("Default Text", "FontType", font.family);
  writeSetting("Default Text", "FontSize", formatNumber(font.points));
  writeSetting("Default Text", "FontItalics", trueFalse(font.italic));
  writeSetting("Default Text", "FontBold", trueFalse(font.bold));
  writeSetting("Default Text", "FontStrikethrough", trueFalse(font.strikethrough));
  writeSetting("Default Text", "FontUnderline", trueFalse(font.underline));
  writeSetting("Default Text", "FontForeColor", QString::number(values_.foreColor));
  // A transparent item saves -1 here, so new text items start transparent too.
  writeSetting("Default Text", "FontBackColor", QString::number(values_.backColor));
  return true;
}

bool TextPropertiesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == transparentCaption_) transparentCaptionClicked();
    // A click on the "Transparent" pattern opens the back colour chooser, which also clears
    // transparency.
    if (watched == transparentPattern_) chooseBackColour();
  }
  // The decimal-places box selects its whole text when entered or clicked.
  if (watched == decimalPlacesBox_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease))
    decimalPlacesBox_->selectAll();
  // The event is always passed on, so the watched controls still handle their own clicks.
  return PropertyDialog::eventFilter(watched, event);
}

// ---- Source tab ----

void TextPropertiesDialog::applySourceChoice() {
  guarded("applySourceChoice", kModule, [&] {
    const auto source = static_cast<ValueSource>(sourceBox()->currentIndex());
    if (source == ValueSource::formatFixed) {
      // The fixed value is rebuilt from values_.value for this item's tag.
      const QString value = FieldBinding::fixedValue(&services(), values_.value, table::kTextProperties, preview_.Tag());
      // Both sides are compared with CR LF breaks, so the box is only rewritten when the text
      // really differs. A rewrite fires textChanged, and applyValue then overwrites values_.value
      // and shownText_.
      if (crLfLineBreaks(valueBox_->toPlainText()) != crLfLineBreaks(value)) valueBox_->setPlainText(value);
      valueBox_->setVisible(true);
      binding().showFieldControls(false);
      decimalPlacesCaption_->setVisible(false);
      decimalPlacesBox_->setVisible(false);
      showWhichPart(false);
      values_.sourceType = storedValue(ValueSource::formatFixed);
      showValues();
    } else if (source == ValueSource::DataField) {
      binding().fillFieldBox(false, values_.value);
      valueBox_->setVisible(false);
      binding().showFieldControls(true);
      decimalPlacesCaption_->setVisible(true);
      decimalPlacesBox_->setVisible(true);
      // The part list reappears only if the decimal-places box already holds a count above zero.
      showWhichPart(leadingNumber(decimalPlacesBox_->text()) > 0);
      // The source type changes only when the binding settles on a field; otherwise the previous
      // type stays in values_.
      if (binding().settleFieldSource()) {
        values_.sourceType = storedValue(ValueSource::DataField);
        showValues();
      }
    }
  });
}

void TextPropertiesDialog::applyFieldChoice() {
  guarded("applyFieldChoice", kModule, [&] {
    values_.sourceType = storedValue(ValueSource::DataField);
    const QString reference = binding().fieldReference();
    values_.value = reference;
    // The preview shows the field's value from the first row of the project's data instead of the
    // reference itself.
    shownText_ = lookupFirstRowValue(projectConnection(&services()), reference);
    showValues();
  });
}

void TextPropertiesDialog::applyValue() {
  guarded("applyValue", kModule, [&] {
    // Setting the shortened text fires textChanged again, so this handler runs once more with at
    // most 255 characters and stores them.
    if (valueBox_->toPlainText().size() > 255) {
      // The box takes at most 255 characters; the shortened text comes back here.
      valueBox_->setPlainText(valueBox_->toPlainText().left(255));
      return;
    }
    // The stored value and the shown text both use CR LF line breaks, whatever the box holds.
    const QString text = crLfLineBreaks(valueBox_->toPlainText());
    values_.value = text;
    shownText_ = text;
    showValues();
  });
}


}  // namespace lorvane
