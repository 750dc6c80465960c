/*
 * Builds the barcode dialog and writes every edit straight onto the preview barcode item,
 * redrawing it only while the dialog is visible. LoadSettings fills the type list from the sorted
 * symbology catalogue and sets each control from the preview, calling the handlers so that
 * dependent state follows. The type decides whether the 2D tab shows, whether readable text can be
 * ticked, and whether a fixed value uses the single-line or the multi-line box. FieldBinding owns
 * the choice between a fixed value and a data field. OK checks the field and the symbology rule,
 * keeps the type as the default, sets tag_ to "1" and hides; Cancel only hides.
 */
#include "dialogs/frmBarcodeProperties.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "datasource/FieldLookup.h"
#include "dialogs/ColourSwatch.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/FieldBinding.h"
#include "dialogs/FontChooser.h"
#include "dialogs/PropertyDialogHooks.h"
#include "dialogs/SymbologyCatalog.h"
#include "items/BarcodeItem.h"
#include "platform/Numbers.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "web/HelpIcon.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

const char* const kModule = "frmBarcodeProperties";

// A check box with its caption on the left, as the dialog shows them.
QCheckBox* leftCheck(const char* caption, const char* name, QWidget* parent) {
  auto* c = Named(new QCheckBox(caption, parent), name);
  // Right-to-left layout puts the caption before the box, so the caption reads as a form label.
  c->setLayoutDirection(Qt::RightToLeft);
  return c;
}

}  // namespace

