/*
 * Edits the copy count and outline shape of one label, working through the `label_` target it
 * owns. The constructor builds the controls, wires their signals and only then runs Form_Load, so
 * the radio buttons that Form_Load checks already fire OptionClick and set which controls are
 * enabled. OK checks the inputs, writes the count mode, the count value and the shape to the
 * target, calls UpdateObject, sets Tag() to "1" and hides. Cancel and Esc only hide, which leaves
 * Tag() empty.
 */
#include "dialogs/frmLabelProperties.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/DialogSupport.h"
#include "dialogs/PropertyDialogHooks.h"
#include "dialogs/SymbologyCatalog.h"
#include "platform/Numbers.h"
#include "platform/Prompt.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {

const char* const kModule = "frmLabelProperties";
const char* const kCopies = "Print              Copies of Each Label";
const char* const kCopy = "Print              Copy of Each Label";

void setFill(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Button, colour);
  w->setPalette(palette);
}

}  // namespace

frmLabelProperties::frmLabelProperties(std::unique_ptr<LabelPropertiesTarget> label, QWidget* parent)
    : QDialog(parent), label_(std::move(label)) {
  setObjectName(kModule);
  SetUpPropertyDialog(*this, "Label Properties", 6600, 3600);

  auto* outer = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  auto* general = new QWidget;
  auto* page = new QVBoxLayout(general);

  auto* copies = Named(new QGroupBox("Print Number of Copies", general), "fraCopies");
  QFont bold = copies->font();
  bold.setBold(true);
  copies->setFont(bold);
  auto* grid = new QGridLayout(copies);
  optXCopies_ = Named(new QRadioButton(kCopies, copies), "optXCopies");
  optXCopies_->setFont(font());
  optXCopies_->setToolTip("Number of Copies to Print of Each Label");
  grid->addWidget(optXCopies_, 0, 0, 1, 3);
  // The number box lies over the gap in the option's caption.
  txtNumberofCopies_ = Named(new QLineEdit(optXCopies_), "txtNumberofCopies");
  txtNumberofCopies_->setFont(font());
  LimitTypedLength(txtNumberofCopies_, 4);
  txtNumberofCopies_->setAlignment(Qt::AlignRight);
  const QFontMetrics metrics(font());
  // The x offset is the width of "Print " plus a fixed 22 pixels. The box is 4 pixels narrower
  // than the 14 spaces in kCopies, so it fits inside that gap in the caption.
  txtNumberofCopies_->setGeometry(22 + metrics.horizontalAdvance("Print "), 0,
                                  metrics.horizontalAdvance("              ") - 4, metrics.height() + 6);
  optGetFromDataSource_ = Named(new QRadioButton("Get Copies from Column in Data Source", copies),
                                "optGetFromDataSource");
  optGetFromDataSource_->setFont(font());
  optGetFromDataSource_->setToolTip(
      "Number of Copies to Print of Each Label can be Specify by a Field in Your Data source");
  grid->addWidget(optGetFromDataSource_, 1, 0, 1, 3);
  auto* columnCaption = Named(new QLabel("Select a Column :", copies), "lblField0");
  columnCaption->setFont(font());
  grid->addWidget(columnCaption, 2, 0);
  cmbFields_ = Named(new QComboBox(copies), "cmbFields");
  cmbFields_->setFont(font());
  cmbFields_->setToolTip("Selected Field to Use as the Number of Copies Field");
  grid->addWidget(cmbFields_, 2, 1, 1, 2);
  cmdRefresh_ = DialogButton("Connection Settings", "cmdRefresh", copies);
  cmdRefresh_->setFont(font());
  cmdRefresh_->setToolTip("Refresh Dropdown List of Field Names from Data Source");
  cmdView_ = DialogButton("Preview", "cmdView", copies);
  cmdView_->setFont(font());
  cmdView_->setToolTip("Preview Data of selected Field from your Data Source");
  grid->addWidget(cmdRefresh_, 3, 1);
  grid->addWidget(cmdView_, 3, 2);
  page->addWidget(copies);

  auto* shapeRow = new QHBoxLayout;
  shapeRow->addWidget(Named(new QLabel("Label Shape :", general), "lblField1"));
  cmbLabelShape_ = Named(new QComboBox(general), "cmbLabelShape");
  cmbLabelShape_->addItems({"Round Corners", "Sharp Corners", "Circle", "Oval"});
  SetListIndex(cmbLabelShape_, -1);
  shapeRow->addWidget(cmbLabelShape_, 1);
  page->addLayout(shapeRow);
  tabs->addTab(general, "General");
  outer->addWidget(tabs);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdApply_ = Named(new QPushButton("OK", this), "cmdApply");
  cmdApply_->setDefault(true);
  cmdCancel_ = DialogButton("Cancel", "cmdCancel", this);
  buttons->addWidget(cmdApply_);
  buttons->addWidget(cmdCancel_);
  outer->addLayout(buttons);

  connect(optXCopies_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) optXCopies_Click();
  });
  connect(optGetFromDataSource_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) optGetFromDataSource_Click();
  });
  connect(txtNumberofCopies_, &QLineEdit::textChanged, this, [this] { txtNumberofCopies_Change(); });
  txtNumberofCopies_->installEventFilter(this);
  connect(cmdRefresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
  connect(cmdView_, &QPushButton::clicked, this, [this] { cmdView_Click(); });
  connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  // This must stay after the connects above: checking a radio button here has to reach
  // OptionClick, or no control would be greyed on first display.
  Form_Load();
}

