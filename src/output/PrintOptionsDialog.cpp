/*
 * Builds and runs the controls of the "Print.." dialog: a printer list, a read-only resolution
 * field, a copies box, and a three-option page range with From/To boxes. Choosing a printer in the
 * list, by the user or by fillPrinterList, runs choosePrinter, which makes that printer current in
 * the shared PrinterSystem and saves its name under "Printer"/"Default". Focus changes in the
 * copies and range boxes reach their handlers through eventFilter, which selects the text,
 * switches to "Pages " and clamps the bounds to endPage_. OK runs applyChoices, which checks the
 * copies, the printer and the range before accepting; the caller then reads result() and the
 * controls.
 */
#include "output/PrintOptionsDialog.h"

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

#include "windowkit/ThemeColours.h"
#include "output/PrinterMetrics.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "windowkit/OkCancelRow.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("PrintOptionsDialog");
const QString kSection = QStringLiteral("Printer");
const QString kKey = QStringLiteral("Default");
const QColor kLockedShade(196, 204, 221);

QString wholeNumber(std::int32_t n) { return QString::number(n); }

// White goes in with the Base role and any other shade with the Window role; the result becomes
// the box's Base colour.
void setShade(QLineEdit* box, const QColor& colour) {
  QPalette pal = box->palette();
  SetSurface(pal, QPalette::Base, SurfaceColour(colour, colour == Qt::white ? QPalette::Base : QPalette::Window));
  box->setPalette(pal);
}

}  // namespace

PrintOptionsDialog::PrintOptionsDialog(PrinterSystem& printers, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      printers_(printers) {
  setObjectName("PrintOptionsDialog");
  setWindowTitle("Print..");
  setModal(true);

  auto* grid = new QGridLayout(this);
  printerBox_ = new QComboBox(this);
  printerBox_->setObjectName("printerBox");
  printerBox_->setToolTip("Select a Printer");
  printerBox_->setEditable(false);
  printerBox_->setMinimumContentsLength(28);
  grid->addWidget(new QLabel("Printer Name :", this), 0, 0);
  grid->addWidget(printerBox_, 0, 1, 1, 3);

  resolutionField_ = new QLineEdit(this);
  resolutionField_->setObjectName("resolutionField");
  resolutionField_->setToolTip("Printer's Resolution");
  resolutionField_->setReadOnly(true);
  setShade(resolutionField_, QColor(0xE0, 0xE0, 0xE0));
  grid->addWidget(new QLabel("Resolution :", this), 1, 0);
  grid->addWidget(resolutionField_, 1, 1);

  copiesBox_ = new QLineEdit(this);
  copiesBox_->setObjectName("copiesBox");
  copiesBox_->setAlignment(Qt::AlignRight);
  copiesBox_->setMaxLength(8);
  // The filter gives eventFilter the focus events of this box and of the two range boxes.
  copiesBox_->installEventFilter(this);
  grid->addWidget(new QLabel("Number of copies :", this), 2, 0);
  grid->addWidget(copiesBox_, 2, 1);

  auto* frame = new QGroupBox("Page Range", this);
  auto* frameGrid = new QGridLayout(frame);
  const char* captions[] = {"All Pages", "Current Page", "Pages "};
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton(captions[i], frame);
    option->setObjectName(QStringLiteral("pageRangeButton%1").arg(i));
    group->addButton(option, i);
    options_[static_cast<size_t>(i)] = option;
    frameGrid->addWidget(option, i, 0);
    // Choosing by click or from code both run the page-range choice.
    connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) choosePageRange(static_cast<PageRange>(i));
    });
  }
  fromBox_ = new QLineEdit(frame);
  fromBox_->setObjectName("fromBox");
  toBox_ = new QLineEdit(frame);
  toBox_->setObjectName("toBox");
  auto* fromLabel = new QLabel("&From : ", frame);
  fromLabel->setBuddy(fromBox_);
  auto* toLabel = new QLabel("&To : ", frame);
  toLabel->setBuddy(toBox_);
  auto* range = new QHBoxLayout;
  range->addWidget(fromLabel);
  range->addWidget(fromBox_);
  range->addWidget(toLabel);
  range->addWidget(toBox_);
  frameGrid->addLayout(range, 2, 1);
  for (QLineEdit* box : {fromBox_, toBox_}) box->installEventFilter(this);
  grid->addWidget(frame, 3, 0, 1, 4);

  const OkCancelRow buttons = makeOkCancelRow(this);
  okButton_ = buttons.ok;
  cancelButton_ = buttons.cancel;
  connect(okButton_, &QPushButton::clicked, this, [this] { applyChoices(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelDialog(); });
  grid->addLayout(buttons.layout, 4, 0, 1, 4);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Index -1 comes from clearing or emptying the list and is ignored, so choosePrinter only runs
  // for a real entry.
  connect(printerBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) choosePrinter();
  });

  setUpControls();
}