frmBarcodeProperties::frmBarcodeProperties(BarcodeItem& preview, QWidget* parent)
    : QDialog(parent), preview_(preview) {
  setObjectName(kModule);
  SetUpPropertyDialog(*this, "Barcode Properties", 7710, 4155);
  QFont font("MS Sans Serif");
  font.setPointSizeF(9.75);
  // Child controls inherit this font, so the whole dialog uses one face and size.
  setFont(font);

  auto* outer = new QVBoxLayout(this);
  // Tabs are added in order General 0, Source 1, 2D Barcode 2, Font 3 and Color 4, which is the
  // range Form_Load clamps the remembered tab to.
  tabBarcode_ = Named(new QTabWidget(this), "tabBarcode");
  outer->addWidget(tabBarcode_);

  // General
  auto* general = new QWidget;
  auto* generalForm = new QFormLayout(general);
  cmbFormat_ = Named(new QComboBox(general), "cmbFormat");
  UCHelp1_ = Named(new HelpIcon(general), "UCHelp1");
  auto* formatRow = new QHBoxLayout;
  formatRow->addWidget(cmbFormat_, 1);
  formatRow->addWidget(UCHelp1_);
  generalForm->addRow("Bar Code Type : ", formatRow);
  chkShowText_ = leftCheck("Show readable text :", "chkShowText", general);
  chkShowText_->setToolTip("Show or Hide the Human Readable Part of the Barcode");
  generalForm->addRow(chkShowText_);
  chkAllowScalling_ = leftCheck("Allow Scaling :", "chkAllowScalling", general);
  generalForm->addRow(chkAllowScalling_);
  cmbAlignment_ = Named(new QComboBox(general), "cmbAlignment");
  cmbAlignment_->addItems({"Left", "Center", "Right"});
  cmbAlignment_->setToolTip("Alignment of the Barcode, for Vertical Barcodes, select Left Align");
  SetListIndex(cmbAlignment_, -1);
  generalForm->addRow("Alignment : ", cmbAlignment_);
  cmbOrientation_ = Named(new QComboBox(general), "cmbOrientation");
  cmbOrientation_->addItems({"0 \u00B0", "90 \u00B0", "180 \u00B0", "270 \u00B0"});
  cmbOrientation_->setToolTip("Degrees by which the barcode will be orientated");
  SetListIndex(cmbOrientation_, -1);
  generalForm->addRow("Orientation : ", cmbOrientation_);
  tabBarcode_->addTab(general, "General");

  // Source
  auto* source = new QWidget;
  auto* sourceGrid = new QGridLayout(source);
  // In this list index 0 means a fixed value and 1 means a data field, as cmbSource_Click reads
  // it.
  cmbSource_ = FieldBinding::NewSourceList(source);
  sourceGrid->addWidget(new QLabel("Source : ", source), 0, 0);
  sourceGrid->addWidget(cmbSource_, 0, 1, 1, 2);
  lblValue_ = Named(new QLabel("Text Value : ", source), "lblCaption3");
  lblField_ = Named(new QLabel("Data Source Field : ", source), "lblCaption4");
  sourceGrid->addWidget(lblValue_, 1, 0);
  // Both labels share one cell; FieldBinding shows whichever one matches the source.
  sourceGrid->addWidget(lblField_, 1, 0);
  txtValue_ = Named(new QLineEdit(source), "txtValue");
  txtValue_->setMaxLength(255);
  txtValue_->setToolTip("The Value of the Barcode");
  txtMultiline_ = Named(new QPlainTextEdit(source), "txtMultiline");
  txtMultiline_->setToolTip("Fixed Text Value of the 2D Barcode");
  cmbFields_ = Named(new QComboBox(source), "cmbFields");
  sourceGrid->addWidget(txtValue_, 1, 1, 1, 2);
  sourceGrid->addWidget(txtMultiline_, 1, 1, 2, 2);
  // The single-line box, the multi-line box and the field list share one cell, and cmbSource_Click
  // shows only the one that applies.
  sourceGrid->addWidget(cmbFields_, 1, 1, 1, 2);
  FieldBinding::NewFieldButtons(source, cmdRefresh_, cmdView_);
  sourceGrid->addWidget(cmdRefresh_, 3, 1);
  sourceGrid->addWidget(cmdView_, 3, 2);
  tabBarcode_->addTab(source, "Source");

  // 2D Barcode
  twoDPage_ = new QWidget;
  auto* twoDForm = new QFormLayout(twoDPage_);
  cmbECLevel_ = Named(new QComboBox(twoDPage_), "cmbECLevel");
  cmbECLevel_->setEditable(true);
  // A typed level is never applied, nor added to the list.
  cmbECLevel_->setInsertPolicy(QComboBox::NoInsert);
  // The items 0 to 8 match the range cmbECLevel_Click accepts.
  for (int level = 0; level <= 8; ++level) cmbECLevel_->addItem(QString::number(level));
  cmbECLevel_->setToolTip("Error Correction Level for the 2D Barcode");
  twoDForm->addRow("Error Correction Level : ", cmbECLevel_);
  tabBarcode_->addTab(twoDPage_, "2D Barcode");

  // Font
  auto* fontPage = new QWidget;
  auto* fontGrid = new QGridLayout(fontPage);
  FontChooser::Options options;
  options.moduleName = kModule;
  options.sizeMaxLength = 5;
  options.lowestSize = 7;
  options.lowSizeBecomes = 8;
  options.hideSelectionWhenNoMatch = false;
  // The chooser reads and writes the font type and size directly on the preview, and each change
  // redraws it.
  options.fontType = [this] { return preview_.FontType(); };
  options.fontSize = [this] { return preview_.FontSize(); };
  options.setFontType = [this](const QString& name) { preview_.setFontType(name); };
  options.setFontSize = [this](double size) { preview_.setFontSize(size); };
  options.changed = [this] { refreshWhenVisible(); };
  fonts_ = new FontChooser(fontPage, options);
  fontGrid->addWidget(fonts_->fraFontType(), 0, 0, 2, 1);
  fontGrid->addWidget(fonts_->fraFontSize(), 0, 1, 2, 1);
  auto* appearance = Named(new QGroupBox("Appearance", fontPage), "fraAppearance");
  auto* appearanceLayout = new QVBoxLayout(appearance);
  const char* const styles[] = {"Bold", "Italic", "Stri&kethrough", "&Underline"};
  for (int i = 0; i < 4; ++i) {
    // All four boxes share one object name; only the index captured in each connection tells them
    // apart.
    chkAppearance_[static_cast<size_t>(i)] = Named(new QCheckBox(styles[i], appearance), "chkAppearance");
    appearanceLayout->addWidget(chkAppearance_[static_cast<size_t>(i)]);
  }
  fontGrid->addWidget(appearance, 0, 2);
  fontGrid->addWidget(fonts_->cmdRefreshFonts(), 1, 2);
  tabBarcode_->addTab(fontPage, "Font");

  // Color
  auto* colourPage = new QWidget;
  auto* colourLayout = new QVBoxLayout(colourPage);
  // Builds a framed swatch with a "..." button. The button and a click on the swatch both open the
  // same colour chooser.
  auto makeSwatch = [&](const char* frameCaption, const char* swatchName, const char* buttonName,
                        ColourSwatch*& swatch, QToolButton*& change) {
    auto* frame = new QGroupBox(frameCaption, colourPage);
    auto* row = new QHBoxLayout(frame);
    swatch = Named(new ColourSwatch(frame), swatchName);
    change = Named(new QToolButton(frame), buttonName);
    change->setText("...");
    row->addWidget(swatch, 1);
    row->addWidget(change);
    colourLayout->addWidget(frame);
  };
  makeSwatch("   Fore Color", "shpFore", "cmdChangeForeColor", shpFore_, cmdChangeForeColor_);
  makeSwatch("   Back Color", "shpBack", "cmdChangeBackColor", shpBack_, cmdChangeBackColor_);
  tabBarcode_->addTab(colourPage, "Color");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdApply_ = DialogButton("OK", "cmdApply", this);
  cmdCancel_ = DialogButton("Cancel", "cmdCancel", this);
  // The button sizes are given in twips and converted to pixels.
  cmdApply_->setFixedSize(TwipsToPixels(1305), TwipsToPixels(345));
  cmdCancel_->setFixedSize(TwipsToPixels(1305), TwipsToPixels(345));
  buttons->addWidget(cmdApply_);
  buttons->addWidget(cmdCancel_);
  outer->addLayout(buttons);

  // activated fires only on a user's choice, which is why LoadSettings calls each list handler
  // itself after setting an index.
  connect(cmbFormat_, &QComboBox::activated, this, [this] { cmbFormat_Click(); });
  connect(chkShowText_, &QCheckBox::toggled, this, [this] { chkShowText_Click(); });
  connect(chkAllowScalling_, &QCheckBox::toggled, this, [this] { chkAllowScalling_Click(); });
  connect(cmbAlignment_, &QComboBox::activated, this, [this] { cmbAlignment_Click(); });
  connect(cmbOrientation_, &QComboBox::activated, this, [this] { cmbOrientation_Click(); });
  connect(cmbECLevel_, &QComboBox::activated, this, [this] { cmbECLevel_Click(); });
  for (int i = 0; i < 4; ++i)
    connect(chkAppearance_[static_cast<size_t>(i)], &QCheckBox::toggled, this, [this, i] { chkAppearance_Click(i); });
  connect(cmdChangeForeColor_, &QToolButton::clicked, this, [this] { cmdChangeForeColor_Click(); });
  connect(shpFore_, &ColourSwatch::clicked, this, [this] { cmdChangeForeColor_Click(); });
  connect(cmdChangeBackColor_, &QToolButton::clicked, this, [this] { cmdChangeBackColor_Click(); });
  connect(shpBack_, &ColourSwatch::clicked, this, [this] { cmdChangeBackColor_Click(); });
  connect(cmbSource_, &QComboBox::activated, this, [this] { cmbSource_Click(); });
  connect(cmbFields_, &QComboBox::activated, this, [this] { cmbFields_Click(); });
  connect(txtValue_, &QLineEdit::textChanged, this, [this] { txtValue_Change(); });
  connect(txtMultiline_, &QPlainTextEdit::textChanged, this, [this] { txtMultiline_Change(); });
  connect(cmdRefresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
  connect(cmdView_, &QPushButton::clicked, this, [this] { cmdView_Click(); });
  connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(tabBarcode_, &QTabWidget::currentChanged, this, [this] { tabBarcode_Click(); });

  // binding_ must exist before any source handler runs, since those handlers call through it. Its
  // callbacks send its own list changes back into this dialog's handlers.
  binding_ = std::make_unique<FieldBinding>(
      FieldBinding::Controls{this, cmbSource_, cmbFields_, lblValue_, lblField_, cmdRefresh_, cmdView_}, kModule,
      true, [this] { cmbSource_Click(); }, [this] { cmbFields_Click(); });

  // The dialog sees every key before its controls.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  Form_Load();
}

frmBarcodeProperties::~frmBarcodeProperties() = default;

void frmBarcodeProperties::Form_Load() {
  try {
    // Clearing tag_ means an OK from an earlier showing is not read as OK for this one.
    tag_.clear();
    long tab = RoundToLong(leadingNumber(GetSetting("Bar", "TAB", "0")));
    // A stored "7" becomes 4 (Color) and a negative number becomes 0 (General).
    tab = std::clamp(tab, 0L, 4L);
    // Selecting the tab that is already current emits no currentChanged, so the handler is called
    // directly to save the setting.
    if (tabBarcode_->currentIndex() == static_cast<int>(tab))
      tabBarcode_Click();
    else
      tabBarcode_->setCurrentIndex(static_cast<int>(tab));
  } catch (...) {
    ReportError("Form_Load", kModule);
  }
}

bool frmBarcodeProperties::twoDTabShown() const { return tabBarcode_->isTabVisible(TwoDTab); }

void frmBarcodeProperties::refreshWhenVisible() {
  // While the dialog is hidden, as during LoadSettings before it is shown, edits change the
  // preview without redrawing and validating it.
  if (isVisible()) preview_.RefreshAndValidateBarcode();
}

void frmBarcodeProperties::LoadSettings() {
  try {
    // Clearing first keeps a repeated LoadSettings from listing every type twice.
    cmbFormat_->clear();
    // Each item's data holds the symbology code, which is what the preview stores.
    for (const SymbologyEntry& e : SortedSymbologyCatalog()) cmbFormat_->addItem(e.name, QVariant::fromValue(e.code));
    // From the end, so that a code shared by two names finds the later one.
    int answer = 0;
    for (int i = cmbFormat_->count() - 1; i >= 0; --i) {
      if (cmbFormat_->itemData(i).toLongLong() == preview_.BarcodeType()) {
        answer = i;
        break;
      }
    }
    SetListIndex(cmbFormat_, answer);
    // The type handler also sets the 2D tab, the readable-text box, the help and the value box.
    cmbFormat_Click();

    chkShowText_->setChecked(preview_.chkShowText() != 0);
    chkAllowScalling_->setChecked(preview_.AllowFullScaling());
    SetListIndex(cmbAlignment_, static_cast<int>(preview_.Alignment()));
    cmbAlignment_Click();
    fonts_->LoadFonts(preview_.FontType(), NumText(preview_.FontSize()), false);
    const bool styles[] = {preview_.Bold(), preview_.Italic(), preview_.Strikethrough(), preview_.Underline()};
    for (int i = 0; i < 4; ++i) chkAppearance_[static_cast<size_t>(i)]->setChecked(styles[i]);
    shpFore_->setColour(static_cast<qint32>(preview_.ForeColor()));
    shpBack_->setColour(static_cast<qint32>(preview_.BackColor()));
    // The preview keeps orientation in tenths of a degree, so 900 maps to the "90 °" item. Any
    // other value leaves no selection and skips the handler, so the preview keeps its value.
    int orientation = -1;
    switch (preview_.Orientation()) {
      case 0: orientation = 0; break;
      case 900: orientation = 1; break;
      case 1800: orientation = 2; break;
      case 2700: orientation = 3; break;
      default: break;
    }
    SetListIndex(cmbOrientation_, orientation);
    if (orientation >= 0) cmbOrientation_Click();
    SetListIndex(cmbSource_, static_cast<int>(preview_.SourceType()));
    cmbSource_Click();
    // The level is written as edit text, with no handler call, so the preview's level is not
    // rewritten here.
    cmbECLevel_->setEditText(QString::number(preview_.ECLevel()));
  } catch (...) {
    ReportError("LoadSettings", kModule);
  }
}

void frmBarcodeProperties::cmbFormat_Click() {
  try {
    const int index = cmbFormat_->currentIndex();
    const QString name = cmbFormat_->itemText(index);
    const SymbologyEntry* entry = FindSymbology(name);
    // An unknown name hides the 2D tab, leaves readable text enabled and clears the help.
    tabBarcode_->setTabVisible(TwoDTab, entry && entry->twoDTab);
    helpText_.clear();
    chkShowText_->setEnabled(true);
    if (entry) {
      helpText_ = entry->help;
      if (!entry->readableText) chkShowText_->setEnabled(false);
    }
    // The code comes from the item data, not from the name, so names that share a code give the
    // same type.
    preview_.setBarcodeType(cmbFormat_->itemData(index).toLongLong());
    refreshWhenVisible();
    UCHelp1_->setInfo(helpText_);
    // The source handler runs again because the type decides between the single-line and the
    // multi-line value box.
    cmbSource_Click();
  } catch (...) {
    ReportError("cmbFormat_Click", kModule);
  }
}

bool frmBarcodeProperties::ValidateBarcode() {
  bool result = true;
  try {
    // The check uses the preview's current value. An exception is reported and the value is then
    // let through.
    result = ConfirmSymbologyRule(cmbFormat_->currentText(), preview_.TrueCaption());
  } catch (...) {
    ReportError("ValidateBarcode", kModule);
  }
  return result;
}

void frmBarcodeProperties::chkShowText_Click() {
  try {
    // The preview keeps the readable-text flag as 1 or 0.
    preview_.setChkShowText(chkShowText_->isChecked() ? 1 : 0);
    refreshWhenVisible();
  } catch (...) {
    ReportError("chkShowText_Click", kModule);
  }
}

void frmBarcodeProperties::chkAllowScalling_Click() {
  try {
    preview_.setAllowFullScaling(chkAllowScalling_->isChecked());
    refreshWhenVisible();
  } catch (...) {
    ReportError("chkAllowScalling_Click", kModule);
  }
}

void frmBarcodeProperties::cmbAlignment_Click() {
  try {
    if (cmbAlignment_->currentIndex() < 0) return;
    // The index goes straight to the preview: 0 Left, 1 Center, 2 Right.
    preview_.setAlignment(cmbAlignment_->currentIndex());
    refreshWhenVisible();
  } catch (...) {
    ReportError("cmbAlignment_Click", kModule);
  }
}

void frmBarcodeProperties::cmbOrientation_Click() {
  try {
    if (cmbOrientation_->currentIndex() < 0) return;
    // The item text "270 °" gives 270, stored as 2700.
    preview_.setOrientation(RoundToLong(leadingNumber(cmbOrientation_->currentText()) * 10));
    refreshWhenVisible();
  } catch (...) {
    ReportError("cmbOrientation_Click", kModule);
  }
}

void frmBarcodeProperties::cmbECLevel_Click() {
  try {
    const long long level = RoundToLong(leadingNumber(cmbECLevel_->currentText()));
    // A typed "12" shows the message and leaves the preview's level unchanged.
    if (level < 0 || level > 8) {
      showMessageBox("Invalid Error Correction Level", MessageButtons::OK, MessageIcon::Information);
      return;
    }
    preview_.setECLevel(static_cast<long>(level));
    refreshWhenVisible();
  } catch (...) {
    ReportError("cmbECLevel_Click", kModule);
  }
}

void frmBarcodeProperties::chkAppearance_Click(int index) {
  try {
    // at() throws for an index outside 0 to 3, and the catch below reports it.
    const bool ticked = chkAppearance_.at(static_cast<size_t>(index))->isChecked();
    switch (index) {
      case 0: preview_.setBold(ticked); break;
      case 1: preview_.setItalic(ticked); break;
      case 2: preview_.setStrikethrough(ticked); break;
      case 3: preview_.setUnderline(ticked); break;
      // An unknown index changes nothing and skips the redraw.
      default: return;
    }
    refreshWhenVisible();
  } catch (...) {
    ReportError("chkAppearance_Click", kModule);
  }
}

void frmBarcodeProperties::chooseColour(ColourSwatch* swatch, bool fore) {
  // The chooser starts from the swatch's colour, and its result goes to both the swatch and the
  // preview.
  const qint32 colour = ChooseColor(this, swatch->colour());
  swatch->setColour(colour);
  if (fore)
    preview_.setForeColor(colour);
  else
    preview_.setBackColor(colour);
  refreshWhenVisible();
}

void frmBarcodeProperties::cmdChangeForeColor_Click() {
  try {
    chooseColour(shpFore_, true);
  } catch (...) {
    ReportError("cmdChangeForeColor_Click", kModule);
  }
}

void frmBarcodeProperties::cmdChangeBackColor_Click() {
  try {
    chooseColour(shpBack_, false);
  } catch (...) {
    ReportError("cmdChangeBackColor_Click", kModule);
  }
}

void frmBarcodeProperties::cmdApply_Click() {
  try {
    // The field check runs before the rule check; if either fails the dialog stays open and
    // nothing is saved.
    if (binding_->fieldMissing(tabBarcode_, SourceTab)) return;
    if (!ValidateBarcode()) return;
    // The chosen code is kept as the default type for the next barcode.
    SaveSetting("Default Barcode", "Type", QString::number(cmbFormat_->currentData().toLongLong()));
    // tag_ is "1" only after this path; Form_Load clears it at the start.
    tag_ = QStringLiteral("1");
    hide();
  } catch (...) {
    ReportError("cmdApply_Click", kModule);
  }
}

void frmBarcodeProperties::cmdCancel_Click() { hide(); }

// Escape and the close button go through the same hide as Cancel.
void frmBarcodeProperties::reject() { cmdCancel_Click(); }

void frmBarcodeProperties::tabBarcode_Click() {
  // The tab index is read back by Form_Load at the next showing.
  SaveSetting("Bar", "TAB", QString::number(tabBarcode_->currentIndex()));
}

void frmBarcodeProperties::Form_KeyDown(int keyCode) {
  try {
    // 13 is the carriage-return key code. OK runs only when the focused widget lets Enter act as
    // the default button.
    if (keyCode == 13 && EnterActsAsDefault(QApplication::focusWidget())) cmdApply_Click();
  } catch (...) {
    ReportError("Form_KeyDown", kModule);
  }
}

bool frmBarcodeProperties::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A key a child leaves unhandled also reaches its parents' filters; checking for the focus
    // widget makes one key press count once.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == QApplication::focusWidget()) Form_KeyDown(13);
  }
  // The key still goes on to the control after Enter is handled.
  return QDialog::eventFilter(watched, event);
}

