/*
 * Builds and runs the modal connection settings dialog: four tabs, one per source kind, whose
 * index is stored as the connection type. Every control handler runs inside handle(), which
 * reports any exception. Most handlers call SaveChanges, which validates the current tab through
 * SaveSettings and writes the row to the project database. Many then call previewRefresh, which
 * imports the source through GetDataFromSource and shows its first rows in the grid. LoadSettings
 * fills the controls while the window is still hidden, so their handlers save but skip the
 * preview. OK saves, empties the other kinds' list caches and sets the tag to "1", which
 * ShowConnectionDialog returns.
 */
#include "datasource/frmConnection.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "datasource/DataImport.h"
#include "datasource/SourceLists.h"
#include "datasource/frmDSNs.h"
#include "datasource/frmSequentialNumbering.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "base/CommonUtils.h"
#include "web/FormLayout.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// These are the tab indexes of tabConnection_, in the order the tabs are added. SaveSettings
// stores the current index as ConnectionType, and LoadSettings and ClearOtherSourceCaches use that
// same number.
constexpr int kTextTab = 0, kExcelTab = 1, kAccessTab = 2, kOdbcTab = 3;
// The grid shows at most this many rows; the import takes them all.
constexpr int kMaxGridRows = 60000;
// Text files above this size are taken only after a question.
constexpr qint64 kLargeTextFile = 500000;

// Only blanks, not tabs or line breaks.
QString trimSpaces(const QString& s) {
  // Walks inward from both ends past ' ' only: two spaces, "a", a tab and a space become "a"
  // followed by the tab. A box of spaces becomes empty, which SaveSettings treats as blank.
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.mid(b, e - b);
}

// Places a new label at the given twip position with a fixed height of 300 twips; the parent owns
// it.
QLabel* label(QWidget* parent, const QString& text, double left, double top, double width = 1300) {
  auto* l = new QLabel(text, parent);
  PlaceInTwips(l, left, top, width, 300);
  return l;
}

template <typename T>
T* named(T* widget, const char* name) {
  // Sets the Qt object name and hands the widget back, so a control is created, named and stored
  // in one expression. enterPressed recognises the Access password box by this name.
  widget->setObjectName(name);
  return widget;
}

// A read-only path box: its text is set only by code (the browse buttons, LoadSettings and the
// sequence menu), never typed by the user.
QLineEdit* locationBox(QWidget* parent, const char* name) {
  auto* box = named(new QLineEdit(parent), name);
  box->setReadOnly(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, ColourFromBgr(0x00E0E0E0));
  box->setPalette(palette);
  return box;
}

void setPlainText(QPlainTextEdit* box, const QString& text) {
  // Every setPlainText emits textChanged, and the handlers on these boxes save or empty the grid.
  // Writing only a different text keeps an unchanged value from triggering them.
  if (box->toPlainText() != text) box->setPlainText(text);
}

// The sequence-file dialog stays loaded between uses, so its boxes keep
// what the user left in them.
frmSequentialNumbering& sequenceDialog() {
  static QPointer<frmSequentialNumbering> dialog;
  // The QPointer turns null if the dialog object is deleted, and the next call then creates a
  // fresh one.
  if (!dialog) {
    dialog = new frmSequentialNumbering;
    ApplyAppIcon(dialog);
  }
  return *dialog;
}

}  // namespace