frmLabelProperties::~frmLabelProperties() = default;

void frmLabelProperties::Form_Load() {
  try {
    // Tag() is cleared here, so it reads "1" only after a later successful OK.
    tag_.clear();
    QString column;
    // Type 0 means the value holds a fixed count; any other type means it holds a column name. For
    // type 0, checking the option first runs OptionClick, which may put "1" into the still-empty
    // box; setText then replaces it with the stored count.
    if (label_->PrintUnitQTYType() == 0) {
      optXCopies_->setChecked(true);
      txtNumberofCopies_->setText(label_->PrintUnitQTYValue());
    } else {
      optGetFromDataSource_->setChecked(true);
      column = label_->PrintUnitQTYValue();
    }
    // The stored shape is 1-based and the list is 0-based. For example, 3 gives index 2, "Circle".
    // A value of 0, or one past the four entries, gives -1, so no shape is selected and OK asks
    // for one.
    const int shape = label_->LabelShape() - 1;
    SetListIndex(cmbLabelShape_, shape >= 0 && shape < cmbLabelShape_->count() ? shape : -1);
    // In the fixed-count case no column name is passed, so no field is selected unless the list
    // happens to hold a matching name.
    FillCombo(false, column);
  } catch (...) {
    ReportError("Form_Load", kModule);
  }
}

void frmLabelProperties::optXCopies_Click() {
  try {
    OptionClick();
  } catch (...) {
    ReportError("optXCopies_Click", kModule);
  }
}

void frmLabelProperties::optGetFromDataSource_Click() {
  try {
    OptionClick();
  } catch (...) {
    ReportError("optGetFromDataSource_Click", kModule);
  }
}

void frmLabelProperties::OptionClick() {
  try {
    // The dialog's own button colour is used to paint whichever input is inactive.
    const QColor buttonFace = palette().color(QPalette::Button);
    const bool fixed = optXCopies_->isChecked();
    if (fixed) {
      setFill(txtNumberofCopies_, Qt::white);
      txtNumberofCopies_->setEnabled(true);
      txtNumberofCopies_->setFrame(true);
      // A count that is not numeric is reset to "1" when switching back to a fixed count.
      if (!IsNumericText(txtNumberofCopies_->text())) txtNumberofCopies_->setText("1");
      setFill(cmbFields_, buttonFace);
    } else {
      setFill(txtNumberofCopies_, buttonFace);
      txtNumberofCopies_->setEnabled(false);
      // With no frame, the disabled box still shows its number in the caption's gap.
      txtNumberofCopies_->setFrame(false);
      setFill(cmbFields_, Qt::white);
      // An empty box gets "1", so the caption still reads "Print 1 Copy".
      if (txtNumberofCopies_->text().isEmpty()) txtNumberofCopies_->setText("1");
    }
    cmbFields_->setEnabled(!fixed);
    cmdRefresh_->setEnabled(!fixed);
    cmdView_->setEnabled(!fixed);
  } catch (...) {
    ReportError("OptionClick", kModule);
  }
}

void frmLabelProperties::txtNumberofCopies_Change() {
  try {
    // Only the exact text "1" gives the singular caption. "01", "2" and "" all give the plural.
    optXCopies_->setText(txtNumberofCopies_->text() == QLatin1String("1") ? kCopy : kCopies);
  } catch (...) {
    ReportError("txtNumberofCopies_Change", kModule);
  }
}