// ---- Source tab ----

void frmBarcodeProperties::cmbSource_Click() {
  try {
    const int source = cmbSource_->currentIndex();
    if (source == 0) {
      // The fixed value is rebuilt from the preview's caption for this item's tag. Setting it
      // fires txtValue_Change, which writes it back to the preview.
      const QString value = FieldBinding::FixedValue(preview_.Caption(), table::kBarcodeProperties, preview_.Tag());
      txtValue_->setText(value);
      // The multi-line box is compared with CR LF breaks and rewritten only if it really differs,
      // since a rewrite fires txtMultiline_Change.
      if (CrLfLineBreaks(txtMultiline_->toPlainText()) != CrLfLineBreaks(txtValue_->text()))
        txtMultiline_->setPlainText(txtValue_->text());
      // The type decides which of the two boxes is shown; both hold the same text.
      const bool multiline = UsesMultilineValue(preview_.BarcodeType());
      txtMultiline_->setVisible(multiline);
      txtValue_->setVisible(!multiline);
      binding_->showFieldControls(false);
      preview_.setSourceType(0);
    } else if (source == 1) {
      // The field list is filled with the preview's caption as the field to select.
      binding_->FillCombo(false, preview_.Caption());
      txtValue_->setVisible(false);
      txtMultiline_->setVisible(false);
      binding_->showFieldControls(true);
      // The preview switches to a data field only when the binding settles on a field; otherwise
      // it keeps its earlier source type.
      if (binding_->settleFieldSource()) preview_.setSourceType(1);
    }
    refreshWhenVisible();
  } catch (...) {
    ReportError("cmbSource_Click", kModule);
  }
}

