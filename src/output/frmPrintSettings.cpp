/*
 * Runs the print dialog: choosing a printer, the number of copies and the page range before a
 * print run. The constructor builds the widgets and wires them up, then Form_Load sets the
 * defaults. The caller fills the printer list with LoadPrinters; picking a list entry makes that
 * printer current, shows its resolution and saves it as the default. The focus events of the
 * copies, From and To boxes go through eventFilter to the GotFocus and LostFocus handlers, which
 * select the text, unlock the range or clamp it to 1..endPage_. OK checks everything, sets tag_ to
 * "1" and hides the dialog; Cancel, Esc and the close box clear tag_.
 */
#include "output/frmPrintSettings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "output/PrinterMetrics.h"
#include "platform/Numbers.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {

// Module name given to ReportError by every handler that catches an exception.
const QString kModule = QStringLiteral("frmPrintSettings");
// Settings section and key under which the chosen printer is saved and read back.
const QString kSection = QStringLiteral("Printer");
const QString kKey = QStringLiteral("Default");
// Background of the From and To boxes while they are locked.
const QColor kLockedShade(196, 204, 221);

// The whole text reads as a number.
bool isNumeric(const QString& text) {
  // Parses in the C locale, so only a dot is accepted as the decimal mark whatever the user's
  // locale; blank or whitespace-only text is rejected before parsing.
  bool ok = false;
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  QLocale::c().toDouble(t, &ok);
  return ok;
}

QString wholeNumber(std::int32_t n) { return QString::number(n); }

// Recolours only the Base role, the text area of a line edit, on a copy of its palette.
void setShade(QLineEdit* box, const QColor& colour) {
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, colour);
  box->setPalette(pal);
}

}  // namespace

// The fixed-size hint and SetFixedSize keep the dialog from being resized; the close button stays
// and goes through reject().
frmPrintSettings::frmPrintSettings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("frmPrintSettings");
  setWindowTitle("Print..");
  setModal(true);

  auto* grid = new QGridLayout(this);
  cmbPrinters_ = new QComboBox(this);
  cmbPrinters_->setObjectName("cmbPrinters");
  cmbPrinters_->setToolTip("Select a Printer");
  cmbPrinters_->setEditable(false);
  cmbPrinters_->setMinimumContentsLength(28);
  grid->addWidget(new QLabel("Printer Name :", this), 0, 0);
  grid->addWidget(cmbPrinters_, 0, 1, 1, 3);

  txtResolution_ = new QLineEdit(this);
  txtResolution_->setObjectName("txtResolution");
  txtResolution_->setToolTip("Printer's Resolution");
  // Display only: cmbPrinters_Click writes the selected printer's resolution here.
  txtResolution_->setReadOnly(true);
  setShade(txtResolution_, QColor(0xE0, 0xE0, 0xE0));
  grid->addWidget(new QLabel("Resolution :", this), 1, 0);
  grid->addWidget(txtResolution_, 1, 1);

  txtCopies_ = new QLineEdit(this);
  txtCopies_->setObjectName("txtCopies");
  txtCopies_->setAlignment(Qt::AlignRight);
  // At most eight characters, so the copies count stays short.
  txtCopies_->setMaxLength(8);
  // Routes this box's focus events through eventFilter, which selects its text on entry.
  txtCopies_->installEventFilter(this);
  grid->addWidget(new QLabel("Number of copies :", this), 2, 0);
  grid->addWidget(txtCopies_, 2, 1);

  auto* frame = new QGroupBox("Page Range", this);
  auto* frameGrid = new QGridLayout(frame);
  const char* captions[] = {"All Pages", "Current Page", "Pages "};
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton(captions[i], frame);
    option->setObjectName(QStringLiteral("optPageRange%1").arg(i));
    // The button ids 0, 1 and 2 are the PageRange values, so pageRange() and optPageRange_Click
    // can use the loop index directly.
    group->addButton(option, i);
    options_[static_cast<size_t>(i)] = option;
    frameGrid->addWidget(option, i, 0);
    // Choosing by click or from code both run the page-range choice.
    connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) optPageRange_Click(i);
    });
  }
  txtFrom_ = new QLineEdit(frame);
  txtFrom_->setObjectName("txtFrom");
  txtTo_ = new QLineEdit(frame);
  txtTo_->setObjectName("txtTo");
  auto* fromLabel = new QLabel("&From : ", frame);
  fromLabel->setBuddy(txtFrom_);
  auto* toLabel = new QLabel("&To : ", frame);
  toLabel->setBuddy(txtTo_);
  auto* range = new QHBoxLayout;
  range->addWidget(fromLabel);
  range->addWidget(txtFrom_);
  range->addWidget(toLabel);
  range->addWidget(txtTo_);
  frameGrid->addLayout(range, 2, 1);
  // From and To get focus handling too: entering unlocks the range, leaving clamps the value.
  for (QLineEdit* box : {txtFrom_, txtTo_}) box->installEventFilter(this);
  grid->addWidget(frame, 3, 0, 1, 4);

  cmdApply_ = new QPushButton("OK", this);
  cmdApply_->setObjectName("cmdApply");
  cmdApply_->setDefault(true);
  cmdApply_->setAutoDefault(true);
  connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  cmdCancel_ = new QPushButton("Cancel", this);
  cmdCancel_->setObjectName("cmdCancel");
  cmdCancel_->setAutoDefault(false);
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdApply_);
  buttons->addWidget(cmdCancel_);
  grid->addLayout(buttons, 4, 0, 1, 4);
  // The layout fixes the dialog at its size hint.
  grid->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmbPrinters_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index -1 (an emptied list or no selection) runs nothing; during LoadPrinters the signals are
    // blocked anyway.
    if (index >= 0) cmbPrinters_Click();
  });

  // Runs last, after all widgets and the toggled connections exist, since it checks a radio button
  // and locks the range boxes.
  Form_Load();
}

