/*
 * Edits one text item through a preview TextItem held by reference, which must outlive the dialog;
 * each control's handler writes its value into the preview as soon as it changes. The constructor
 * builds four tabs, connects each control to its handler, hands the Source tab's controls to a
 * FieldBinding, filters every child's events and then restores the last tab. LoadSettings must run
 * after construction to fill the controls, and it calls the handlers so that visibility and
 * preview agree. OK saves the font and colours as defaults, sets the tag to "1" and hides the
 * dialog; Cancel, Escape and closing only hide it.
 */
#include "dialogs/frmTextProperties.h"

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
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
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
#include "items/TextItem.h"
#include "platform/Numbers.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// Serves as the dialog's object name, as the module name given to FontChooser and FieldBinding,
// and as the module in every error report.
const char* const kModule = "frmTextProperties";

// The settings store booleans as the words "True" and "False".
QString trueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

frmTextProperties::frmTextProperties(TextItem& preview, QWidget* parent) : QDialog(parent), preview_(preview) {
  setObjectName(kModule);
  SetUpPropertyDialog(*this, "Text Properties", 7890, 4125);

  auto* outer = new QVBoxLayout(this);
  tabBarcode_ = Named(new QTabWidget(this), "tabBarcode");
  outer->addWidget(tabBarcode_);

  // General
  auto* general = new QWidget;
  auto* generalForm = new QFormLayout(general);
  cmbAlignment_ = Named(new QComboBox(general), "cmbAlignment");
  cmbAlignment_->addItems({"Left", "Right", "Center"});
  cmbAlignment_->setToolTip("Alignment of Text");
  // No alignment is selected until LoadSettings picks one; the handler ignores index -1, so the
  // preview keeps its own alignment until then.
  SetListIndex(cmbAlignment_, -1);
  generalForm->addRow(Named(new QLabel("Alignment : ", general), "lblCaption1"), cmbAlignment_);
  chkWordWrap_ = Named(new QCheckBox(general), "chkWordWrap");
  generalForm->addRow(Named(new QLabel("Word wrap text : ", general), "lblCaption6"), chkWordWrap_);
  tabBarcode_->addTab(general, "General");

  // Source
  auto* source = new QWidget;
  auto* sourceGrid = new QGridLayout(source);
  cmbSource_ = FieldBinding::NewSourceList(source);
  sourceGrid->addWidget(Named(new QLabel("Source : ", source), "lblCaption0"), 0, 0);
  sourceGrid->addWidget(cmbSource_, 0, 1, 1, 2);
  lblValue_ = Named(new QLabel("Text Value : ", source), "lblCaption3");
  lblField_ = Named(new QLabel("Data Source Field : ", source), "lblCaption2");
  // Both labels share cell (1, 0), and the text box overlaps the field list and its buttons;
  // cmbSource_Click and the binding's showFieldControls keep only one set visible.
  sourceGrid->addWidget(lblValue_, 1, 0);
  sourceGrid->addWidget(lblField_, 1, 0);
  txtValue_ = Named(new QPlainTextEdit(source), "txtValue");
  txtValue_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtValue_->setToolTip("Fixed Text Value to Display");
  cmbFields_ = Named(new QComboBox(source), "cmbFields");
  // The text box spans rows 1 to 3, so it also covers the decimal-places row, which is hidden
  // while the source is fixed text.
  sourceGrid->addWidget(txtValue_, 1, 1, 3, 2);
  sourceGrid->addWidget(cmbFields_, 1, 1, 1, 2);
  FieldBinding::NewFieldButtons(source, cmdRefresh_, cmdView_);
  sourceGrid->addWidget(cmdRefresh_, 2, 1);
  sourceGrid->addWidget(cmdView_, 2, 2);
  lblDecimalPlaces_ = Named(new QLabel("Decimal places : ", source), "lblCaption5");
  txtDecimalPlaces_ = Named(new QLineEdit(source), "txtDecimalPlaces");
  // Two characters at most, so the largest count that can be typed is 99.
  txtDecimalPlaces_->setMaxLength(2);
  txtDecimalPlaces_->setAlignment(Qt::AlignRight);
  sourceGrid->addWidget(lblDecimalPlaces_, 3, 0);
  sourceGrid->addWidget(txtDecimalPlaces_, 3, 1);
  lblWhichparttoshow_ = Named(new QLabel("Which part to show : ", source), "lblWhichparttoshow");
  cmbWhichparttoshow_ = Named(new QComboBox(source), "cmbWhichparttoshow");
  cmbWhichparttoshow_->addItems(
      {"- all -", "Only decimal places and point", "Only decimal places", "Only integer"});
  SetListIndex(cmbWhichparttoshow_, -1);
  sourceGrid->addWidget(lblWhichparttoshow_, 4, 0);
  sourceGrid->addWidget(cmbWhichparttoshow_, 4, 1, 1, 2);
  tabBarcode_->addTab(source, "Source");

  // Font
  auto* fontPage = new QWidget;
  auto* fontGrid = new QGridLayout(fontPage);
  FontChooser::Options options;
  options.moduleName = kModule;
  options.sizeMaxLength = 23;
  options.lowestSize = 1;
  options.lowSizeBecomes = 1;
  options.hideSelectionWhenNoMatch = true;
  // The chooser reads and writes the font only through these callbacks, so a choice there reaches
  // the preview without a handler in this dialog.
  options.fontType = [this] { return preview_.FontType(); };
  options.fontSize = [this] { return preview_.FontSize(); };
  options.setFontType = [this](const QString& name) { preview_.setFontType(name); };
  options.setFontSize = [this](double size) { preview_.setFontSize(size); };
  fonts_ = new FontChooser(fontPage, options);
  fontGrid->addWidget(fonts_->fraFontType(), 0, 0, 2, 1);
  fontGrid->addWidget(fonts_->fraFontSize(), 0, 1, 2, 1);
  auto* appearance = Named(new QGroupBox("Appearance", fontPage), "fraAppearance");
  auto* appearanceLayout = new QVBoxLayout(appearance);
  // The order Bold, Italic, Strikethrough, Underline gives the index used by chkAppearance_Click
  // and by the styles array in LoadSettings.
  const char* const styles[] = {"Bold", "Italic", "Stri&kethrough", "&Underline"};
  for (size_t i = 0; i < 4; ++i) {
    // All four boxes carry the same object name; code tells them apart by their index in
    // chkAppearance_.
    chkAppearance_[i] = Named(new QCheckBox(styles[i], appearance), "chkAppearance");
    appearanceLayout->addWidget(chkAppearance_[i]);
  }
  fontGrid->addWidget(appearance, 0, 2);
  fontGrid->addWidget(fonts_->cmdRefreshFonts(), 1, 2);
  tabBarcode_->addTab(fontPage, "Font");

  // Color
  auto* colourPage = new QWidget;
  auto* colourLayout = new QVBoxLayout(colourPage);
  auto* foreFrame = Named(new QGroupBox("   Fore Color", colourPage), "fraForeColor");
  auto* foreRow = new QHBoxLayout(foreFrame);
  shpFore_ = Named(new ColourSwatch(foreFrame), "shpFore");
  cmdChangeForeColor_ = Named(new QToolButton(foreFrame), "cmdChangeForeColor");
  cmdChangeForeColor_->setText("...");
  foreRow->addWidget(shpFore_, 1);
  foreRow->addWidget(cmdChangeForeColor_);
  colourLayout->addWidget(foreFrame);
  auto* backFrame = Named(new QGroupBox("   Back Color", colourPage), "fraBackColor");
  auto* backRow = new QHBoxLayout(backFrame);
  auto* backStack = new QWidget(backFrame);
  auto* stack = new QStackedLayout(backStack);
  // StackAll keeps the swatch shown underneath, so the "Transparent" picture only needs to be
  // shown and raised to cover it.
  stack->setStackingMode(QStackedLayout::StackAll);
  shpBack_ = Named(new ColourSwatch(backStack), "shpBack");
  shpBack_->setColour(WindowBackgroundColour());
  picTransparent_ = Named(new QLabel("Transparent", backStack), "picTransparent");
  picTransparent_->setAlignment(Qt::AlignCenter);
  picTransparent_->setStyleSheet("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #ffffff, stop:1 #d0d0d0);");
  picTransparent_->hide();
  stack->addWidget(picTransparent_);
  stack->addWidget(shpBack_);
  cmdChangeBackColor_ = Named(new QToolButton(backFrame), "cmdChangeBackColor");
  cmdChangeBackColor_->setText("...");
  backRow->addWidget(backStack, 1);
  backRow->addWidget(cmdChangeBackColor_);
  colourLayout->addWidget(backFrame);
  auto* transparentRow = new QHBoxLayout;
  chkUseBGColor_ = Named(new QCheckBox(colourPage), "chkUseBGColor");
  lblTransparent_ = Named(new QLabel("Transparent", colourPage), "lblCaption4");
  // Through eventFilter, a click on the label toggles the check box and a click on the picture
  // opens the back colour chooser.
  lblTransparent_->installEventFilter(this);
  picTransparent_->installEventFilter(this);
  transparentRow->addWidget(chkUseBGColor_);
  transparentRow->addWidget(lblTransparent_, 1);
  colourLayout->addLayout(transparentRow);
  tabBarcode_->addTab(colourPage, "Color");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdApply_ = DialogButton("OK", "cmdApply", this);
  cmdCancel_ = DialogButton("Cancel", "cmdCancel", this);
  buttons->addWidget(cmdApply_);
  buttons->addWidget(cmdCancel_);
  outer->addLayout(buttons);

  // Lists are connected through activated, which Qt emits for a user's choice, so code that sets a
  // list index also calls that list's handler itself.
  connect(cmbAlignment_, &QComboBox::activated, this, [this] { cmbAlignment_Click(); });
  connect(chkWordWrap_, &QCheckBox::toggled, this, [this] { chkWordWrap_Click(); });
  connect(cmbWhichparttoshow_, &QComboBox::activated, this, [this] { cmbWhichparttoshow_Click(); });
  connect(txtDecimalPlaces_, &QLineEdit::textChanged, this, [this] { txtDecimalPlaces_Change(); });
  for (size_t i = 0; i < 4; ++i)
    connect(chkAppearance_[i], &QCheckBox::toggled, this, [this, i] { chkAppearance_Click(static_cast<int>(i)); });
  connect(chkUseBGColor_, &QCheckBox::toggled, this, [this] { chkUseBGColor_Click(); });
  connect(cmdChangeForeColor_, &QToolButton::clicked, this, [this] { cmdChangeForeColor_Click(); });
  connect(shpFore_, &ColourSwatch::clicked, this, [this] { cmdChangeForeColor_Click(); });
  connect(cmdChangeBackColor_, &QToolButton::clicked, this, [this] { cmdChangeBackColor_Click(); });
  connect(shpBack_, &ColourSwatch::clicked, this, [this] { cmdChangeBackColor_Click(); });
  connect(cmbSource_, &QComboBox::activated, this, [this] { cmbSource_Click(); });
  connect(cmbFields_, &QComboBox::activated, this, [this] { cmbFields_Click(); });
  connect(txtValue_, &QPlainTextEdit::textChanged, this, [this] { txtValue_Change(); });
  connect(cmdRefresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
  connect(cmdView_, &QPushButton::clicked, this, [this] { cmdView_Click(); });
  connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(tabBarcode_, &QTabWidget::currentChanged, this, [this] { tabBarcode_Click(); });

  // The binding drives the source and field lists and calls back into cmbSource_Click and
  // cmbFields_Click when it changes them itself.
  binding_ = std::make_unique<FieldBinding>(
      FieldBinding::Controls{this, cmbSource_, cmbFields_, lblValue_, lblField_, cmdRefresh_, cmdView_}, kModule,
      false, [this] { cmbSource_Click(); }, [this] { cmbFields_Click(); });

  // The dialog sees every key before its controls.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  // Runs last because selecting the saved tab emits currentChanged, and that connection must
  // already exist.
  Form_Load();
}

// Defined here, where FieldBinding is a complete type, as the unique_ptr's deleter requires.
frmTextProperties::~frmTextProperties() = default;

void frmTextProperties::Form_Load() {
  try {
    // A freshly loaded dialog has no OK result and no remembered back colour.
    tag_.clear();
    rememberedBack_.reset();
    // The saved tab is the setting's leading number, rounded and kept within 0..3; a stored "7"
    // opens the Color tab and "-1" opens the General tab.
    const long tab = std::clamp(static_cast<long>(RoundToLong(leadingNumber(GetSetting("Text", "TAB", "0")))), 0L, 3L);
    // setCurrentIndex emits nothing when that tab is already current, so the handler is called
    // directly and the tab is saved in both cases.
    if (tabBarcode_->currentIndex() == static_cast<int>(tab))
      tabBarcode_Click();
    else
      tabBarcode_->setCurrentIndex(static_cast<int>(tab));
  } catch (...) {
    ReportError("Form_Load", kModule);
  }
}

void frmTextProperties::LoadSettings() {
  // Decimal places come first, because setting them runs txtDecimalPlaces_Change through
  // textChanged; the source comes last because its handler then decides which Source-tab controls
  // stay visible.
  try {
    txtDecimalPlaces_->setText(preview_.DecimalPlaces());
    // The preview stores word wrap as 1 for on; any other value leaves the box unticked.
    chkWordWrap_->setChecked(preview_.WordWrap() == 1);
    SetListIndex(cmbWhichparttoshow_, preview_.WhichPartToShow());
    // Called here because the list's handler is connected only through activated.
    cmbWhichparttoshow_Click();
    SetListIndex(cmbAlignment_, preview_.Alignment());
    cmbAlignment_Click();
    fonts_->LoadFonts(preview_.FontType(), NumText(preview_.FontSize()), false);
    const bool styles[] = {preview_.Bold(), preview_.Italic(), preview_.Strikethrough(), preview_.Underline()};
    for (size_t i = 0; i < 4; ++i) chkAppearance_[i]->setChecked(styles[i]);
    shpFore_->setColour(preview_.ForeColor());
    // A back colour of -1 means transparent; the swatch then keeps its current colour, ready for
    // when transparency is unticked.
    if (preview_.BackColor() == -1) {
      chkUseBGColor_->setChecked(true);
    } else {
      shpBack_->setColour(preview_.BackColor());
      chkUseBGColor_->setChecked(false);
    }
    // Called explicitly because setChecked emits toggled only on a change; the handler gives the
    // preview either the swatch colour or -1 and shows or hides the picture.
    chkUseBGColor_Click();
    SetListIndex(cmbSource_, preview_.SourceType());
    cmbSource_Click();
  } catch (...) {
    ReportError("LoadSettings", kModule);
  }
}

void frmTextProperties::chkAppearance_Click(int index) {
  try {
    // at() throws for an index outside 0..3; the catch reports it.
    const bool ticked = chkAppearance_.at(static_cast<size_t>(index))->isChecked();
    switch (index) {
      case 0: preview_.setBold(ticked); break;
      case 1: preview_.setItalic(ticked); break;
      case 2: preview_.setStrikethrough(ticked); break;
      case 3: preview_.setUnderline(ticked); break;
      default: break;
    }
  } catch (...) {
    ReportError("chkAppearance_Click", kModule);
  }
}

void frmTextProperties::chkWordWrap_Click() {
  try {
    // Stored as 1 or 0; TextItemFlags wraps only for 1.
    preview_.setWordWrap(chkWordWrap_->isChecked() ? 1 : 0);
  } catch (...) {
    ReportError("chkWordWrap_Click", kModule);
  }
}

void frmTextProperties::cmbAlignment_Click() {
  try {
    if (cmbAlignment_->currentIndex() >= 0) preview_.setAlignment(cmbAlignment_->currentIndex());
  } catch (...) {
    ReportError("cmbAlignment_Click", kModule);
  }
}

void frmTextProperties::cmbWhichparttoshow_Click() {
  try {
    // The list index is the preview's part number: 0 all, 1 decimals with point, 2 decimals only,
    // 3 integer only.
    if (cmbWhichparttoshow_->currentIndex() >= 0)
      preview_.setWhichPartToShow(static_cast<qint16>(cmbWhichparttoshow_->currentIndex()));
  } catch (...) {
    ReportError("cmbWhichparttoshow_Click", kModule);
  }
}

// The label and its list always appear and disappear together.
void frmTextProperties::showWhichPart(bool shown) {
  lblWhichparttoshow_->setVisible(shown);
  cmbWhichparttoshow_->setVisible(shown);
}

void frmTextProperties::txtDecimalPlaces_Change() {
  try {
    const QString text = txtDecimalPlaces_->text();
    // Numeric text goes to the preview as typed, and the part list shows only for a count above
    // zero: "2" shows it, "0" hides it.
    if (IsNumericText(text)) {
      preview_.setDecimalPlaces(text);
      showWhichPart(leadingNumber(text) > 0);
    } else {
      // Text that is not numeric, such as "x", clears the preview's decimal places and hides the
      // part list.
      preview_.setDecimalPlaces(QString());
      showWhichPart(false);
    }
  } catch (...) {
    ReportError("txtDecimalPlaces_Change", kModule);
  }
}

void frmTextProperties::chkUseBGColor_Click() {
  try {
    // Ticking the box stores the swatch colour before -1 goes to the preview, so unticking can
    // bring that colour back.
    if (chkUseBGColor_->isChecked()) {
      rememberedBack_ = shpBack_->colour();
      preview_.setBackColor(-1);
      picTransparent_->show();
      picTransparent_->raise();
    } else {
      // Example: with a red swatch, ticking stores red and sends -1 to the preview; unticking puts
      // red back on the swatch and in the preview.
      if (rememberedBack_) shpBack_->setColour(*rememberedBack_);
      preview_.setBackColor(shpBack_->colour());
      picTransparent_->hide();
    }
  } catch (...) {
    ReportError("chkUseBGColor_Click", kModule);
  }
}

// Only index 4, the "Transparent" label, acts; flipping the box runs chkUseBGColor_Click through
// toggled.
void frmTextProperties::lblCaption_Click(int index) {
  if (index == 4) chkUseBGColor_->setChecked(!chkUseBGColor_->isChecked());
}

void frmTextProperties::cmdChangeForeColor_Click() {
  try {
    // The chooser starts from the current fore colour, and its result goes to both the swatch and
    // the preview.
    const qint32 colour = ChooseColor(this, shpFore_->colour());
    shpFore_->setColour(colour);
    preview_.setForeColor(colour);
  } catch (...) {
    ReportError("cmdChangeForeColor_Click", kModule);
  }
}

void frmTextProperties::cmdChangeBackColor_Click() {
  try {
    const qint32 colour = ChooseColor(this, shpBack_->colour());
    shpBack_->setColour(colour);
    // Stored before unticking: if transparency was ticked, setChecked(false) runs
    // chkUseBGColor_Click, which copies rememberedBack_ onto the swatch and would otherwise bring
    // back an older colour.
    rememberedBack_ = colour;
    preview_.setBackColor(colour);
    // If the box was already unticked, no signal fires and the preview keeps the colour set above.
    chkUseBGColor_->setChecked(false);
  } catch (...) {
    ReportError("cmdChangeBackColor_Click", kModule);
  }
}

void frmTextProperties::cmdApply_Click() {
  try {
    // When the binding reports a missing field on the Source tab, the dialog stays open and
    // nothing is saved.
    if (binding_->fieldMissing(tabBarcode_, SourceTab)) return;
    // Only the font, styles and colours are saved as defaults under "Default Text"; alignment,
    // source and word wrap are not saved.
    SaveSetting("Default Text", "FontType", preview_.FontType());
    SaveSetting("Default Text", "FontSize", NumText(preview_.FontSize()));
    SaveSetting("Default Text", "FontItalics", trueFalse(preview_.Italic()));
    SaveSetting("Default Text", "FontBold", trueFalse(preview_.Bold()));
    SaveSetting("Default Text", "FontStrikethrough", trueFalse(preview_.Strikethrough()));
    SaveSetting("Default Text", "FontUnderline", trueFalse(preview_.Underline()));
    SaveSetting("Default Text", "FontForeColor", QString::number(preview_.ForeColor()));
    // A transparent back colour is saved as -1.
    SaveSetting("Default Text", "FontBackColor", QString::number(preview_.BackColor()));
    // The caller reads "1" as OK; the tag keeps that value until Form_Load clears it.
    tag_ = QStringLiteral("1");
    hide();
  } catch (...) {
    ReportError("cmdApply_Click", kModule);
  }
}

void frmTextProperties::cmdCancel_Click() { hide(); }

// Escape and the close button come here instead of to QDialog::reject, so they only hide the
// dialog, as Cancel does.
void frmTextProperties::reject() { cmdCancel_Click(); }

void frmTextProperties::tabBarcode_Click() {
  // Each tab change is saved under "Text/TAB", so the next Form_Load reopens that tab.
  SaveSetting("Text", "TAB", QString::number(tabBarcode_->currentIndex()));
}

void frmTextProperties::Form_KeyDown(int keyCode) {
  try {
    // 13 is the code eventFilter sends for Return or Enter; OK runs only when EnterActsAsDefault
    // accepts the focused widget.
    if (keyCode == 13 && EnterActsAsDefault(QApplication::focusWidget())) cmdApply_Click();
  } catch (...) {
    ReportError("Form_KeyDown", kModule);
  }
}

bool frmTextProperties::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A key that a child ignores passes on to its parent, which is filtered too; acting only for
    // the focus widget makes each press count once.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == QApplication::focusWidget()) Form_KeyDown(13);
  } else if (event->type() == QEvent::MouseButtonRelease) {
    // A click on the label toggles transparency; a click on the picture chooses a back colour,
    // which also unticks transparency.
    if (watched == lblTransparent_) lblCaption_Click(4);
    if (watched == picTransparent_) cmdChangeBackColor_Click();
  }
  // The decimal-places box selects its whole text when entered or clicked.
  if (watched == txtDecimalPlaces_ &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease))
    txtDecimalPlaces_->selectAll();
  // The result comes from the base filter, so every event still reaches its widget.
  return QDialog::eventFilter(watched, event);
}