// Builds every control first, then connects the handlers, then loads the stored settings. Nothing
// fires while the widgets are made, and the loading handlers find every control and the status
// hook already in place.
frmConnection::frmConnection(QWidget* parent) : QDialog(parent) {
  setObjectName("frmConnection");
  setWindowTitle("Connection Settings");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  SetBackColour(this, ColourFromBgr(0x00EEEAE9));
  SetFont(this, "MS Sans Serif", 9.75);

  auto* menu = new QMenuBar(this);
  QMenu* tools = menu->addMenu("Tools");
  mnuGenerateSequentialNumbering_ = tools->addAction("Generate Sequential Numbering Text File");

  auto* client = new QWidget(this);
  // The client area has a fixed size converted from twips. Every control below is placed
  // absolutely with PlaceInTwips, not by a layout.
  client->setFixedSize(ScreenPixels(8520), ScreenPixels(7170));
  statusBar1_ = new QStatusBar(this);
  statusBar1_->setSizeGripEnabled(false);
  statusPanel_ = new QLabel(statusBar1_);
  statusBar1_->addWidget(statusPanel_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menu);
  layout->addWidget(client);
  layout->addWidget(statusBar1_);

  tabConnection_ = named(new QTabWidget(client), "tabConnection");
  PlaceInTwips(tabConnection_, 0, 0, 8520, 3500);
  const char* titles[] = {"Text File", "MS Excel", "MS Access 97-2003", "ODBC / DSN"};
  QWidget* pages[4];
  // The tabs are added in kTextTab to kOdbcTab order, so the page at each index matches its build
  // function below.
  for (int i = 0; i < 4; ++i) {
    pages[i] = new QWidget;
    tabConnection_->addTab(pages[i], titles[i]);
  }
  buildTextTab(pages[kTextTab]);
  buildExcelTab(pages[kExcelTab]);
  buildAccessTab(pages[kAccessTab]);
  buildOdbcTab(pages[kOdbcTab]);

  cmdPreview_ = named(new QPushButton("Refresh Data", client), "cmdPreview");
  cmdPreview_->setToolTip("Preview the Refreshed data in the Grid Below");
  // SaveChanges enables Refresh Data once the settings are valid.
  cmdPreview_->setEnabled(false);
  PlaceInTwips(cmdPreview_, 60, 3560, 1500, 360);
  flxGridData_ = named(new QTableWidget(client), "flxGridData");
  flxGridData_->horizontalHeader()->hide();
  flxGridData_->verticalHeader()->hide();
  flxGridData_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  PlaceInTwips(flxGridData_, 30, 3980, 8460, 2760);
  // The grid stays hidden until SaveChanges accepts the settings.
  flxGridData_->hide();
  chkAutRefresh_ = named(new QCheckBox("Auto refresh data on every print.", client), "chkAutRefresh");
  PlaceInTwips(chkAutRefresh_, 120, 6800, 4000, 300);
  cmdApply_ = named(new QPushButton("OK", client), "cmdApply");
  PlaceInTwips(cmdApply_, 5760, 6760, 1260, 360);
  cmdCancel_ = named(new QPushButton("Cancel", client), "cmdCancel");
  PlaceInTwips(cmdCancel_, 7140, 6760, 1260, 360);
  // No button is the default, so Return is never taken by a button; eventFilter and enterPressed
  // decide what Enter does.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  connectHandlers();
  // The window sees every key before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // Routes status text from the import code to the status bar. The QPointer keeps text from
  // reaching a deleted label, and the destructor empties the hook.
  dataSourceHooks().connectionStatus = [panel = QPointer<QLabel>(statusPanel_)](const QString& text) {
    if (panel) panel->setText(text);
  };

  adjustSize();
  // Centres the window on the primary screen; with no primary screen it keeps the position Qt
  // gives it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());

  // Loading: the window is still hidden, so previews do nothing.
  tag_.clear();
  // The handlers that LoadSettings triggers may save, but previewRefresh returns while the window
  // is hidden. ClearGrid then leaves the empty grid layout.
  LoadSettings();
  ClearGrid();
}

frmConnection::~frmConnection() { dataSourceHooks().connectionStatus = nullptr; }

void frmConnection::buildTextTab(QWidget* page) {
  fraBrowse_ = named(new QFrame(page), "fraBrowse");
  PlaceInTwips(fraBrowse_, 60, 100, 8300, 500);
  label(fraBrowse_, "File Location :", 60, 90);
  txtTextFileLocation_ = locationBox(fraBrowse_, "txtTextFileLocation");
  PlaceInTwips(txtTextFileLocation_, 1400, 60, 5500, 330);
  cmdBrowseTextFile_ = named(new QPushButton("Browse", fraBrowse_), "cmdBrowseTextFile");
  cmdBrowseTextFile_->setToolTip("Browse for a Textfile");
  PlaceInTwips(cmdBrowseTextFile_, 7000, 45, 1200, 360);

  auto* frame = new QGroupBox("Choose Delimiter that Separates your Fields", page);
  PlaceInTwips(frame, 120, 700, 8200, 1000);
  // An exclusive group of checkable push buttons stands in for option buttons. Ids 0 to 4 are
  // Comma, Tab, Semicolon, Space and Other, the same ids SaveSettings maps to delimiters.
  optDelimeter_ = new QButtonGroup(this);
  optDelimeter_->setExclusive(true);
  const char* captions[] = {"Comma", "Tab", "Semicolon", "Space", "Other :"};
  for (int i = 0; i < 5; ++i) {
    auto* option = new QPushButton(captions[i], frame);
    option->setObjectName(QString("optDelimeter%1").arg(i));
    option->setCheckable(true);
    PlaceInTwips(option, 120 + i * 1300, 400, 1200, 400);
    optDelimeter_->addButton(option, i);
  }
  txtDelimeter_ = named(new QLineEdit(frame), "txtDelimeter");
  // The Other delimiter takes at most two characters.
  txtDelimeter_->setMaxLength(2);
  PlaceInTwips(txtDelimeter_, 6700, 430, 600, 330);
  chkFirstRowContainsFieldNames_ =
      named(new QCheckBox("First Row Contains Field Names", page), "chkFirstRowContainsFieldNames");
  PlaceInTwips(chkFirstRowContainsFieldNames_, 120, 1850, 4000, 300);
}

void frmConnection::buildExcelTab(QWidget* page) {
  label(page, "File Location :", 120, 190);
  txtExcelFileLocation_ = locationBox(page, "txtExcelFileLocation");
  PlaceInTwips(txtExcelFileLocation_, 1460, 160, 5500, 330);
  cmdBrowseExcelFile_ = named(new QPushButton("Browse", page), "cmdBrowseExcelFile");
  PlaceInTwips(cmdBrowseExcelFile_, 7060, 145, 1200, 360);
  label(page, "Sheet :", 120, 700);
  cmbSheet_ = named(new QComboBox(page), "cmbSheet");
  PlaceInTwips(cmbSheet_, 1460, 660, 4000, 330);
  chkFirstRowExcel_ = named(new QCheckBox("First Row Contains Field Names", page), "chkFirstRowExcel");
  PlaceInTwips(chkFirstRowExcel_, 1460, 1200, 4000, 300);
}