void frmLabelProperties::txtNumberofCopies_GotFocus() {
  try {
    txtNumberofCopies_->selectAll();
  } catch (...) {
    ReportError("txtNumberofCopies_GotFocus", kModule);
  }
}

void frmLabelProperties::txtNumberofCopies_LostFocus() {
  try {
    if (!IsNumericText(txtNumberofCopies_->text())) txtNumberofCopies_->setText("1");
  } catch (...) {
    ReportError("txtNumberofCopies_LostFocus", kModule);
  }
}

bool frmLabelProperties::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtNumberofCopies_) {
    if (event->type() == QEvent::FocusIn) txtNumberofCopies_GotFocus();
    if (event->type() == QEvent::FocusOut) txtNumberofCopies_LostFocus();
  }
  // The base result is returned, so focus events still reach the box after the handlers above run.
  return QDialog::eventFilter(watched, event);
}

void frmLabelProperties::cmdApply_Click() {
  try {
    const bool fixed = optXCopies_->isChecked();
    // The check below uses !(copies > 0) rather than copies <= 0, so a result that compares false
    // either way is also rejected.
    const double copies = leadingNumber(txtNumberofCopies_->text());
    // The checks run in order: count, then column, then shape. The first one that fails shows its
    // message, moves focus to its control and returns, leaving the dialog open and Tag() empty.
    if (fixed && !(copies > 0)) {
      showMessageBox("Please enter a valid \"Number of Copies\" value", MessageButtons::OK, MessageIcon::Information);
      txtNumberofCopies_->setFocus();
      return;
    }
    if (!fixed && cmbFields_->currentIndex() < 0) {
      showMessageBox("Please select a Field to Use for the Number of Copies", MessageButtons::OK, MessageIcon::Information);
      cmbFields_->setFocus();
      return;
    }
    if (cmbLabelShape_->currentIndex() < 0) {
      showMessageBox("Please select a Label Shape.", MessageButtons::OK, MessageIcon::Information);
      cmbLabelShape_->setFocus();
      return;
    }
    if (fixed) {
      label_->setPrintUnitQTYType(0);
      // The count is stored as NumText's text of the parsed number, not the raw box text.
      label_->setPrintUnitQTYValue(NumText(copies));
    } else {
      label_->setPrintUnitQTYType(1);
      label_->setPrintUnitQTYValue(cmbFields_->currentText());
    }
    // This adds 1 back, reversing the offset used in Form_Load. For example, "Oval" at index 3 is
    // stored as 4.
    const int shape = cmbLabelShape_->currentIndex() + 1;
    label_->setLabelShape(shape);
    label_->UpdateObject(-999, "Apply Properties");
    tag_ = QStringLiteral("1");
    hide();
  } catch (...) {
    ReportError("cmdApply_Click", kModule);
  }
}

void frmLabelProperties::cmdCancel_Click() { hide(); }

// Esc goes to the same hide as Cancel, so nothing is written and Tag() stays empty.
void frmLabelProperties::reject() { cmdCancel_Click(); }

void frmLabelProperties::FillCombo(bool bRefresh, const QString& sField) {
  try {
    QStringList names;
    ReadColumnNames(names, bRefresh, false);
    cmbFields_->clear();
    cmbFields_->addItems(names);
    // The field named in sField is reselected only on an exact match. If it is absent, indexOf
    // gives -1 and no field is selected.
    SetListIndex(cmbFields_, static_cast<int>(names.indexOf(sField)));
  } catch (...) {
    ReportError("FillCombo", kModule);
  }
}

void frmLabelProperties::cmdRefresh_Click() {
  try {
    // The whole dialog is disabled while the connection dialog is open. Both paths turn it back
    // on, so an exception cannot leave it disabled.
    setEnabled(false);
    // The list is reloaded only when OfferConnectionDialog returns true, and the current column
    // stays selected if it still exists.
    if (OfferConnectionDialog(this)) FillCombo(true, cmbFields_->currentText());
    setEnabled(true);
  } catch (...) {
    setEnabled(true);
    ReportError("cmdRefresh_Click", kModule);
  }
}

void frmLabelProperties::cmdView_Click() {
  try {
    // A preview is shown only when a column name is present.
    if (!cmbFields_->currentText().isEmpty()) ShowColumnPreview(this, cmdView_, cmbFields_->currentText());
  } catch (...) {
    ReportError("cmdView_Click", kModule);
  }
}

}  // namespace lorvane
