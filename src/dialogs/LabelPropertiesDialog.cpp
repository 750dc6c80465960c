/*
 * Builds and runs the "Label Properties" dialog, which edits where a label's copy count comes from
 * and the label's shape. The constructor lays out the controls and wires their signals, then calls
 * initialize, which reads the target's values into values_ and sets the controls from them. The
 * radio buttons' toggles drive updateCopiesControls, which enables either the number box or the
 * column controls. On OK, saveChanges checks the entries, writes them into values_, hands them to
 * the target and has it record the change. The column list comes from readColumnNames through the
 * dialog's services and is read again after the connection dialog is accepted.
 */
#include "dialogs/LabelPropertiesDialog.h"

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

#include "windowkit/ThemeColours.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/PropertyDialogHooks.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "windowkit/BusyWindow.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {

const char* const kModule = "LabelPropertiesDialog";
// The run of spaces in each caption is where copiesBox_ sits, and the two captions differ only in
// Copy and Copies, so the box stays over the same gap when the caption switches.
const char* const kCopies = "Print              Copies of Each Label";
const char* const kCopy = "Print              Copy of Each Label";
// The lock state that tells the designer to keep the one the label has in the project.
constexpr int kKeepStoredLockState = -999;
// The shape list shows the shapes in their stored order, from the first.
constexpr int kFirstShape = static_cast<int>(LabelShapeKind::RoundCorners);

// Sets both the Base and Button roles, so a line edit and a combo box both take the colour; used
// to grey whichever copies controls are inactive.
void setFill(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  SetSurface(palette, QPalette::Base, colour);
  SetSurface(palette, QPalette::Button, colour);
  w->setPalette(palette);
}

}  // namespace

LabelPropertiesDialog::LabelPropertiesDialog(std::unique_ptr<LabelPropertiesTarget> label, QWidget* parent,
                                             PropertyDialogServices services)
    : PropertyDialog(kModule, parent), label_(std::move(label)) {
  setServices(std::move(services));
  setUpPropertyDialog(*this, "Label Properties", 6600, 3600);

  auto* outer = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  auto* general = new QWidget;
  auto* page = new QVBoxLayout(general);

  auto* copies = named(new QGroupBox("Print Number of Copies", general), "copiesFrame");
  QFont bold = copies->font();
  bold.setBold(true);
  copies->setFont(bold);
  auto* grid = new QGridLayout(copies);
  // Its parent is the group box, as is columnCopiesButton_'s, so the two radio buttons are
  // exclusive with each other.
  fixedCopiesButton_ = named(new QRadioButton(kCopies, copies), "fixedCopiesButton");
  fixedCopiesButton_->setFont(font());
  fixedCopiesButton_->setToolTip("Number of Copies to Print of Each Label");
  grid->addWidget(fixedCopiesButton_, 0, 0, 1, 3);
  // The number box lies over the gap in the option's caption.
  copiesBox_ = named(new QLineEdit(fixedCopiesButton_), "copiesBox");
  copiesBox_->setFont(font());
  limitTypedLength(copiesBox_, 4);
  copiesBox_->setAlignment(Qt::AlignRight);
  const QFontMetrics metrics(font());
  // Coordinates are in the radio button's own space: the box starts after the width of "Print "
  // and spans the blank run of the caption, less 4 pixels.
  copiesBox_->setGeometry(22 + metrics.horizontalAdvance("Print "), 0,
                                  metrics.horizontalAdvance("              ") - 4, metrics.height() + 6);
  // The option is as tall as the box lying over it.
  fixedCopiesButton_->setMinimumHeight(copiesBox_->height());
  columnCopiesButton_ = named(new QRadioButton("Get Copies from Column in Data Source", copies),
                                "columnCopiesButton");
  columnCopiesButton_->setFont(font());
  columnCopiesButton_->setToolTip(
      "Number of Copies to Print of Each Label can be Specify by a Field in Your Data source");
  grid->addWidget(columnCopiesButton_, 1, 0, 1, 3);
  auto* columnCaption = named(new QLabel("Select a Column :", copies), "columnLabel");
  columnCaption->setFont(font());
  grid->addWidget(columnCaption, 2, 0);
  fieldBox_ = named(new QComboBox(copies), "fieldBox");
  fieldBox_->setFont(font());
  fieldBox_->setToolTip("Selected Field to Use as the Number of Copies Field");
  grid->addWidget(fieldBox_, 2, 1, 1, 2);
  connectionButton_ = dialogButton("Connection Settings", "connectionButton", copies);
  connectionButton_->setFont(font());
  connectionButton_->setToolTip("Refresh Dropdown List of Field Names from Data Source");
  previewButton_ = dialogButton("Preview", "previewButton", copies);
  previewButton_->setFont(font());
  previewButton_->setToolTip("Preview Data of selected Field from your Data Source");
  grid->addWidget(connectionButton_, 3, 1);
  grid->addWidget(previewButton_, 3, 2);
  page->addWidget(copies);

  auto* shapeRow = new QHBoxLayout;
  shapeRow->addWidget(named(new QLabel("Label Shape :", general), "shapeLabel"));
  shapeBox_ = named(new QComboBox(general), "shapeBox");
  shapeBox_->addItems({"Round Corners", "Sharp Corners", "Circle", "Oval"});
  // No shape is selected until initialize picks the label's own.
  setListIndex(shapeBox_, -1);
  shapeRow->addWidget(shapeBox_, 1);
  page->addLayout(shapeRow);
  tabs->addTab(general, "General");
  outer->addWidget(tabs);

  addButtonRow(outer, EnterKey::DefaultButton);

  // Toggling fires on both radio buttons, but only the one turned on runs its handler, so each
  // switch updates the controls once.
  connect(fixedCopiesButton_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) chooseFixedCopies();
  });
  connect(columnCopiesButton_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) chooseColumnCopies();
  });
  // Keeps the caption's Copy or Copies in step with the number typed.
  connect(copiesBox_, &QLineEdit::textChanged, this, [this] { updateCopiesCaption(); });
  copiesBox_->installEventFilter(this);
  connect(connectionButton_, &QPushButton::clicked, this, [this] { editConnection(); });
  connect(previewButton_, &QPushButton::clicked, this, [this] { previewColumn(); });
  // Taller where the system font needs more room than the window was drawn
  // for, so that no row is squeezed.
  setFixedSize(size().expandedTo(outer->minimumSize()));

  // Runs after the signals are connected, so checking a radio button there already runs
  // updateCopiesControls and sets the enabled state and colours.
  initialize();
}