void frmConnection::buildAccessTab(QWidget* page) {
  label(page, "File Location :", 120, 190);
  txtDBFileLocation_ = locationBox(page, "txtDBFileLocation");
  PlaceInTwips(txtDBFileLocation_, 1460, 160, 5500, 330);
  cmdBrowseDBFile_ = named(new QPushButton("Browse", page), "cmdBrowseDBFile");
  PlaceInTwips(cmdBrowseDBFile_, 7060, 145, 1200, 360);
  label(page, "Password :", 120, 640);
  txtPassword_ = named(new QLineEdit(page), "txtPassword");
  txtPassword_->setEchoMode(QLineEdit::Password);
  PlaceInTwips(txtPassword_, 1460, 610, 2500, 330);
  cmdRefresh_ = named(new QPushButton("Connect", page), "cmdRefresh");
  PlaceInTwips(cmdRefresh_, 4100, 595, 1200, 360);
  tabSQLOrTable_ = named(new QTabWidget(page), "tabSQLOrTable");
  PlaceInTwips(tabSQLOrTable_, 120, 1050, 8200, 1900);
  auto* tablePage = new QWidget;
  label(tablePage, "Table :", 120, 190);
  cmbTableDefs_ = named(new QComboBox(tablePage), "cmbTableDefs");
  PlaceInTwips(cmbTableDefs_, 1340, 160, 5000, 330);
  auto* sqlPage = new QWidget;
  txtSQL_ = named(new QPlainTextEdit(sqlPage), "txtSQL");
  PlaceInTwips(txtSQL_, 60, 60, 7950, 1250);
  tabSQLOrTable_->addTab(tablePage, "Table / Query");
  tabSQLOrTable_->addTab(sqlPage, "SQL");
}

void frmConnection::buildOdbcTab(QWidget* page) {
  tabDSN_ = named(new QTabWidget(page), "tabDSN");
  PlaceInTwips(tabDSN_, 120, 60, 8200, 1550);
  auto* dsnPage = new QWidget;
  label(dsnPage, "DSN :", 120, 130);
  txtDSNName_ = named(new QLineEdit(dsnPage), "txtDSNName");
  PlaceInTwips(txtDSNName_, 1340, 100, 3000, 330);
  cmdLoadDSNs_ = named(new QPushButton("..", dsnPage), "cmdLoadDSNs");
  PlaceInTwips(cmdLoadDSNs_, 4400, 90, 450, 350);
  label(dsnPage, "Username :", 120, 530);
  txtDSNUsername_ = named(new QLineEdit(dsnPage), "txtDSNUsername");
  PlaceInTwips(txtDSNUsername_, 1340, 500, 3000, 330);
  label(dsnPage, "Password :", 120, 930);
  txtDSNPassword_ = named(new QLineEdit(dsnPage), "txtDSNPassword");
  txtDSNPassword_->setEchoMode(QLineEdit::Password);
  PlaceInTwips(txtDSNPassword_, 1340, 900, 3000, 330);
  auto* stringPage = new QWidget;
  txtConnectionString_ = named(new QPlainTextEdit(stringPage), "txtConnectionString");
  PlaceInTwips(txtConnectionString_, 60, 60, 7950, 1000);
  tabDSN_->addTab(dsnPage, "ODBC DSN");
  tabDSN_->addTab(stringPage, "Custom Connection String");

  tabODBCTable_ = named(new QTabWidget(page), "tabODBCTable");
  PlaceInTwips(tabODBCTable_, 120, 1680, 6800, 1300);
  auto* tablePage = new QWidget;
  label(tablePage, "Table :", 120, 190);
  cmbODBCTables_ = named(new QComboBox(tablePage), "cmbODBCTables");
  PlaceInTwips(cmbODBCTables_, 1340, 160, 4000, 330);
  auto* sqlPage = new QWidget;
  txtODBCSQL_ = named(new QPlainTextEdit(sqlPage), "txtODBCSQL");
  PlaceInTwips(txtODBCSQL_, 60, 60, 6550, 800);
  tabODBCTable_->addTab(tablePage, "Table");
  tabODBCTable_->addTab(sqlPage, "SQL");
  cmdODBCConnect_ = named(new QPushButton("Connect", page), "cmdODBCConnect");
  PlaceInTwips(cmdODBCConnect_, 7050, 1740, 1200, 360);
}

template <typename F>
void frmConnection::handle(const char* procedure, F&& body) {
  // Runs a handler body and turns any exception into a report named by `procedure`, so no
  // exception leaves a Qt slot. Handlers nest, and an exception is reported once, by the innermost
  // handle.
  try {
    body();
  } catch (...) {
    ReportError(procedure, "frmConnection");
  }
}

