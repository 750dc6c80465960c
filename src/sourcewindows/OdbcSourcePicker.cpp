/*
 * Shows the ODBC data sources as a two-column list in a fixed-size dialog and records which one
 * the user picks. The caller fills the list through fillSourceList, which also stores a non-empty
 * name as chosenSource_ before any choice is made. OK and a double click go through confirmChoice,
 * which overwrites that name. Cancel, Escape and the close button only hide the window and leave
 * the name alone. The "Add DSN" menu entry starts the first ODBC administrator program that can be
 * started, and "Refresh" rebuilds the list while keeping the stored name selected.
 */
#include "sourcewindows/OdbcSourcePicker.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "datasource/odbc/OdbcSource.h"
#include "platform/AppError.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "web/FormLayout.h"

namespace lorvane {

namespace {

// The graphical ODBC administrators of the platform, tried in this order.
const char* const kAdministrators[] = {"ODBCManageDataSourcesQ5", "ODBCManageDataSourcesQ4", "odbc-config-gui"};

}  // namespace

OdbcSourcePicker::OdbcSourcePicker(QWidget* parent) : QDialog(parent) {
  // The default starter looks the program up with findExecutable and starts it detached without
  // waiting. It reports false when the program is not found or does not start; setProgramStarter
  // replaces it.
  programStarter_ = [](const QString& program) {
    const QString path = QStandardPaths::findExecutable(program);
    return !path.isEmpty() && QProcess::startDetached(path, {});
  };
  setObjectName("OdbcSourcePicker");
  setWindowTitle("ODBC Data Sources");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetBackColour(this, ColourFromBgr(0x00EEEAE9));
  SetFont(this, "MS Sans Serif", 9.75);
  // The size is given in twips and turned into pixels by integer division, so any fraction of a
  // pixel is dropped.
  const int px = static_cast<int>(kTwipsPerScreenPixel);
  setFixedSize(5835 / px, 4890 / px);

  auto* menu = new QMenuBar(this);
  addSourceAction_ = menu->addAction("Add DSN");
  refreshListAction_ = menu->addAction("   Refresh");
  sourceList_ = new QTreeWidget(this);
  sourceList_->setObjectName("sourceList");
  sourceList_->setRootIsDecorated(false);
  sourceList_->setAllColumnsShowFocus(true);
  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName("okButton");
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("cancelButton");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu);
  layout->addWidget(sourceList_);
  layout->addLayout(buttons);

  connect(okButton_, &QPushButton::clicked, this, [this] { confirmChoice(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelDialog(); });
  connect(sourceList_, &QTreeWidget::itemDoubleClicked, this, [this] { confirmChoice(); });
  connect(addSourceAction_, &QAction::triggered, this, [this] { startOdbcAdministrator(); });
  connect(refreshListAction_, &QAction::triggered, this, [this] { refreshSourceList(); });

  // Centres the dialog on the primary screen; with no primary screen it stays where Qt placed it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void OdbcSourcePicker::fillSourceList(const QString& nameToSelect) {
  guarded("fillSourceList", "OdbcSourcePicker", [&] {
    // The name is stored here, before OK, so a later Cancel still leaves it readable through
    // chosenSource().
    QString select = nameToSelect;
    if (!select.isEmpty())
      chosenSource_ = select;
    else
      select = chosenSource_;
    sourceList_->clear();
    sourceList_->setColumnCount(2);
    sourceList_->setHeaderLabels({"DSN Name", "DSN Driver"});
    // Widths come from a third of the list's current width, e.g. a width of 300 gives w = 100 and
    // sections of 130 and 160.
    const int w = sourceList_->width() / 3;
    sourceList_->header()->resizeSection(0, static_cast<int>(w * 1.3));
    sourceList_->header()->resizeSection(1, static_cast<int>(w * 1.6));
    QTreeWidgetItem* chosen = nullptr;
    for (const OdbcDataSource& source : OdbcDataSources()) {
      auto* item = new QTreeWidgetItem(sourceList_, {source.name, source.driver});
      // With duplicate names the last match wins, because chosen is reassigned on each match.
      if (source.name == select) chosen = item;
    }
    // With no match, chosen is null and the current item is cleared.
    sourceList_->setCurrentItem(chosen);
    if (chosen) chosen->setSelected(true);
  });
}

void OdbcSourcePicker::confirmChoice() {
  guarded("confirmChoice", "OdbcSourcePicker", [&] {
    QTreeWidgetItem* item = sourceList_->currentItem();
    // A current item that is not selected counts as no choice, so the dialog stays open and
    // chosenSource_ keeps its value.
    if (sourceList_->topLevelItemCount() == 0 || !item || !item->isSelected()) return;
    chosenSource_ = item->text(0);
    hide();
  });
}

void OdbcSourcePicker::cancelDialog() { hide(); }

// Escape and the window's close button end up here, so they hide the dialog like Cancel and never
// call QDialog::reject's own handling.
void OdbcSourcePicker::reject() { cancelDialog(); }

void OdbcSourcePicker::startOdbcAdministrator() {
  guarded("startOdbcAdministrator", "OdbcSourcePicker", [&] {
    // Stops at the first program the starter reports as started; the later names are not tried.
    for (const char* program : kAdministrators)
      if (programStarter_ && programStarter_(QString::fromLatin1(program))) return;
    // Reached only when every name failed, or when no starter is set.
    throw AppError(errnum::kFileNotFound, "No ODBC data source administrator could be started.");
  });
}

void OdbcSourcePicker::refreshSourceList() {
  guarded("refreshSourceList", "OdbcSourcePicker", [&] {
    // An empty name makes fillSourceList reselect the name already held in chosenSource_.
    fillSourceList(QString());
  });
}

}  // namespace lorvane
