/*
 * Drives the data-field half of an item dialog's Source tab through controls the dialog builds and
 * hands in. fillFieldBox loads the column names, retrying through the connection dialog, and
 * records in fillFinished_ whether it got past that loop. settleFieldSource then keeps the data
 * source or falls back to fixed text. Both dialog callbacks run whenever this code itself changes
 * the source or selects a field.
 */
#include "dialogs/FieldBinding.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "dialogs/DialogSupport.h"
#include "dialogs/PropertyDialogHooks.h"
#include "windowkit/Prompt.h"
#include "windowkit/BusyWindow.h"
#include "base/ErrorReporter.h"

namespace lorvane {

FieldBinding::FieldBinding(const Controls& controls, const char* moduleName, bool quietWhenHidden,
                           std::function<void()> sourceChosen, std::function<void()> fieldChosen)
    : c_(controls),
      module_(moduleName),
      quietWhenHidden_(quietWhenHidden),
      sourceChosen_(std::move(sourceChosen)),
      fieldChosen_(std::move(fieldChosen)) {}

QComboBox* FieldBinding::newSourceList(QWidget* parent) {
  auto* list = named(new QComboBox(parent), "sourceBox");
  // Entries follow ValueSource order, so index 0 is formatFixed and index 1 is DataField; the list
  // starts at index -1.
  list->addItems({"Fixed Text Value", "Get from Data Source"});
  list->setToolTip(
      "Fixed Text Value is Custom Text you Enter, From a Datasource is from a Textfile, Excel, Access or External "
      "Database");
  setListIndex(list, -1);
  return list;
}

void FieldBinding::newFieldButtons(QWidget* parent, QPushButton*& refresh, QPushButton*& view) {
  refresh = dialogButton("Connection Settings", "connectionButton", parent);
  refresh->setToolTip("Refresh Existing Data source");
  view = dialogButton("Preview", "previewButton", parent);
  view->setToolTip("Preview Currently selected Field's Data");
}

QString FieldBinding::fixedValue(const PropertyDialogServices* services, const QString& caption, const QString& table,
                                 const QString& index) {
  // A caption holding '{' still names a field such as "{Price}", so the shown text is the last
  // fixed text stored for this table and index instead.
  return caption.contains('{') ? latestFixedText(openProjectConnection(services), table, index) : caption;
}

QString FieldBinding::fieldReference() const { return "{" + c_.fieldBox->currentText() + "}"; }

void FieldBinding::fillFieldBox(bool rereadColumns, QString fieldToSelect) {
  guarded("fillFieldBox", module_, [&] {
    // Drops the first and last characters, so "{Price}" becomes "Price" for the lookup below.
    if (fieldToSelect.contains('}') && fieldToSelect.contains('{')) fieldToSelect = fieldToSelect.mid(1, fieldToSelect.size() - 2);
    QStringList names;
    for (;;) {
      // A result of 1 means the names were read; a hidden dialog with quietWhenHidden_ reads
      // without messages of its own.
      if (readColumnNames(c_.services, names, rereadColumns, quietWhenHidden_ && !c_.dialog->isVisible()) == 1) {
        fillFinished_ = true;
        break;
      }
      // Declining the connection dialog ends the loop with whatever names were read; accepting it
      // reads again.
      if (!offerConnectionDialog(c_.services, c_.dialog)) {
        fillFinished_ = true;
        break;
      }
      // Both exits set the flag, so it is false only between an accepted connection dialog and the
      // next read.
      fillFinished_ = false;
    }
    c_.fieldBox->clear();
    // Looked up before the names are added; -1 leaves no field selected and skips fieldChosen_.
    const int match = static_cast<int>(names.indexOf(fieldToSelect));
    c_.fieldBox->addItems(names);
    setListIndex(c_.fieldBox, match);
    if (match >= 0) fieldChosen_();
  });
}

void FieldBinding::showFieldControls(bool field) {
  c_.valueCaption->setVisible(!field);
  c_.fieldCaption->setVisible(field);
  c_.fieldBox->setVisible(field);
  c_.connectionButton->setVisible(field);
  c_.previewButton->setVisible(field);
}

bool FieldBinding::settleFieldSource() {
  if (c_.fieldBox->count() > 0) return true;
  // An empty list after a finished fill turns the item into a fixed value, running sourceChosen_
  // just as a user choice would.
  if (fillFinished_) {
    setListIndex(c_.sourceBox, static_cast<int>(ValueSource::formatFixed));
    sourceChosen_();
  } else if (c_.dialog->isVisible()) {
    showMessageBox("This datasource does not contain any data.", MessageButtons::OK, MessageIcon::Information);
    offerConnectionDialog(c_.services, c_.dialog);
  }
  return false;
}

bool FieldBinding::fieldMissing(QTabWidget* tabs, int sourceTab) {
  if (c_.sourceBox->currentIndex() != static_cast<int>(ValueSource::DataField) || !c_.fieldBox->currentText().isEmpty()) return false;
  showMessageBox("Please select the Data Source Field you want to use.", MessageButtons::OK, MessageIcon::Information);
  tabs->setCurrentIndex(sourceTab);
  c_.fieldBox->setFocus();
  return true;
}

void FieldBinding::editConnection(bool rereadColumns) {
  guarded("editConnection", module_, [&] {
    bool changed = false;
    {
      // Back before an error is reported.
      BusyWindow busy(c_.dialog);
      changed = offerConnectionDialog(c_.services, c_.dialog);
      // The current field name is passed so the refilled list keeps it selected when the new
      // source still has it.
      if (changed) fillFieldBox(rereadColumns, c_.fieldBox->currentText());
    }
    // Once the dialog takes input again.
    if (changed) c_.fieldBox->setFocus();
  });
}

void FieldBinding::previewColumn() {
  guarded("previewColumn", module_, [&] {
    if (!c_.fieldBox->currentText().isEmpty())
      showColumnPreview(c_.services, c_.dialog, c_.previewButton, c_.fieldBox->currentText());
  });
}

}  // namespace lorvane