void frmConnection::connectHandlers() {
  connect(tabConnection_, &QTabWidget::currentChanged, this, [this] { tabConnection_Click(); });
  // idToggled fires for the button switched off as well as the one switched on; acting only when
  // `on` is true runs optDelimeter_Click once per choice.
  connect(optDelimeter_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) optDelimeter_Click(id);
  });
  connect(txtDelimeter_, &QLineEdit::textChanged, this, [this] { txtDelimeter_Change(); });
  // Makes a slot that saves and then previews, reported under `procedure`. The names passed are
  // string literals, so keeping the pointer in the lambda is valid.
  auto saveAndPreview = [this](const char* procedure) {
    return [this, procedure] {
      handle(procedure, [this] {
        SaveChanges();
        previewRefresh();
      });
    };
  };
  connect(chkFirstRowContainsFieldNames_, &QCheckBox::toggled, this,
          saveAndPreview("chkFirstRowContainsFieldNames_Click"));
  connect(chkFirstRowExcel_, &QCheckBox::toggled, this, saveAndPreview("chkFirstRowExcel_Click"));
  for (QComboBox* list : {cmbSheet_, cmbTableDefs_, cmbODBCTables_}) {
    const auto run = saveAndPreview(list == cmbSheet_       ? "cmbSheet_Click"
                                    : list == cmbTableDefs_ ? "cmbTableDefs_Click"
                                                            : "cmbODBCTables_Click");
    // Emptying a list emits index -1, which neither saves nor previews; only a real selection
    // does.
    connect(list, &QComboBox::currentIndexChanged, this, [run](int index) {
      if (index >= 0) run();
    });
  }
  // A text box's change handler runs only when its text really changed.
  connect(txtSQL_, &QPlainTextEdit::textChanged, this, [this] { handle("txtSQL_Change", [this] { SaveChanges(); }); });
  // The statement boxes save on every change but never preview, so a half-typed statement is not
  // run; Refresh Data shows it.
  connect(txtODBCSQL_, &QPlainTextEdit::textChanged, this,
          [this] { handle("txtODBCSQL_Change", [this] { SaveChanges(); }); });
  connect(tabSQLOrTable_, &QTabWidget::currentChanged, this, [this] { tabSQLOrTable_Click(); });
  // Editing the DSN name or the connection string only empties the grid; saving waits for another
  // handler such as Connect, a list choice, a tab change or OK.
  connect(txtDSNName_, &QLineEdit::textChanged, this, [this] { ClearGrid(); });
  connect(txtConnectionString_, &QPlainTextEdit::textChanged, this, [this] { ClearGrid(); });
  connect(cmdBrowseTextFile_, &QPushButton::clicked, this, [this] { cmdBrowseTextFile_Click(); });
  connect(cmdBrowseExcelFile_, &QPushButton::clicked, this, [this] { cmdBrowseExcelFile_Click(); });
  connect(cmdBrowseDBFile_, &QPushButton::clicked, this, [this] { cmdBrowseDBFile_Click(); });
  connect(cmdRefresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
  connect(cmdODBCConnect_, &QPushButton::clicked, this, [this] { cmdODBCConnect_Click(); });
  connect(cmdLoadDSNs_, &QPushButton::clicked, this, [this] { cmdLoadDSNs_Click(); });
  connect(cmdPreview_, &QPushButton::clicked, this, [this] { cmdPreview_Click(); });
  connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(mnuGenerateSequentialNumbering_, &QAction::triggered, this,
          [this] { mnuGenerateSequentialNumbering_Click(); });
}

QAbstractButton* frmConnection::optDelimeter(int index) const { return optDelimeter_->button(index); }

// ---- saving and loading ----------------------------------------------------