void frmBarcodeProperties::cmbFields_Click() {
  try {
    preview_.setSourceType(1);
    const QString reference = binding_->FieldReference();
    // The reference becomes the caption, and the first row's value for it is passed to the preview
    // alongside it.
    preview_.setTrueCaption(reference, LookupFirstDBEntry(reference));
    refreshWhenVisible();
  } catch (...) {
    ReportError("cmbFields_Click", kModule);
  }
}

void frmBarcodeProperties::txtValue_Change() {
  try {
    // A fixed value is both the caption and the text shown.
    preview_.setTrueCaption(txtValue_->text(), txtValue_->text());
    refreshWhenVisible();
  } catch (...) {
    ReportError("txtValue_Change", kModule);
  }
}

void frmBarcodeProperties::txtMultiline_Change() {
  try {
    QString text = CrLfLineBreaks(txtMultiline_->toPlainText());
    // The length is counted after line breaks become CR LF, and setting the shortened text calls
    // this handler again through textChanged.
    if (text.size() > 255) {
      txtMultiline_->setPlainText(txtMultiline_->toPlainText().left(255));
      return;
    }
    preview_.setTrueCaption(text, text);
    refreshWhenVisible();
  } catch (...) {
    ReportError("txtMultiline_Change", kModule);
  }
}

// The refresh is delegated to the binding, which is passed false here.
void frmBarcodeProperties::cmdRefresh_Click() { binding_->cmdRefresh_Click(false); }

void frmBarcodeProperties::cmdView_Click() { binding_->cmdView_Click(); }

}  // namespace lorvane