LabelPropertiesDialog::~LabelPropertiesDialog() = default;

void LabelPropertiesDialog::initialize() {
  guarded("initialize", kModule, [&] {
    values_ = label_->values();
    QString column;
    // The radio button is checked before the text is set, so whatever updateCopiesControls puts in
    // the box on that toggle is replaced by the stored count.
    if (values_.copiesSource == CopiesSource::FixedCount) {
      fixedCopiesButton_->setChecked(true);
      copiesBox_->setText(values_.copiesValue);
    } else {
      columnCopiesButton_->setChecked(true);
      column = values_.copiesValue;
    }
    // Maps the stored shape to a list row: RoundCorners gives 0, the next kind 1, and so on. A
    // kind outside the four rows leaves no selection, which saveChanges then refuses.
    const int shape = static_cast<int>(values_.shape) - kFirstShape;
    setListIndex(shapeBox_, shape >= 0 && shape < shapeBox_->count() ? shape : -1);
    // With a fixed count, column stays empty, and readColumnNames drops empty names, so no field
    // is selected.
    fillFieldBox(false, column);
  });
}

void LabelPropertiesDialog::chooseFixedCopies() {
  guarded("chooseFixedCopies", kModule, [&] { updateCopiesControls(); });
}

void LabelPropertiesDialog::chooseColumnCopies() {
  guarded("chooseColumnCopies", kModule, [&] { updateCopiesControls(); });
}

void LabelPropertiesDialog::updateCopiesControls() {
  guarded("updateCopiesControls", kModule, [&] {
    // The inactive side takes the window's button colour, and the active side takes the colour
    // SurfaceColour gives for white.
    const QColor buttonFace = palette().color(QPalette::Button);
    const bool fixed = fixedCopiesButton_->isChecked();
    if (fixed) {
      setFill(copiesBox_, SurfaceColour(Qt::white, QPalette::Base));
      copiesBox_->setEnabled(true);
      copiesBox_->setFrame(true);
      // A fixed count starts from "1" when the box holds no number.
      if (!IsNumericText(copiesBox_->text())) copiesBox_->setText("1");
      setFill(fieldBox_, buttonFace);
    } else {
      setFill(copiesBox_, buttonFace);
      copiesBox_->setEnabled(false);
      copiesBox_->setFrame(false);
      setFill(fieldBox_, SurfaceColour(Qt::white, QPalette::Base));
      // The disabled box shows "1" rather than nothing.
      if (copiesBox_->text().isEmpty()) copiesBox_->setText("1");
    }
    fieldBox_->setEnabled(!fixed);
    connectionButton_->setEnabled(!fixed);
    previewButton_->setEnabled(!fixed);
  });
}