bool frmConnection::SaveSettings(QString& sError) {
  // Builds a DBConnectionRow from the current tab alone, leaving the other kinds' fields empty,
  // and writes it. A missing entry sets sError and returns false without writing. An exception is
  // reported here and also returns false, leaving sError as it was.
  try {
    const int type = tabConnection_->currentIndex();
    DBConnectionRow row;
    row.ConnectionType = type;
    row.AutoRefresh = chkAutRefresh_->isChecked() ? 1 : 0;
    switch (type) {
      case kTextTab: {
        if (!FileExist(txtTextFileLocation_->text())) {
          sError = "Please Enter a Valid File Location";
          return false;
        }
        row.DataSource = txtTextFileLocation_->text();
        const char* const fixed[] = {",", "\t", ";", " "};
        const int option = optDelimeter_->checkedId();
        // Ids 0 to 3 map to the fixed characters and 4 takes the Other box as typed; no checked
        // button gives an empty delimiter. For example, Semicolon (id 2) stores ";".
        row.Delimiter = option >= 0 && option < 4 ? QString(fixed[option]) : option == 4 ? txtDelimeter_->text() : "";
        row.FirstRowFieldNames = chkFirstRowContainsFieldNames_->isChecked();
        break;
      }
      case kExcelTab:
        if (!FileExist(txtExcelFileLocation_->text())) {
          sError = "Please Enter a Valid File Location";
          return false;
        }
        if (cmbSheet_->currentText().isEmpty()) {
          sError = "Please Select a Valid Sheet.";
          return false;
        }
        row.DataSource = txtExcelFileLocation_->text();
        row.TableSource = cmbSheet_->currentText();
        row.FirstRowFieldNames = chkFirstRowExcel_->isChecked();
        break;
      case kAccessTab:
        if (!FileExist(txtDBFileLocation_->text())) {
          sError = "Please Enter a Valid File Location";
          return false;
        }
        if (tabSQLOrTable_->currentIndex() == 0) {
          if (cmbTableDefs_->currentText().isEmpty()) {
            sError = "Please Select a Valid Field or Query.";
            return false;
          }
          // The Access list keeps each entry's table-or-query kind as item data, which is stored
          // as TableSourceType.
          row.TableSourceType = cmbTableDefs_->currentData().toInt();
          row.TableSource = cmbTableDefs_->currentText();
        } else {
          if (trimSpaces(txtSQL_->toPlainText()).isEmpty()) {
            sError = "Please enter Valid SQL";
            return false;
          }
          // 3 marks a typed statement, here and on the ODBC tab; LoadSettings opens the SQL page
          // for it.
          row.TableSourceType = 3;
          row.TableSource = txtSQL_->toPlainText();
        }
        row.DataSource = txtDBFileLocation_->text();
        row.Password = txtPassword_->text();
        break;
      case kOdbcTab:
        // Page 0 is the DSN page. The custom-string page stores only the string and leaves
        // DataSource empty, and LoadSettings uses a non-empty string to choose that page.
        if (tabDSN_->currentIndex() == 0) {
          if (txtDSNName_->text().isEmpty()) {
            sError = "Please Enter a Valid DSN.";
            return false;
          }
          row.DataSource = txtDSNName_->text();
          row.Username = txtDSNUsername_->text();
          row.Password = txtDSNPassword_->text();
        } else {
          if (trimSpaces(txtConnectionString_->toPlainText()).isEmpty()) {
            sError = "Please Enter a Valid Connection String.";
            return false;
          }
          row.ConnectionString = txtConnectionString_->toPlainText();
        }
        if (tabODBCTable_->currentIndex() == 0) {
          if (trimSpaces(cmbODBCTables_->currentText()).isEmpty()) {
            sError = "Please Select a Valid Table";
            return false;
          }
          // 1 marks an ODBC table; LoadSettings reopens the Table page only for 1 and the SQL page
          // for any other value.
          row.TableSourceType = 1;
          row.TableSource = cmbODBCTables_->currentText();
        } else {
          if (trimSpaces(txtODBCSQL_->toPlainText()).isEmpty()) {
            sError = "Please Enter Valid SQL";
            return false;
          }
          row.TableSourceType = 3;
          row.TableSource = txtODBCSQL_->toPlainText();
        }
        break;
      // An index outside the four tabs writes nothing and leaves sError untouched.
      default:
        return false;
    }
    // A missing or closed project database throws; the catch below reports it and the call returns
    // false.
    Database* db = ProjectDatabase();
    if (!db || !db->isOpen()) throw AppError(3420, "Object invalid or no longer set.");
    WriteDBConnection(*db, row);
    return true;
  } catch (...) {
    ReportError("SaveSettings", "frmConnection");
    return false;
  }
}

// Saves silently and shows the outcome in the window. A valid row enables Refresh Data and shows
// the grid; an invalid one disables the button and hides an emptied grid of one row and no
// columns. The error text is dropped here; only OK shows it.
void frmConnection::SaveChanges() {
  handle("SaveChanges", [this] {
    QString error;
    if (SaveSettings(error)) {
      // Once a change is saved while the window is shown, Cancel is disabled. cmdCancel_Click, and
      // Escape through reject, then no longer hide the window, so it closes through OK. Saves made
      // while loading, with the window hidden, leave Cancel enabled.
      if (isVisible()) cmdCancel_->setEnabled(false);
      cmdPreview_->setEnabled(true);
      flxGridData_->show();
    } else {
      cmdPreview_->setEnabled(false);
      flxGridData_->hide();
      flxGridData_->clear();
      flxGridData_->setRowCount(1);
      flxGridData_->setColumnCount(0);
    }
  });
}

