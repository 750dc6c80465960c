/*
 * Lists the machine's ODBC data sources in a two-column list and lets the user pick one by name.
 * tag_ holds both the name to preselect and the name the user picked. FillDSNs rebuilds the list
 * and selects the row whose name matches tag_. OK or a double-click stores the selected name in
 * tag_ and hides the dialog; Cancel and the close box only hide it, leaving tag_ unchanged. "Add
 * DSN" launches the first platform ODBC administrator that will start, and Refresh rebuilds the
 * list while keeping the remembered selection.
 */
#include "datasource/frmDSNs.h"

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

#include "datasource/OdbcSource.h"
#include "platform/AppError.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "web/FormLayout.h"

namespace lorvane {

namespace {

// The graphical ODBC administrators of the platform, tried in this order.
const char* const kAdministrators[] = {"ODBCManageDataSourcesQ5", "ODBCManageDataSourcesQ4", "odbc-config-gui"};

}  // namespace

// Returns a modifiable reference to a static launcher, so the way programs are started can be
// swapped. By default it succeeds only when the program is found on the search path and detaches
// successfully.
std::function<bool(const QString&)>& frmDSNs::programStarter() {
  static std::function<bool(const QString&)> starter = [](const QString& program) {
    const QString path = QStandardPaths::findExecutable(program);
    return !path.isEmpty() && QProcess::startDetached(path, {});
  };
  return starter;
}

frmDSNs::frmDSNs(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDSNs");
  setWindowTitle(" ");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetBackColour(this, ColourFromBgr(0x00EEEAE9));
  SetFont(this, "MS Sans Serif", 9.75);
  // The window size is given in twips and divided by whole pixels; at 15 twips per pixel the
  // window is 389 by 326.
  const int px = static_cast<int>(kTwipsPerScreenPixel);
  setFixedSize(5835 / px, 4890 / px);

  auto* menu = new QMenuBar(this);
  mnuAddDSN_ = menu->addAction("Add DSN");
  mnuRefresh_ = menu->addAction("   Refresh");
  lstDSN_ = new QTreeWidget(this);
  lstDSN_->setObjectName("lstDSN");
  lstDSN_->setRootIsDecorated(false);
  lstDSN_->setAllColumnsShowFocus(true);
  cmdApply_ = new QPushButton("OK", this);
  cmdApply_->setObjectName("cmdApply");
  cmdApply_->setDefault(true);
  cmdCancel_ = new QPushButton("Cancel", this);
  cmdCancel_->setObjectName("cmdCancel");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdApply_);
  buttons->addWidget(cmdCancel_);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu);
  layout->addWidget(lstDSN_);
  layout->addLayout(buttons);

  connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(lstDSN_, &QTreeWidget::itemDoubleClicked, this, [this] { cmdApply_Click(); });
  connect(mnuAddDSN_, &QAction::triggered, this, [this] { mnuAddDSN_Click(); });
  connect(mnuRefresh_, &QAction::triggered, this, [this] { mnuRefresh_Click(); });

  // Centres the window on the primary screen, if there is one.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void frmDSNs::FillDSNs(const QString& sItemToSelect) {
  try {
    QString select = sItemToSelect;
    // A non-empty argument becomes the remembered choice; an empty one, as Refresh passes, reuses
    // the previous tag_.
    if (!select.isEmpty())
      tag_ = select;
    else
      select = tag_;
    lstDSN_->clear();
    lstDSN_->setColumnCount(2);
    lstDSN_->setHeaderLabels({"DSN Name", "DSN Driver"});
    // Splits the list width into thirds; at a width of 300, the columns become 130 and 160 pixels.
    const int w = lstDSN_->width() / 3;
    lstDSN_->header()->resizeSection(0, static_cast<int>(w * 1.3));
    lstDSN_->header()->resizeSection(1, static_cast<int>(w * 1.6));
    QTreeWidgetItem* chosen = nullptr;
    for (const OdbcDataSource& source : OdbcDataSources()) {
      auto* item = new QTreeWidgetItem(lstDSN_, {source.name, source.driver});
      if (source.name == select) chosen = item;
    }
    // When no name matches, chosen is null and nothing is current, so OK does nothing until the
    // user picks a row.
    lstDSN_->setCurrentItem(chosen);
    if (chosen) chosen->setSelected(true);
  } catch (...) {
    ReportError("FillDSNs", "frmDSNs");
  }
}

void frmDSNs::cmdApply_Click() {
  try {
    QTreeWidgetItem* item = lstDSN_->currentItem();
    // Without a current, selected row, OK neither stores a name nor closes the dialog.
    if (lstDSN_->topLevelItemCount() == 0 || !item || !item->isSelected()) return;
    tag_ = item->text(0);
    hide();
  } catch (...) {
    ReportError("cmdApply_Click", "frmDSNs");
  }
}

void frmDSNs::cmdCancel_Click() { hide(); }

void frmDSNs::reject() { cmdCancel_Click(); }

void frmDSNs::mnuAddDSN_Click() {
  try {
    // Stops at the first administrator that starts; if none starts, the error is reported under
    // this handler's name.
    for (const char* program : kAdministrators)
      if (programStarter()(QString::fromLatin1(program))) return;
    throw AppError(errnum::kFileNotFound, "No ODBC data source administrator could be started.");
  } catch (...) {
    ReportError("mnuAddDSN_Click", "frmDSNs");
  }
}

void frmDSNs::mnuRefresh_Click() {
  try {
    FillDSNs(QString());
  } catch (...) {
    ReportError("mnuRefresh_Click", "frmDSNs");
  }
}

}  // namespace lorvane