void LabelPropertiesDialog::updateCopiesCaption() {
  guarded("updateCopiesCaption", kModule, [&] {
    // Compares the exact text: "1" gives the singular caption, while "01" or "2" give the plural
    // one.
    fixedCopiesButton_->setText(copiesBox_->text() == QLatin1String("1") ? kCopy : kCopies);
  });
}

void LabelPropertiesDialog::selectCopiesText() {
  guarded("selectCopiesText", kModule, [&] { copiesBox_->selectAll(); });
}

void LabelPropertiesDialog::settleCopiesText() {
  guarded("settleCopiesText", kModule, [&] {
    // Leaving the box with text that is not a number puts back "1".
    if (!IsNumericText(copiesBox_->text())) copiesBox_->setText("1");
  });
}

bool LabelPropertiesDialog::eventFilter(QObject* watched, QEvent* event) {
  // Focus entering the number box selects its text, so typing replaces it, and focus leaving
  // settles it. Every event still goes on to the base filter.
  if (watched == copiesBox_) {
    if (event->type() == QEvent::FocusIn) selectCopiesText();
    if (event->type() == QEvent::FocusOut) settleCopiesText();
  }
  return PropertyDialog::eventFilter(watched, event);
}

bool LabelPropertiesDialog::saveChanges() {
  const bool fixed = fixedCopiesButton_->isChecked();
  // Read even for a column source but used only for a fixed one; for example, "3" gives 3, which
  // is stored back through formatNumber.
  const double copies = leadingNumber(copiesBox_->text());
  // !(copies > 0) rejects zero, negatives and NaN alike. The checks run in the order copies,
  // field, shape; the first failure focuses its control and returns false, which keeps the dialog
  // open.
  if (fixed && !(copies > 0)) {
    showMessageBox("Please enter a valid \"Number of Copies\" value", MessageButtons::OK, MessageIcon::Information);
    copiesBox_->setFocus();
    return false;
  }
  if (!fixed && fieldBox_->currentIndex() < 0) {
    showMessageBox("Please select a Field to Use for the Number of Copies", MessageButtons::OK, MessageIcon::Information);
    fieldBox_->setFocus();
    return false;
  }
  if (shapeBox_->currentIndex() < 0) {
    showMessageBox("Please select a Label Shape.", MessageButtons::OK, MessageIcon::Information);
    shapeBox_->setFocus();
    return false;
  }
  if (fixed) {
    values_.copiesSource = CopiesSource::FixedCount;
    values_.copiesValue = formatNumber(copies);
  } else {
    values_.copiesSource = CopiesSource::DataColumn;
    values_.copiesValue = fieldBox_->currentText();
  }
  // Reverses initialize's mapping, so row 0 becomes RoundCorners.
  values_.shape = static_cast<LabelShapeKind>(shapeBox_->currentIndex() + kFirstShape);
  label_->setValues(values_);
  // The values are set on the target before it records the change, so the recorded step holds
  // them.
  label_->UpdateObject(kKeepStoredLockState, "Apply Properties");
  return true;
}

void LabelPropertiesDialog::fillFieldBox(bool rereadColumns, const QString& fieldToSelect) {
  guarded("fillFieldBox", kModule, [&] {
    QStringList names;
    // readColumnNames clears names first, so a failed read leaves an empty list and no selection.
    readColumnNames(&services(), names, rereadColumns, false);
    fieldBox_->clear();
    fieldBox_->addItems(names);
    // indexOf gives -1 for a name not in the list, which leaves the box unselected.
    setListIndex(fieldBox_, static_cast<int>(names.indexOf(fieldToSelect)));
  });
}

void LabelPropertiesDialog::editConnection() {
  guarded("editConnection", kModule, [&] {
    // Back before an error is reported.
    BusyWindow busy(this);
    // Only an accepted connection dialog rereads the columns. The current field stays selected if
    // the new list still has it; otherwise nothing is selected.
    if (offerConnectionDialog(&services(), this)) fillFieldBox(true, fieldBox_->currentText());
  });
}

void LabelPropertiesDialog::previewColumn() {
  guarded("previewColumn", kModule, [&] {
    // There is nothing to preview while no field is chosen.
    if (!fieldBox_->currentText().isEmpty())
      showColumnPreview(&services(), this, previewButton_, fieldBox_->currentText());
  });
}

}  // namespace lorvane