// Selects each tab or page before filling its controls, so the saves those controls trigger read
// the page the stored row belongs to. With no stored row the form keeps its defaults.
void frmConnection::LoadSettings() {
  handle("LoadSettings", [this] {
    Database* db = ProjectDatabase();
    if (!db || !db->isOpen()) throw AppError(3420, "Object invalid or no longer set.");
    const std::optional<DBConnectionRow> stored = ReadDBConnection(*db);
    if (!stored) return;
    // Setting each control runs its handler, which may rewrite the row:
    // keep the stored values to read from.
    const DBConnectionRow row = *stored;
    tabConnection_->setCurrentIndex(row.ConnectionType);
    chkAutRefresh_->setChecked(row.AutoRefresh != 0);
    switch (row.ConnectionType) {
      case kTextTab: {
        txtTextFileLocation_->setText(row.DataSource);
        // Maps the stored delimiter back to its button. Any text other than the four fixed ones,
        // including an empty one, selects Other and goes into its box: "|" gives Other with "|".
        const int option = row.Delimiter == ","    ? 0
                           : row.Delimiter == "\t" ? 1
                           : row.Delimiter == ";"  ? 2
                           : row.Delimiter == " "  ? 3
                                                   : 4;
        optDelimeter_->button(option)->setChecked(true);
        if (option == 4) txtDelimeter_->setText(row.Delimiter);
        chkFirstRowContainsFieldNames_->setChecked(row.FirstRowFieldNames);
        break;
      }
      case kExcelTab:
        txtExcelFileLocation_->setText(row.DataSource);
        RestoreSourceList(1, cmbSheet_, row.TableSource);
        chkFirstRowExcel_->setChecked(row.FirstRowFieldNames);
        break;
      case kAccessTab:
        txtDBFileLocation_->setText(row.DataSource);
        txtPassword_->setText(row.Password);
        // A TableSourceType of 1 or 2 is an entry of the table and query list, and 3 is a
        // statement. Any other value leaves the Access sub-tabs as they are.
        if (row.TableSourceType == 1 || row.TableSourceType == 2) {
          tabSQLOrTable_->setCurrentIndex(0);
          RestoreSourceList(2, cmbTableDefs_, row.TableSource);
        } else if (row.TableSourceType == 3) {
          tabSQLOrTable_->setCurrentIndex(1);
          setPlainText(txtSQL_, row.TableSource);
        }
        break;
      case kOdbcTab:
        // A stored connection string selects the custom-string page; the DSN, user name and
        // password are restored only when there is none.
        if (!row.ConnectionString.isEmpty()) {
          tabDSN_->setCurrentIndex(1);
          setPlainText(txtConnectionString_, row.ConnectionString);
        } else {
          tabDSN_->setCurrentIndex(0);
          txtDSNName_->setText(row.DataSource);
          txtDSNUsername_->setText(row.Username);
          txtDSNPassword_->setText(row.Password);
        }
        if (row.TableSourceType == 1) {
          tabODBCTable_->setCurrentIndex(0);
          RestoreSourceList(3, cmbODBCTables_, row.TableSource);
        } else {
          tabODBCTable_->setCurrentIndex(1);
          setPlainText(txtODBCSQL_, row.TableSource);
        }
        break;
      default:
        break;
    }
  });
}

// ---- the preview grid ------------------------------------------------------

void frmConnection::ClearGrid() {
  // Leaves one zero-width column and two empty rows, so the grid shows nothing.
  handle("ClearGrid", [this] {
    flxGridData_->clear();
    flxGridData_->setColumnCount(1);
    flxGridData_->setRowCount(2);
    flxGridData_->setColumnWidth(0, 0);
  });
}

// Imports the source into the project's DataSource table and shows up to kMaxGridRows of it, with
// the column names in a bold first row. The window is disabled during the run, and a call while it
// is disabled returns at once, so no second import can start meanwhile. The catch re-enables the
// window before reporting.
void frmConnection::DisplayGrid() {
  if (!isEnabled()) return;
  setEnabled(false);
  try {
    ClearGrid();
    QString message;
    Database* db = ProjectDatabase();
    // The grid is filled only when GetDataFromSource returns 1 and the table exists; otherwise it
    // stays as ClearGrid left it.
    if (GetDataFromSource("frmConnection", message, true, false) == 1 && db && db->tableExists(table::kDataSource)) {
      Recordset rs = db->query("SELECT * FROM " + Database::quoteIdentifier(table::kDataSource) +
                               " ORDER BY rowid LIMIT " + QString::number(kMaxGridRows));
      const int rows = rs.recordCount();
      // The table's last two columns are not shown: five columns give a grid of three, and fewer
      // than three give none.
      const int cols = std::max(0, rs.columnCount() - 2);
      flxGridData_->setRowCount(rows + 1);
      flxGridData_->setColumnCount(cols);
      const QFontMetrics metrics(font());
      auto widthOf = [&metrics](const QString& text) {
        // A width in twips: the text's advance in pixels converted to twips, rounded half to even,
        // plus 150. Each column takes the widest of its name and values, capped at 4000 twips when
        // applied.
        return static_cast<int>(RoundHalfEven(metrics.horizontalAdvance(text) * kTwipsPerScreenPixel)) + 150;
      };
      std::vector<int> widths(static_cast<size_t>(cols));
      QFont bold = font();
      bold.setBold(true);
      for (int c = 0; c < cols; ++c) {
        auto* head = new QTableWidgetItem(rs.columns()[c]);
        head->setFont(bold);
        flxGridData_->setItem(0, c, head);
        widths[static_cast<size_t>(c)] = widthOf(rs.columns()[c]);
      }
      for (int r = 0; r < rows; ++r) {
        const QVariantList& values = rs.row(r);
        for (int c = 0; c < cols; ++c) {
          // A null value shows as an empty cell.
          const QString text = values[c].isNull() ? QString() : values[c].toString();
          auto* item = new QTableWidgetItem(text);
          if (c == 0 && cols > 1) item->setBackground(palette().button());  // the fixed column
          flxGridData_->setItem(r + 1, c, item);
          widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], widthOf(text));
        }
      }
      for (int c = 0; c < cols; ++c)
        flxGridData_->setColumnWidth(c, ScreenPixels(std::min(widths[static_cast<size_t>(c)], 4000)));
    }
    setEnabled(true);
  } catch (...) {
    setEnabled(true);
    ReportError("DisplayGrid", "frmConnection");
  }
}