void frmPrintSettings::Form_Load() {
  tag_.clear();
  txtCopies_->setText("1");
  // setChecked fires toggled only on a change, so the explicit call below locks the range boxes
  // even when All Pages was already checked.
  options_[AllPages]->setChecked(true);
  optPageRange_Click(AllPages);
}

int frmPrintSettings::pageRange() const {
  // Returns the first checked option's index; AllPages is the fallback if none is checked.
  for (int i = 0; i < 3; ++i)
    if (options_[static_cast<size_t>(i)]->isChecked()) return i;
  return AllPages;
}

void frmPrintSettings::LoadPrinters() {
  try {
    PrinterSystem& printers = printerSystem();
    // With no saved default, the printer that is current now is the one looked for.
    const QString wanted = GetSetting(kSection, kKey, printers.currentName());
    int chosen = -1;
    {
      // Signals stay blocked while the list is refilled. Otherwise the first addItem on an empty
      // combo would select it and run cmbPrinters_Click, making that printer current and saving it
      // as the default.
      const QSignalBlocker quiet(cmbPrinters_);
      cmbPrinters_->clear();
      for (const QString& name : printers.printerNames()) {
        cmbPrinters_->addItem(name);
        // With repeated names, the last match is the one chosen.
        if (name == wanted) chosen = cmbPrinters_->count() - 1;
      }
      cmbPrinters_->setCurrentIndex(-1);
    }
    // Outside the blocker, so this selection fires currentIndexChanged and cmbPrinters_Click
    // applies the printer. When nothing matched, the list stays without a selection and nothing is
    // saved.
    if (chosen >= 0) cmbPrinters_->setCurrentIndex(chosen);
  } catch (...) {
    ReportError(QStringLiteral("LoadPrinters"), kModule);
  }
}

void frmPrintSettings::cmbPrinters_Click() {
  try {
    const QString selected = cmbPrinters_->currentText();
    PrinterSystem& printers = printerSystem();
    // Every printer of that name in turn: with two of one name the last
    // one stays current.
    for (const QString& name : printers.printerNames()) {
      if (name != selected) continue;
      printers.makeCurrent(name);
      // 1440 twips make an inch, so 1440 divided by twips per pixel gives dots per inch; for
      // example, 15 twips per pixel gives 96 DPI.
      const float dpi = 1440.0f / static_cast<float>(printers.currentCaps().twipsPerPixelX);
      txtResolution_->setText(QString::number(dpi, 'g', 7) + QStringLiteral(" DPI"));
      SaveSetting(kSection, kKey, selected);
    }
  } catch (...) {
    ReportError(QStringLiteral("cmbPrinters_Click"), kModule);
  }
}

// Locking shades both boxes, makes them read-only and empties them; unlocking only restores white
// and editing, so the boxes start empty.
void frmPrintSettings::lockRange(bool locked) {
  for (QLineEdit* box : {txtFrom_, txtTo_}) {
    setShade(box, locked ? kLockedShade : QColor(Qt::white));
    box->setReadOnly(locked);
    if (locked) box->clear();
  }
}

void frmPrintSettings::optPageRange_Click(int index) {
  try {
    // Only "Pages " opens the range boxes and moves focus into From; All Pages and Current Page
    // lock and clear them.
    if (index == Pages) {
      lockRange(false);
      txtFrom_->setFocus(Qt::OtherFocusReason);
    } else {
      lockRange(true);
    }
  } catch (...) {
    ReportError(QStringLiteral("optPageRange_Click"), kModule);
  }
}

