#include "dialogs/FieldBinding.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "dialogs/DialogSupport.h"
#include "dialogs/PropertyDialogHooks.h"
#include "platform/Prompt.h"
#include "base/ErrorReporter.h"

namespace lorvane {

FieldBinding::FieldBinding(const Controls& controls, const char* moduleName, bool quietWhenHidden,
                           std::function<void()> sourceChosen, std::function<void()> fieldChosen)
    : c_(controls),
      module_(moduleName),
      quietWhenHidden_(quietWhenHidden),
      sourceChosen_(std::move(sourceChosen)),
      fieldChosen_(std::move(fieldChosen)) {}

QComboBox* FieldBinding::NewSourceList(QWidget* parent) {
  auto* list = Named(new QComboBox(parent), "cmbSource");
  list->addItems({"Fixed Text Value", "Get from Data Source"});
  list->setToolTip(
      "Fixed Text Value is Custom Text you Enter, From a Datasource is from a Textfile, Excel, Access or External "
      "Database");
  SetListIndex(list, -1);
  return list;
}

void FieldBinding::NewFieldButtons(QWidget* parent, QPushButton*& refresh, QPushButton*& view) {
  refresh = DialogButton("Connection Settings", "cmdRefresh", parent);
  refresh->setToolTip("Refresh Existing Data source");
  view = DialogButton("Preview", "cmdView", parent);
  view->setToolTip("Preview Currently selected Field's Data");
}

QString FieldBinding::FixedValue(const QString& caption, const QString& table, const QString& index) {
  return caption.contains('{') ? LatestFixedText(table, index) : caption;
}

QString FieldBinding::FieldReference() const { return "{" + c_.cmbFields->currentText() + "}"; }

void FieldBinding::FillCombo(bool bRefresh, QString sField) {
  try {
    if (sField.contains('}') && sField.contains('{')) sField = sField.mid(1, sField.size() - 2);
    QStringList names;
    for (;;) {
      if (ReadColumnNames(names, bRefresh, quietWhenHidden_ && !c_.dialog->isVisible()) == 1) {
        fillFinished_ = true;
        break;
      }
      if (!OfferConnectionDialog(c_.dialog)) {
        fillFinished_ = true;
        break;
      }
      fillFinished_ = false;
    }
    c_.cmbFields->clear();
    const int match = static_cast<int>(names.indexOf(sField));
    c_.cmbFields->addItems(names);
    SetListIndex(c_.cmbFields, match);
    if (match >= 0) fieldChosen_();
  } catch (...) {
    ReportError("FillCombo", module_);
  }
}

void FieldBinding::showFieldControls(bool field) {
  c_.lblValue->setVisible(!field);
  c_.lblField->setVisible(field);
  c_.cmbFields->setVisible(field);
  c_.cmdRefresh->setVisible(field);
  c_.cmdView->setVisible(field);
}

bool FieldBinding::settleFieldSource() {
  if (c_.cmbFields->count() > 0) return true;
  if (fillFinished_) {
    SetListIndex(c_.cmbSource, 0);
    sourceChosen_();
  } else if (c_.dialog->isVisible()) {
    showMessageBox("This datasource does not contain any data.", MessageButtons::OK, MessageIcon::Information);
    OfferConnectionDialog(c_.dialog);
  }
  return false;
}

bool FieldBinding::fieldMissing(QTabWidget* tabs, int sourceTab) {
  if (c_.cmbSource->currentIndex() != 1 || !c_.cmbFields->currentText().isEmpty()) return false;
  showMessageBox("Please select the Data Source Field you want to use.", MessageButtons::OK, MessageIcon::Information);
  tabs->setCurrentIndex(sourceTab);
  c_.cmbFields->setFocus();
  return true;
}

void FieldBinding::cmdRefresh_Click(bool bRefresh) {
  try {
    c_.dialog->setEnabled(false);
    if (OfferConnectionDialog(c_.dialog)) {
      FillCombo(bRefresh, c_.cmbFields->currentText());
      c_.cmbFields->setFocus();
    }
    c_.dialog->setEnabled(true);
  } catch (...) {
    c_.dialog->setEnabled(true);
    ReportError("cmdRefresh_Click", module_);
  }
}

void FieldBinding::cmdView_Click() {
  try {
    if (!c_.cmbFields->currentText().isEmpty())
      ShowColumnPreview(c_.dialog, c_.cmdView, c_.cmbFields->currentText());
  } catch (...) {
    ReportError("cmdView_Click", module_);
  }
}

}  // namespace lorvane