// Does nothing while the window is hidden, which is how the saves made during loading skip the
// import. Refresh Data is disabled for the run.
void frmConnection::previewRefresh() {
  if (!isVisible()) return;
  cmdPreview_->setEnabled(false);
  DisplayGrid();
  cmdPreview_->setEnabled(true);
}

void frmConnection::cmdPreview_Click() {
  try {
    previewRefresh();
  } catch (...) {
    cmdPreview_->setEnabled(true);
    ReportError("cmdPreview_Click", "frmConnection");
  }
}

// ---- handlers --------------------------------------------------------------

void frmConnection::tabConnection_Click() {
  // The browse frame is hidden on the ODBC tab. Each tab change tries to save the new tab's
  // settings, so the stored connection type follows the tab shown whenever that tab is valid.
  handle("tabConnection_Click", [this] {
    fraBrowse_->setVisible(tabConnection_->currentIndex() != kOdbcTab);
    SaveChanges();
  });
}

void frmConnection::optDelimeter_Click(int index) {
  handle("optDelimeter_Click", [this, index] {
    // Focus moves to the Other box only when the window is shown, since this handler also runs
    // while loading.
    if (index == 4 && isVisible()) txtDelimeter_->setFocus();
    SaveChanges();
    previewRefresh();
  });
}

void frmConnection::txtDelimeter_Change() {
  handle("txtDelimeter_Change", [this] {
    // Typing a delimiter checks Other, and when that is a change its toggle handler saves and
    // previews too, before this handler saves and previews again.
    optDelimeter_->button(4)->setChecked(true);
    SaveChanges();
    previewRefresh();
  });
}