// ---- Source tab ----

void frmTextProperties::cmbSource_Click() {
  // Index 0 means fixed text and 1 means a data field; any other index, such as -1, changes
  // nothing.
  try {
    const int source = cmbSource_->currentIndex();
    if (source == 0) {
      const QString value = FieldBinding::FixedValue(preview_.Caption(), table::kTextProperties, preview_.Tag());
      // Both sides are compared with CR LF line breaks, and the box is replaced only when they
      // differ, because setPlainText runs txtValue_Change.
      if (CrLfLineBreaks(txtValue_->toPlainText()) != CrLfLineBreaks(value)) txtValue_->setPlainText(value);
      txtValue_->setVisible(true);
      binding_->showFieldControls(false);
      lblDecimalPlaces_->setVisible(false);
      txtDecimalPlaces_->setVisible(false);
      showWhichPart(false);
      preview_.setSourceType(0);
    } else if (source == 1) {
      binding_->FillCombo(false, preview_.Caption());
      txtValue_->setVisible(false);
      binding_->showFieldControls(true);
      lblDecimalPlaces_->setVisible(true);
      txtDecimalPlaces_->setVisible(true);
      // The part list reappears only when the decimal places already hold a count above zero.
      showWhichPart(leadingNumber(txtDecimalPlaces_->text()) > 0);
      // The preview becomes field-sourced only when the binding reports the field source settled;
      // otherwise it keeps its previous source type.
      if (binding_->settleFieldSource()) preview_.setSourceType(1);
    }
  } catch (...) {
    ReportError("cmbSource_Click", kModule);
  }
}