void frmPrintSettings::txtCopies_GotFocus() {
  try {
    txtCopies_->selectAll();
  } catch (...) {
    ReportError(QStringLiteral("txtCopies_GotFocus"), kModule);
  }
}

void frmPrintSettings::rangeBoxGotFocus(QLineEdit* box) {
  // A click into a locked box chooses "Pages ", which unlocks both and
  // puts the focus into the From box.
  if (!options_[Pages]->isChecked()) options_[Pages]->setChecked(true);
  // Select-all on entry lets a typed value replace the old one.
  box->selectAll();
}

void frmPrintSettings::txtFrom_GotFocus() {
  try {
    rangeBoxGotFocus(txtFrom_);
  } catch (...) {
    ReportError(QStringLiteral("txtFrom_GotFocus"), kModule);
  }
}

void frmPrintSettings::txtTo_GotFocus() {
  try {
    rangeBoxGotFocus(txtTo_);
  } catch (...) {
    ReportError(QStringLiteral("txtTo_GotFocus"), kModule);
  }
}

void frmPrintSettings::txtFrom_LostFocus() {
  try {
    // Clamps From into 1..endPage_ in two steps; with endPage_ = 5, a From that reads as 9 becomes
    // "5", and one that reads as 0 becomes "1".
    if (leadingNumber(txtFrom_->text()) < 1) txtFrom_->setText("1");
    if (leadingNumber(txtFrom_->text()) > endPage_) txtFrom_->setText(wholeNumber(endPage_));
  } catch (...) {
    ReportError(QStringLiteral("txtFrom_LostFocus"), kModule);
  }
}

void frmPrintSettings::txtTo_LostFocus() {
  try {
    // To is only capped at endPage_; its lower bound is checked by OK against From.
    if (leadingNumber(txtTo_->text()) > endPage_) txtTo_->setText(wholeNumber(endPage_));
  } catch (...) {
    ReportError(QStringLiteral("txtTo_LostFocus"), kModule);
  }
}

void frmPrintSettings::cmdApply_Click() {
  try {
    // The checks run in order: copies, printer, page range. The first failure shows a message and
    // leaves the dialog open with tag_ unchanged.
    const double copies = leadingNumber(txtCopies_->text());
    if (copies < 1) {
      showMessageBox(QStringLiteral("Please enter a valid \"Number of copies\" value"), MessageButtons::OK, MessageIcon::Information);
      txtCopies_->setFocus(Qt::OtherFocusReason);
      return;
    }
    // More than 100 copies needs a Yes before the dialog goes on; No leaves the dialog open.
    if (copies > 100 && showMessageBox(QStringLiteral("Are you sure the number of copies are correct?"), MessageButtons::YesNo,
                               MessageIcon::Question) == MessageAnswer::No)
      return;
    if (cmbPrinters_->currentIndex() < 0) {
      showMessageBox(QStringLiteral("Please select a Printer from the Dropdown List"), MessageButtons::OK, MessageIcon::Information);
      return;
    }
    if (pageRange() == Pages) {
      // The range is rejected unless both texts parse as whole numbers in isNumeric's sense and To
      // is not below From.
      if (!(leadingNumber(txtTo_->text()) >= leadingNumber(txtFrom_->text()) && isNumeric(txtFrom_->text()) &&
            isNumeric(txtTo_->text()))) {
        showMessageBox(QStringLiteral("Please select a valid Page Range"), MessageButtons::OK, MessageIcon::Information);
        return;
      }
      if (leadingNumber(txtTo_->text()) > endPage_) txtTo_->setText(wholeNumber(endPage_));
    }
    // "1" is what the print command reads through Tag() as the go-ahead; every other path leaves
    // tag_ empty.
    tag_ = QStringLiteral("1");
    hide();
  } catch (...) {
    ReportError(QStringLiteral("cmdApply_Click"), kModule);
  }
}

void frmPrintSettings::cmdCancel_Click() {
  tag_.clear();
  hide();
}

// Esc and the title-bar close button come here, so they count as Cancel too.
void frmPrintSettings::reject() {
  tag_.clear();
  QDialog::reject();
}

bool frmPrintSettings::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    // Switching to another window is not leaving the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      const bool in = e->type() == QEvent::FocusIn;
      // The copies box only reacts on entry; leaving it is not checked until OK.
      if (watched == txtCopies_ && in) txtCopies_GotFocus();
      if (watched == txtFrom_) in ? txtFrom_GotFocus() : txtFrom_LostFocus();
      if (watched == txtTo_) in ? txtTo_GotFocus() : txtTo_LostFocus();
    }
  }
  // Events are never consumed; the boxes still get their normal focus handling.
  return QDialog::eventFilter(watched, e);
}

}  // namespace lorvane