void PrintOptionsDialog::setUpControls() {
  // Until OK or Cancel runs done(), result() reads as "don't print".
  setResult(QDialog::Rejected);
  copiesBox_->setText("1");
  pageRangeButton(PageRange::AllPages)->setChecked(true);
  // Called directly as well, because setChecked on a button that is already checked emits no
  // toggled signal and the range boxes would stay unlocked.
  choosePageRange(PageRange::AllPages);
}

PrintOptionsDialog::PageRange PrintOptionsDialog::pageRange() const {
  for (int i = 0; i < 3; ++i)
    if (options_[static_cast<size_t>(i)]->isChecked()) return static_cast<PageRange>(i);
  // Only reached if no button is checked; after setUpControls the exclusive group always has one
  // checked.
  return PageRange::AllPages;
}

namespace {

long wholeNumberIn(const QLineEdit* box) { return static_cast<long>(RoundToLong(leadingNumber(box->text()))); }

}  // namespace

long PrintOptionsDialog::copies() const { return wholeNumberIn(copiesBox_); }
long PrintOptionsDialog::fromPage() const { return wholeNumberIn(fromBox_); }
long PrintOptionsDialog::toPage() const { return wholeNumberIn(toBox_); }

void PrintOptionsDialog::fillPrinterList() {
  guarded(QStringLiteral("fillPrinterList"), kModule, [&] {
    PrinterSystem& printers = printers_;
    const QStringList installed = printers.printerNames();
    // The saved printer; when it is gone (or none was saved), the current
    // one, else the system's default, else the first installed: never no
    // printer while one is installed.
    QString wanted = readSetting(kSection, kKey);
    // All three fallbacks are worked out before the loop, and each one is taken only while the
    // name so far is not installed. Example: saved "A" is gone and the current printer "B" is
    // installed, so wanted becomes "B" and keeps it. With nothing installed, value(0) gives an
    // empty name, which matches no entry.
    for (const QString& next : {printers.currentName(), printers.defaultPrinterName(), installed.value(0)})
      if (!installed.contains(wanted)) wanted = next;
    int chosen = -1;
    {
      // Blocked because clear() and addItem() change the current index, which would make the first
      // listed printer current and overwrite the saved default.
      const QSignalBlocker quiet(printerBox_);
      printerBox_->clear();
      for (const QString& name : installed) {
        printerBox_->addItem(name);
        if (name == wanted) chosen = printerBox_->count() - 1;
      }
      // Starting from -1 makes the next setCurrentIndex a real change even when the chosen entry
      // is index 0, so choosePrinter runs exactly once.
      printerBox_->setCurrentIndex(-1);
    }
    // Without a match the list keeps no selection, and applyChoices refuses to print until one is
    // picked.
    if (chosen >= 0) printerBox_->setCurrentIndex(chosen);
  });
}

void PrintOptionsDialog::choosePrinter() {
  guarded(QStringLiteral("choosePrinter"), kModule, [&] {
    const QString selected = printerBox_->currentText();
    PrinterSystem& printers = printers_;
    // Every printer of that name in turn: with two of one name the last
    // one stays current.
    for (const QString& name : printers.printerNames()) {
      if (name != selected) continue;
      // If currentCaps throws below, the rest of this pass is skipped, so neither the resolution
      // text nor the saved default is written.
      printers.makeCurrent(name);
      // The resolution is worked out from twips per pixel. For example, 2.4 twips per pixel gives
      // 1440 / 2.4 = 600, shown as "600 DPI".
      const float dpi = 1440.0f / static_cast<float>(printers.currentCaps().twipsPerPixelX);
      resolutionField_->setText(QString::number(dpi, 'g', 7) + QStringLiteral(" DPI"));
      writeSetting(kSection, kKey, selected);
    }
  });
}

void PrintOptionsDialog::lockRange(bool locked) {
  for (QLineEdit* box : {fromBox_, toBox_}) {
    setShade(box, locked ? kLockedShade : QColor(Qt::white));
    box->setReadOnly(locked);
    // Locking empties the boxes, so From/To values never outlive a switch to another option.
    if (locked) box->clear();
  }
}