void frmTextProperties::cmbFields_Click() {
  try {
    // Choosing a field always makes the preview field-sourced; its caption becomes the field
    // reference, shown as the value LookupFirstDBEntry returns for it.
    preview_.setSourceType(1);
    const QString reference = binding_->FieldReference();
    preview_.TrueCaption(reference, LookupFirstDBEntry(reference));
  } catch (...) {
    ReportError("cmbFields_Click", kModule);
  }
}

void frmTextProperties::txtValue_Change() {
  try {
    // Text over 255 characters is cut, so 300 characters become the first 255.
    if (txtValue_->toPlainText().size() > 255) {
      // The box takes at most 255 characters; the shortened text comes back here.
      txtValue_->setPlainText(txtValue_->toPlainText().left(255));
      // setPlainText has just run this handler again with the shortened text, so the preview is
      // updated once, by that call.
      return;
    }
    // Line breaks are stored as CR LF, and the fixed text serves as both the caption and the shown
    // value.
    const QString text = CrLfLineBreaks(txtValue_->toPlainText());
    preview_.TrueCaption(text, text);
  } catch (...) {
    ReportError("txtValue_Change", kModule);
  }
}

// The refresh and view buttons are handled entirely by the binding.
void frmTextProperties::cmdRefresh_Click() { binding_->cmdRefresh_Click(true); }

void frmTextProperties::cmdView_Click() { binding_->cmdView_Click(); }

}  // namespace lorvane