void frmConnection::tabSQLOrTable_Click() {
  handle("tabSQLOrTable_Click", [this] {
    // Only the move back to the Table / Query page saves and offers to clear the statement.
    // Answering Yes clears it, and the box's change handler saves once more.
    if (tabSQLOrTable_->currentIndex() != 0) return;
    SaveChanges();
    if (!trimSpaces(txtSQL_->toPlainText()).isEmpty() &&
        showMessageBox("Do you want to clear the SQL Text?", MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes)
      txtSQL_->clear();
  });
}

// Runs when the connection string box loses focus (see eventFilter). It removes line breaks, trims
// blanks, and drops one opening and one closing double quote, so "DSN=x" typed with its quotes
// becomes DSN=x. Each step writes back, and each real change empties the grid.
void frmConnection::txtConnectionString_LostFocus() {
  handle("txtConnectionString_LostFocus", [this] {
    QString text = txtConnectionString_->toPlainText();
    // A line break in the box is a new-line character here.
    text.remove("\r\n").remove('\n');
    setPlainText(txtConnectionString_, text);
    text = trimSpaces(text);
    setPlainText(txtConnectionString_, text);
    if (text.startsWith('"')) text.remove(0, 1);
    setPlainText(txtConnectionString_, text);
    if (text.endsWith('"')) text.chop(1);
    setPlainText(txtConnectionString_, text);
  });
}

QString frmConnection::browse(const QString& filter) {
  // Starts in the folder the last browse used, read from the settings with "C:" as default. When
  // that is not an existing folder, an empty folder is passed instead.
  const QString last = GetSetting("Dir", "Default", "C:");
  const QString folder = QFileInfo(last).isDir() ? last : QString();
  return prompt().openFileName(this, QString(), folder, filter);
}

namespace {
void rememberFolder(const QString& path) {
  // Stores the chosen file's absolute folder with a trailing separator, in the platform's native
  // form.
  SaveSetting("Dir", "Default", QDir::toNativeSeparators(QFileInfo(path).absolutePath() + "/"));
}
}  // namespace

void frmConnection::cmdBrowseTextFile_Click() {
  handle("cmdBrowseTextFile_Click", [this] {
    const QString path = browse("Text (*.txt *.csv)");
    if (path.isEmpty()) return;
    bool taken = false;
    if (path != txtTextFileLocation_->text()) {
      // A file of more than kLargeTextFile bytes needs a Yes; on No the box keeps its old file and
      // nothing is saved.
      const bool large = QFileInfo(path).size() > kLargeTextFile;
      if (!large || showMessageBox("This is a very large file and could affect the performance of the software \r\n"
                           "depending on your system resources, are you sure you want to continue",
                           MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes) {
        txtTextFileLocation_->setText(path);
        ClearGrid();
        SaveChanges();
        taken = true;
      }
    }
    // The folder is remembered even when the same file was picked again or a large file was
    // refused.
    rememberFolder(path);
    if (taken) previewRefresh();
  });
}

void frmConnection::cmdBrowseExcelFile_Click() {
  handle("cmdBrowseExcelFile_Click", [this] {
    const QString path = browse("MS Excel (*.xls *.xlsx)");
    if (path.isEmpty()) return;
    if (path != txtExcelFileLocation_->text()) {
      txtExcelFileLocation_->setText(path);
      ClearGrid();
      SaveChanges();
    }
    rememberFolder(path);
    // FillSheetNamesCombo runs on every pick, the same file included.
    FillSheetNamesCombo(path, cmbSheet_);
  });
}

void frmConnection::cmdBrowseDBFile_Click() {
  handle("cmdBrowseDBFile_Click", [this] {
    const QString path = browse("MS Access (*.mdb *.accdb)");
    if (path.isEmpty()) return;
    if (path != txtDBFileLocation_->text()) {
      txtDBFileLocation_->setText(path);
      {
        // Signals are blocked while the old table list is emptied, so no index change reaches the
        // save handler. The new list comes from Connect (cmdRefresh_Click).
        const QSignalBlocker quiet(cmbTableDefs_);
        cmbTableDefs_->clear();
      }
      ClearGrid();
    }
    rememberFolder(path);
  });
}

void frmConnection::cmdRefresh_Click() {
  handle("cmdRefresh_Click", [this] {
    // Fills the table and query list from the chosen file with the typed password, then saves; the
    // save succeeds only once the list has a current entry.
    FillAccessTablesAndQueriesCombo(txtDBFileLocation_->text(), txtPassword_->text(), cmbTableDefs_);
    SaveChanges();
  });
}

void frmConnection::cmdODBCConnect_Click() {
  handle("cmdODBCConnect_Click", [this] {
    OdbcTabSettings tab;
    // Passes the values of both ODBC pages, with customString telling which page is current.
    tab.customString = tabDSN_->currentIndex() == 1;
    tab.connectionString = txtConnectionString_->toPlainText();
    tab.dsn = txtDSNName_->text();
    tab.username = txtDSNUsername_->text();
    tab.password = txtDSNPassword_->text();
    FillDSNTableNamesCombo(tab, cmbODBCTables_);
    SaveChanges();
  });
}

void frmConnection::cmdLoadDSNs_Click() {
  handle("cmdLoadDSNs_Click", [this] {
    frmDSNs picker(this);
    ApplyAppIcon(&picker);
    picker.FillDSNs(txtDSNName_->text());
    ShowModal(picker);
    // The picker's tag holds the chosen DSN; an empty tag leaves the name box unchanged.
    if (!picker.Tag().isEmpty()) txtDSNName_->setText(picker.Tag());
  });
}

// Unlike SaveChanges, OK shows why the settings cannot be saved and keeps the window open.
void frmConnection::cmdApply_Click() {
  handle("cmdApply_Click", [this] {
    QString error;
    if (!SaveSettings(error)) {
      showMessageBox(MessagePrefix(7) + error, MessageButtons::OK, MessageIcon::Information);
      return;
    }
    // The other kinds' cached lists are emptied only after a successful save, with the current tab
    // index as the kind to keep.
    ClearOtherSourceCaches(tabConnection_->currentIndex());
    // "1" marks applied settings for ShowConnectionDialog; the constructor cleared the tag, so any
    // other way out leaves it empty.
    tag_ = QStringLiteral("1");
    hide();
  });
}

void frmConnection::cmdCancel_Click() {
  if (cmdCancel_->isEnabled()) hide();
}

// Escape comes through reject, which closes the window only while Cancel is enabled.
void frmConnection::reject() { cmdCancel_Click(); }

// Only when the numbering dialog closes with tag "1" is the text tab pointed at the generated
// sequence file with Tab as delimiter. Selecting the tab and the button runs their save handlers.
// DisplayGrid is then called directly, not through previewRefresh.
void frmConnection::mnuGenerateSequentialNumbering_Click() {
  handle("mnuGenerateSequentialNumbering_Click", [this] {
    frmSequentialNumbering& sequence = sequenceDialog();
    ShowModal(sequence);
    if (sequence.Tag() != QLatin1String("1")) return;
    tabConnection_->setCurrentIndex(kTextTab);
    txtTextFileLocation_->setText(AppPaths::sequenceFile());
    optDelimeter_->button(1)->setChecked(true);
    DisplayGrid();
  });
}

// When EnterActsAsDefault allows it for the focused control, Return or Enter runs Connect from the
// Access password box and OK from anywhere else. The key is then consumed.
bool frmConnection::enterPressed() {
  QWidget* active = focusWidget();
  if (!EnterActsAsDefault(active)) return false;
  if (active && active->objectName() == QLatin1String("txtPassword"))
    cmdRefresh_Click();
  else
    cmdApply_Click();
  return true;
}

bool frmConnection::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterPressed()) return true;
  } else if (event->type() == QEvent::FocusOut && watched == txtConnectionString_) {
    txtConnectionString_LostFocus();
  }
  return QDialog::eventFilter(watched, event);
}

// Shows the dialog modally and returns its tag, "1" after OK. A failure while building or showing
// it is reported and returns an empty string.
QString ShowConnectionDialog(QWidget* parent) {
  try {
    frmConnection dialog(parent);
    ApplyAppIcon(&dialog);
    ShowModal(dialog);
    return dialog.Tag();
  } catch (...) {
    ReportError("ShowConnectionDialog", "modMain");
    return {};
  }
}

void InstallConnectionDialogHook() {
  // Registers the dialog with the data-source hooks; the tag it returns is dropped there.
  dataSourceHooks().showConnectionDialog = [] { ShowConnectionDialog(); };
}

}  // namespace lorvane
