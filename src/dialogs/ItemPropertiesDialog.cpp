/*
 * Builds the controls the barcode and text dialogs share and connects them to their handlers.
 * addPropertyTabs must come before addFontTab, which adds its page to those tabs. bindItemControls
 * must come after every control it connects; it also creates the FieldBinding from their pointers,
 * so editConnection and previewColumn work only once it has run. The Font tab hands a FontChooser
 * getters and setters bound to the item's ItemFont.
 */
#include "dialogs/ItemPropertiesDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <iterator>

#include "dialogs/ColourSwatch.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/FieldBinding.h"
#include "platform/Numbers.h"

namespace lorvane {

ItemPropertiesDialog::ItemPropertiesDialog(const char* moduleName, const char* settingsSection, bool rereadColumns,
                                           QWidget* parent)
    : PropertyDialog(moduleName, parent), settingsSection_(settingsSection), rereadColumns_(rereadColumns) {}

ItemPropertiesDialog::~ItemPropertiesDialog() = default;

void ItemPropertiesDialog::addPropertyTabs(QBoxLayout* outer) {
  propertyTabs_ = named(new QTabWidget(this), "propertyTabs");
  outer->addWidget(propertyTabs_);
}

QWidget* ItemPropertiesDialog::newSourcePage(QGridLayout*& grid) {
  auto* page = new QWidget;
  grid = new QGridLayout(page);
  sourceBox_ = FieldBinding::newSourceList(page);
  grid->addWidget(named(new QLabel("Source : ", page), "sourceLabel"), 0, 0);
  grid->addWidget(sourceBox_, 0, 1, 1, 2);
  valueCaption_ = named(new QLabel("Text Value : ", page), "valueCaption");
  fieldCaption_ = named(new QLabel("Data Source Field : ", page), "fieldCaption");
  grid->addWidget(valueCaption_, 1, 0);
  // Both captions take cell (1, 0); FieldBinding::showFieldControls shows one at a time.
  grid->addWidget(fieldCaption_, 1, 0);
  return page;
}

void ItemPropertiesDialog::addFieldControls(QWidget* page, QGridLayout* grid, int buttonRow) {
  fieldBox_ = named(new QComboBox(page), "fieldBox");
  // The field list takes the same row-1 cells as the dialog's value boxes; showFieldControls hides
  // it for fixed values.
  grid->addWidget(fieldBox_, 1, 1, 1, 2);
  FieldBinding::newFieldButtons(page, connectionButton_, previewButton_);
  grid->addWidget(connectionButton_, buttonRow, 1);
  grid->addWidget(previewButton_, buttonRow, 2);
}

void ItemPropertiesDialog::addFontPage(FontChooser::Options options) {
  // The module name always comes from this dialog, whatever the caller set.
  options.moduleName = moduleName();
  // Read when the fonts are listed: the services come after construction.
  options.screenFonts = [this] {
    // Without a list of the services' own, the system's families are used.
    return services().screenFonts ? services().screenFonts() : QFontDatabase::families();
  };
  options.database = [this]() -> Database& { return openProjectConnection(&services()); };
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  fonts_ = new FontChooser(page, options);
  // Both frames span rows 0 and 1, while the Appearance frame and Refresh Fonts stack in column 2.
  grid->addWidget(fonts_->fontFrame(), 0, 0, 2, 1);
  grid->addWidget(fonts_->sizeFrame(), 0, 1, 2, 1);
  grid->addWidget(newAppearanceFrame(page, [this](FontStyle style) { applyStyle(style); }), 0, 2);
  grid->addWidget(fonts_->reloadFontsButton(), 1, 2);
  // The family names get the room; sizes are short.
  grid->setColumnStretch(0, 1);
  propertyTabs_->addTab(page, "Font");
}

void ItemPropertiesDialog::addFontTab(ItemFont& font, FontChooser::Options options, std::function<void()> show) {
  // The getters and setters keep a reference to font, so it must outlive the font chooser; each
  // setter runs show after writing.
  options.fontType = [&font] { return font.family; };
  options.fontSize = [&font] { return font.points; };
  options.setFontType = [&font, show](const QString& name) {
    font.family = name;
    show();
  };
  options.setFontSize = [&font, show](double size) {
    font.points = size;
    show();
  };
  addFontPage(std::move(options));
}

void ItemPropertiesDialog::showFont(ItemFont font) {
  // font is a copy, so these styles are the ones passed in even though loadFonts writes the
  // searched name and size to the item through the setters; they follow FontStyle's values 0 to 3
  // in this order.
  const bool styles[] = {font.bold, font.italic, font.strikethrough, font.underline};
  fonts_->loadFonts(font.family, formatNumber(font.points), false);
  for (size_t i = 0; i < std::size(styles); ++i) styleBox(static_cast<FontStyle>(i))->setChecked(styles[i]);
}

QGroupBox* ItemPropertiesDialog::newColourFrame(const char* caption, const char* frameName, QWidget* page,
                                                const char* swatchName, ColourSwatch*& swatch, const char* buttonName,
                                                QToolButton*& button) {
  auto* frame = named(new QGroupBox(caption, page), frameName);
  auto* row = new QHBoxLayout(frame);
  swatch = named(new ColourSwatch(frame), swatchName);
  button = named(new QToolButton(frame), buttonName);
  button->setText("...");
  // The swatch takes the row's spare width; the button keeps its own size.
  row->addWidget(swatch, 1);
  row->addWidget(button);
  return frame;
}

void ItemPropertiesDialog::bindItemControls(bool quietWhenHidden) {
  connect(foreColourButton_, &QToolButton::clicked, this, [this] { chooseForeColour(); });
  // Clicking the swatch opens the same colour chooser as its button.
  connect(foreSwatch_, &ColourSwatch::clicked, this, [this] { chooseForeColour(); });
  connect(backColourButton_, &QToolButton::clicked, this, [this] { chooseBackColour(); });
  connect(backSwatch_, &ColourSwatch::clicked, this, [this] { chooseBackColour(); });
  // activated fires only on a user's choice; changes made by code reach these handlers through
  // FieldBinding's callbacks instead.
  connect(sourceBox_, &QComboBox::activated, this, [this] { applySourceChoice(); });
  connect(fieldBox_, &QComboBox::activated, this, [this] { applyFieldChoice(); });
  connect(connectionButton_, &QPushButton::clicked, this, [this] { editConnection(); });
  connect(previewButton_, &QPushButton::clicked, this, [this] { previewColumn(); });
  rememberTabsIn(propertyTabs_, settingsSection_);
  watchEnterKey();
  // Created last: Controls copies each pointer, so every control must already exist.
  binding_ = std::make_unique<FieldBinding>(
      FieldBinding::Controls{this, sourceBox_, fieldBox_, valueCaption_, fieldCaption_, connectionButton_,
                             previewButton_, &services()},
      moduleName(), quietWhenHidden, [this] { applySourceChoice(); },
      [this] { applyFieldChoice(); });
}

// rereadColumns_ goes on to fillFieldBox after an accepted connection dialog.
void ItemPropertiesDialog::editConnection() { binding_->editConnection(rereadColumns_); }

void ItemPropertiesDialog::previewColumn() { binding_->previewColumn(); }

}  // namespace lorvane