void PrintOptionsDialog::choosePageRange(PageRange range) {
  guarded(QStringLiteral("choosePageRange"), kModule, [&] {
    if (range == PageRange::Pages) {
      lockRange(false);
      // Moving focus here sends a FocusIn with OtherFocusReason, which eventFilter passes on to
      // fromBoxFocused.
      fromBox_->setFocus(Qt::OtherFocusReason);
    } else {
      lockRange(true);
    }
  });
}

void PrintOptionsDialog::copiesBoxFocused() {
  guarded(QStringLiteral("copiesBoxFocused"), kModule, [&] {
    copiesBox_->selectAll();
  });
}

void PrintOptionsDialog::rangeBoxGotFocus(QLineEdit* box) {
  // A click into a locked box chooses "Pages ", which unlocks both and
  // puts the focus into the From box.
  if (!pageRangeButton(PageRange::Pages)->isChecked()) pageRangeButton(PageRange::Pages)->setChecked(true);
  // This runs after the toggle above has finished its own focus moves.
  box->selectAll();
}

void PrintOptionsDialog::fromBoxFocused() {
  guarded(QStringLiteral("fromBoxFocused"), kModule, [&] {
    rangeBoxGotFocus(fromBox_);
  });
}

void PrintOptionsDialog::toBoxFocused() {
  guarded(QStringLiteral("toBoxFocused"), kModule, [&] {
    rangeBoxGotFocus(toBox_);
  });
}

void PrintOptionsDialog::checkFromPage() {
  guarded(QStringLiteral("checkFromPage"), kModule, [&] {
    // Clamps into 1..endPage_. With endPage_ 5, "0" becomes "1" and "9" becomes "5".
    if (leadingNumber(fromBox_->text()) < 1) fromBox_->setText("1");
    if (leadingNumber(fromBox_->text()) > endPage_) fromBox_->setText(wholeNumber(endPage_));
  });
}

void PrintOptionsDialog::checkToPage() {
  guarded(QStringLiteral("checkToPage"), kModule, [&] {
    // Only the upper bound is enforced here; a To below From is caught by applyChoices.
    if (leadingNumber(toBox_->text()) > endPage_) toBox_->setText(wholeNumber(endPage_));
  });
}

void PrintOptionsDialog::applyChoices() {
  guarded(QStringLiteral("applyChoices"), kModule, [&] {
    const double copies = leadingNumber(copiesBox_->text());
    if (copies < 1) {
      showMessageBox(QStringLiteral("Please enter a valid \"Number of copies\" value"), MessageButtons::OK, MessageIcon::Information);
      copiesBox_->setFocus(Qt::OtherFocusReason);
      return;
    }
    // The check uses the unrounded leading number, so 100.4 already asks. Answering No keeps the
    // dialog open without changing anything.
    if (copies > 100 && showMessageBox(QStringLiteral("Are you sure the number of copies are correct?"), MessageButtons::YesNo,
                               MessageIcon::Question) == MessageAnswer::No)
      return;
    // -1 remains when fillPrinterList found no printer to select.
    if (printerBox_->currentIndex() < 0) {
      showMessageBox(QStringLiteral("Please select a Printer from the Dropdown List"), MessageButtons::OK, MessageIcon::Information);
      return;
    }
    if (pageRange() == PageRange::Pages) {
      // Both boxes must read as numbers and To must not be below From; the low end of From is
      // already clamped when the box loses focus.
      if (!(leadingNumber(toBox_->text()) >= leadingNumber(fromBox_->text()) && IsNumericText(fromBox_->text()) &&
            IsNumericText(toBox_->text()))) {
        showMessageBox(QStringLiteral("Please select a valid Page Range"), MessageButtons::OK, MessageIcon::Information);
        return;
      }
      // Example: with endPage_ 10, a range of 3 to 20 is accepted as 3 to 10.
      if (leadingNumber(toBox_->text()) > endPage_) toBox_->setText(wholeNumber(endPage_));
    }
    done(QDialog::Accepted);
  });
}

void PrintOptionsDialog::cancelDialog() { done(QDialog::Rejected); }

bool PrintOptionsDialog::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    // Switching to another window is not leaving the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    // Focus that leaves for a message box or a popup keeps the box's state: no selecting and no
    // clamping.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      const bool in = e->type() == QEvent::FocusIn;
      if (watched == copiesBox_ && in) copiesBoxFocused();
      if (watched == fromBox_) in ? fromBoxFocused() : checkFromPage();
      if (watched == toBox_) in ? toBoxFocused() : checkToPage();
    }
  }
  // The event is always handed on, so the filter never swallows focus events.
  return QDialog::eventFilter(watched, e);
}

}  // namespace lorvane
