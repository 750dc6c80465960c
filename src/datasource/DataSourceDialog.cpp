/*
 * Lets the user choose and set up the project's single data-source connection on one tab per
 * source kind (text file, workbook, Access, ODBC), stores it in the project database whenever a
 * control changes, and previews the imported rows in a grid. The constructor builds the tabs from
 * sourceKinds(), connects the handlers and installs its key filter, then loads the stored row
 * while the window is still hidden, so that previews do nothing yet. Control changes go through
 * autoSave, which validates with saveConnection and writes the row; previewRefresh then runs the
 * import and fills the grid. OK saves once more, clears the caches of the other source kinds and
 * accepts. Cancel closes the window only while its button is enabled.
 */
#include "datasource/DataSourceDialog.h"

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
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>

#include "base/ThemeColours.h"
#include "datasource/DataImport.h"
#include "datasource/SourceLists.h"
#include "datasource/OdbcConnectionString.h"
#include "datasource/OdbcSourcePicker.h"
#include "datasource/Refresh.h"
#include "datasource/SequenceDialog.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "base/BusyWindow.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "web/FormLayout.h"
#include "store/ProjectSchema.h"
#include "datasource/SourceKinds.h"

namespace lorvane {

namespace {

// Each source-type tab holds its kind's number as tab data.
int tabOf(const QTabWidget* tabs, ConnectionKind kind) {
  // Linear search over the tab data; -1 when no tab carries the kind.
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabBar()->tabData(i).toInt() == static_cast<int>(kind)) return i;
  return -1;
}
ConnectionKind kindOfTab(const QTabWidget* tabs, int index) {
  // A tab without data maps to -1, which matches none of the kinds, so switches over the result
  // take their default branch (saveConnection then refuses without a message).
  const QVariant data = tabs->tabBar()->tabData(index);
  return static_cast<ConnectionKind>(data.isValid() ? data.toInt() : -1);
}
// The grid shows at most this many rows; the import takes them all.
constexpr int kMaxGridRows = 60000;
// Text files above this size are taken only after a question.
constexpr qint64 kLargeTextFile = 500000;
// Shared by the text, workbook and Access checks when the chosen file does not exist.
constexpr const char* kNoFile = "Please Enter a Valid File Location";

// Only blanks, not tabs or line breaks.
QString trimSpaces(const QString& s) {
  // Walks b forward and e backward over spaces only, for example "  a b " gives "a b", while "\ta
  // " gives "\ta".
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.mid(b, e - b);
}

// Widths are in twips. The label gets the larger of the requested width and its measured text plus
// 2 pixels, so a long caption in a large font is not cut. Height is always 300.
QLabel* label(QWidget* parent, const QString& text, double left, double top, double width = 1300) {
  auto* l = new QLabel(text, parent);
  // At least as wide as its text in the font it is shown in.
  const double needed = ScreenPixelsToTwips(l->fontMetrics().horizontalAdvance(text) + 2);
  PlaceInTwips(l, left, top, std::max(width, needed), 300);
  return l;
}

// Returns the same pointer so that a widget can be created, named and stored in one expression.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// Read-only with a grey base, so the path is set only by code (Browse, loading, the sequence
// generator).
QLineEdit* locationBox(QWidget* parent, const char* name) {
  auto* box = named(new QLineEdit(parent), name);
  box->setReadOnly(true);
  QPalette palette = box->palette();
  SetSurface(palette, QPalette::Base, SurfaceColour(ColourFromBgr(0x00E0E0E0)));
  box->setPalette(palette);
  return box;
}

// A caption and, right of it, the box it names.
template <typename T>
T* captioned(QWidget* parent, const QString& caption, double captionLeft, double captionTop, const char* name,
             double left, double top, double width) {
  // The caption keeps its own coordinates; only the box is named and returned, at a fixed height
  // of 330.
  label(parent, caption, captionLeft, captionTop);
  auto* box = named(new T(parent), name);
  PlaceInTwips(box, left, top, width, 330);
  return box;
}

// The "File Location :" row: a grey location box and its "Browse" button.
QLineEdit* fileRow(QWidget* parent, double left, double top, const char* boxName, QPushButton*& browseButton,
                   const char* buttonName) {
  // The caption sits 30 twips lower than the box so its text lines up with the box text.
  const QLabel* caption = label(parent, "File Location :", left, top + 30);
  // The box starts after the caption, in a wide system font too, and keeps
  // its right edge.
  const double shift = std::max(0.0, ScreenPixelsToTwips(caption->width()) + 40 - 1340);
  QLineEdit* box = locationBox(parent, boxName);
  PlaceInTwips(box, left + 1340 + shift, top, 5500 - shift, 330);
  browseButton = named(new QPushButton("Browse", parent), buttonName);
  PlaceInTwips(browseButton, left + 6940, top - 15, 1200, 360);
  return box;
}

// Two pages in a tab box; the first page shown by default.
QTabWidget* pagedBox(QWidget* parent, const char* name, double left, double top, double width, double height,
                     QWidget* first, const QString& firstTitle, QWidget* second, const QString& secondTitle) {
  // Page order matters. Index 0 is the table or DSN page and index 1 the SQL or custom-string
  // page, and readTableSource, loadConnection, saveConnection and connectOdbc all test
  // currentIndex against these numbers.
  auto* tabs = named(new QTabWidget(parent), name);
  PlaceInTwips(tabs, left, top, width, height);
  tabs->addTab(first, firstTitle);
  tabs->addTab(second, secondTitle);
  return tabs;
}

// A page holding one multi-line box.
QWidget* textPage(QPlainTextEdit*& box, const char* name, double width, double height) {
  // The page is created without a parent; addTab in pagedBox reparents it to the tab widget.
  auto* page = new QWidget;
  box = named(new QPlainTextEdit(page), name);
  PlaceInTwips(box, 60, 60, width, height);
  return page;
}

// A page holding the "Table :" list.
QWidget* tablePage(QComboBox*& box, const char* name, double width) {
  auto* page = new QWidget;
  box = captioned<QComboBox>(page, "Table :", 120, 190, name, 1340, 160, width);
  return page;
}

// Writes only when the text differs, so unchanged text does not run textChanged handlers (autoSave
// on the SQL boxes, clearGrid on the connection-string box).
void setPlainText(QPlainTextEdit* box, const QString& text) {
  if (box->toPlainText() != text) box->setPlainText(text);
}

// Only spaces count as blank here: a text of tabs or line breaks is not blank.
bool isBlank(const QString& text) { return trimSpaces(text).isEmpty(); }

// Sets `errorText` when the choice is missing; true then.
bool missing(bool isMissing, const char* message, QString& errorText) {
  // errorText is left as it was when nothing is missing, so an earlier message survives a passing
  // check.
  if (isMissing) errorText = message;
  return isMissing;
}

// What a database tab reads from its "Table" and "SQL" pages: the listed
// table of kind `tableKind`, or the SQL text.
bool readTableSource(const DataSourceDialog::SourcePages& pages, TableSourceKind tableKind, const char* noTable,
                     const char* noSql, DBConnectionRow& row, QString& errorText) {
  // Page 0 takes the chosen list entry under `tableKind`; any other page takes the SQL text. Both
  // are stored exactly as shown, untrimmed. On failure the row's table fields are not touched.
  if (pages.tabs->currentIndex() == 0) {
    if (missing(isBlank(pages.tableBox->currentText()), noTable, errorText)) return false;
    row.TableSourceType = tableKind;
    row.TableSource = pages.tableBox->currentText();
  } else {
    if (missing(isBlank(pages.sqlBox->toPlainText()), noSql, errorText)) return false;
    row.TableSourceType = TableSourceKind::Sql;
    row.TableSource = pages.sqlBox->toPlainText();
  }
  return true;
}

// Shows a stored table source on its page: the list from its cache
// (`connectionType`'s) with the table chosen, or the SQL text.
void restoreTableSource(Database* projectDb, const DataSourceDialog::SourcePages& pages, ConnectionKind connectionType,
                        bool fromTable, const QString& source) {
  // The page is switched before the list or text is filled. For the Access pages this runs
  // accessSourceTabChanged, which saves.
  pages.tabs->setCurrentIndex(fromTable ? 0 : 1);
  if (fromTable)
    restoreSourceList(projectDb, connectionType, pages.tableBox, source);
  else
    setPlainText(pages.sqlBox, source);
}

// The sequence-file dialog stays loaded between uses, so its boxes keep
// what the user left in them.
SequenceDialog& sequenceDialog() {
  // Created on first use without a parent. The QPointer turns null if the dialog is ever deleted,
  // and a new one is then made.
  static QPointer<SequenceDialog> dialog;
  if (!dialog) {
    dialog = new SequenceDialog;
    applyAppIcon(dialog);
  }
  return *dialog;
}

}  // namespace

DataSourceDialog::DataSourceDialog(Database* projectDb, QWidget* parent) : QDialog(parent), projectDb_(projectDb) {
  setObjectName("DataSourceDialog");
  setWindowTitle("Connection Settings");
  // Fixed-size frame with a title bar; the size comes from adjustSize below.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  SetBackColour(this, ColourFromBgr(0x00EEEAE9));
  SetFont(this, "MS Sans Serif", 9.75);

  auto* menu = new QMenuBar(this);
  QMenu* tools = menu->addMenu("Tools");
  generateSequenceAction_ = tools->addAction("Generate Sequential Numbering Text File");

  auto* client = new QWidget(this);
  // The client area is 8520 × 7170 twips converted to screen pixels; every child is placed in
  // twips inside it.
  client->setFixedSize(ScreenPixels(8520), ScreenPixels(7170));
  statusBar_ = new QStatusBar(this);
  statusBar_->setSizeGripEnabled(false);
  statusPanel_ = new QLabel(statusBar_);
  statusPanel_->setTextFormat(Qt::PlainText);
  statusBar_->addWidget(statusPanel_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menu);
  layout->addWidget(client);
  layout->addWidget(statusBar_);

  sourceTypeTabs_ = named(new QTabWidget(client), "sourceTypeTabs");
  PlaceInTwips(sourceTypeTabs_, 0, 0, 8520, 3500);
  // Tabs follow the order of sourceKinds(). Each tab stores its kind number as data, so tabOf and
  // kindOfTab never rely on tab positions matching kind numbers.
  for (const SourceKindRow& kind : sourceKinds()) {
    auto* page = new QWidget;
    const int tab = sourceTypeTabs_->addTab(page, QString::fromLatin1(kind.tabTitle));
    sourceTypeTabs_->tabBar()->setTabData(tab, static_cast<int>(kind.kind));
    buildTab(kind.kind, page);
  }

  refreshDataButton_ = named(new QPushButton("Refresh Data", client), "refreshDataButton");
  refreshDataButton_->setToolTip("Preview the Refreshed data in the Grid Below");
  // Refresh and the grid stay off until autoSave has stored a valid connection.
  refreshDataButton_->setEnabled(false);
  PlaceInTwips(refreshDataButton_, 60, 3560, 1500, 360);
  dataGrid_ = named(new QTableWidget(client), "dataGrid");
  dataGrid_->horizontalHeader()->hide();
  dataGrid_->verticalHeader()->hide();
  dataGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  PlaceInTwips(dataGrid_, 30, 3980, 8460, 2760);
  dataGrid_->hide();
  autoRefreshBox_ = named(new QCheckBox("Auto refresh data on every print.", client), "autoRefreshBox");
  PlaceInTwips(autoRefreshBox_, 120, 6800, 4000, 300);
  okButton_ = named(new QPushButton("OK", client), "okButton");
  PlaceInTwips(okButton_, 5760, 6760, 1260, 360);
  cancelButton_ = named(new QPushButton("Cancel", client), "cancelButton");
  PlaceInTwips(cancelButton_, 7140, 6760, 1260, 360);
  // No button is default or auto-default, so Enter reaches eventFilter and enterPressed instead of
  // clicking a button.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // Handlers are connected before loadConnection, so setting each stored value runs its handler
  // (mostly autoSave). The filter covers only the widgets that exist at this point.
  connectHandlers();
  // The window sees every key before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  adjustSize();
  // Centred on the primary screen after the layout has set the size.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());

  // Loading: the window is still hidden, so previews do nothing.
  loadConnection();
  // The grid is blanked whatever loading did.
  clearGrid();
}

DataSourceDialog::~DataSourceDialog() = default;

// A kind other than these four leaves its page empty.
void DataSourceDialog::buildTab(ConnectionKind kind, QWidget* page) {
  switch (kind) {
    case ConnectionKind::TextFile: buildTextTab(page); break;
    case ConnectionKind::Workbook: buildExcelTab(page); break;
    case ConnectionKind::Access: buildAccessTab(page); break;
    case ConnectionKind::Odbc: buildOdbcTab(page); break;
  }
}

void DataSourceDialog::buildTextTab(QWidget* page) {
  browseFrame_ = named(new QFrame(page), "browseFrame");
  PlaceInTwips(browseFrame_, 60, 100, 8300, 500);
  // The text tab's file row lives in browseFrame_, whose visibility sourceTypeChanged sets from
  // the chosen kind.
  textFileBox_ = fileRow(browseFrame_, 60, 60, "textFileBox", browseTextFileButton_, "browseTextFileButton");
  browseTextFileButton_->setToolTip("Browse for a Textfile");

  auto* frame = new QGroupBox("Choose Delimiter that Separates your Fields", page);
  PlaceInTwips(frame, 120, 700, 8200, 1000);
  // Exclusive toggle buttons whose ids are the Delimiter numbers. captions[i] labels id i, so the
  // captions must follow the Delimiter order up to Other.
  delimiterGroup_ = new QButtonGroup(this);
  delimiterGroup_->setExclusive(true);
  const char* captions[] = {"Comma", "Tab", "Semicolon", "Space", "Other :"};
  for (int i = 0; i <= static_cast<int>(Delimiter::Other); ++i) {
    auto* option = new QPushButton(captions[i], frame);
    option->setObjectName(QString("delimiterButton%1").arg(i));
    option->setCheckable(true);
    PlaceInTwips(option, 120 + i * 1300, 400, 1200, 400);
    delimiterGroup_->addButton(option, i);
  }
  otherDelimiterBox_ = named(new QLineEdit(frame), "otherDelimiterBox");
  // A custom delimiter holds at most two characters.
  otherDelimiterBox_->setMaxLength(2);
  PlaceInTwips(otherDelimiterBox_, 6700, 430, 600, 330);
  textFirstRowNamesBox_ =
      named(new QCheckBox("First Row Contains Field Names", page), "textFirstRowNamesBox");
  PlaceInTwips(textFirstRowNamesBox_, 120, 1850, 4000, 300);
}

void DataSourceDialog::buildExcelTab(QWidget* page) {
  workbookFileBox_ = fileRow(page, 120, 160, "workbookFileBox", browseWorkbookButton_, "browseWorkbookButton");
  sheetBox_ = captioned<QComboBox>(page, "Sheet :", 120, 700, "sheetBox", 1460, 660, 4000);
  sheetFirstRowNamesBox_ = named(new QCheckBox("First Row Contains Field Names", page), "sheetFirstRowNamesBox");
  PlaceInTwips(sheetFirstRowNamesBox_, 1460, 1200, 4000, 300);
}

void DataSourceDialog::buildAccessTab(QWidget* page) {
  accessFileBox_ = fileRow(page, 120, 160, "accessFileBox", browseAccessFileButton_, "browseAccessFileButton");
  accessPasswordBox_ = captioned<QLineEdit>(page, "Password :", 120, 640, "accessPasswordBox", 1460, 610, 2500);
  accessPasswordBox_->setEchoMode(QLineEdit::Password);
  // Fills the Access table list from the file and password (connectAccess); Enter in the password
  // box does the same.
  accessConnectButton_ = named(new QPushButton("Connect", page), "accessConnectButton");
  PlaceInTwips(accessConnectButton_, 4100, 595, 1200, 360);
  accessSourceTabs_ = pagedBox(page, "accessSourceTabs", 120, 1050, 8200, 1900,
                               tablePage(accessTableBox_, "accessTableBox", 5000), "Table / Query",
                               textPage(accessSqlBox_, "accessSqlBox", 7950, 1250), "SQL");
}

void DataSourceDialog::buildOdbcTab(QWidget* page) {
  auto* dsnPage = new QWidget;
  // Three rows close together, so that all of them fit in the tab page.
  dsnBox_ = captioned<QLineEdit>(dsnPage, "DSN :", 120, 75, "dsnBox", 1340, 45, 3000);
  chooseDsnButton_ = named(new QPushButton("..", dsnPage), "chooseDsnButton");
  PlaceInTwips(chooseDsnButton_, 4400, 30, 450, 350);
  dsnUserBox_ = captioned<QLineEdit>(dsnPage, "Username :", 120, 435, "dsnUserBox", 1340, 405, 3000);
  dsnPasswordBox_ =
      captioned<QLineEdit>(dsnPage, "Password :", 120, 795, "dsnPasswordBox", 1340, 765, 3000);
  dsnPasswordBox_->setEchoMode(QLineEdit::Password);
  // Page 0 stores DSN, username and password; page 1 stores only the connection string.
  odbcConnectionTabs_ = pagedBox(page, "odbcConnectionTabs", 120, 60, 8200, 1700, dsnPage, "ODBC DSN",
                                 textPage(connectionStringBox_, "connectionStringBox", 7950, 1000),
                                 "Custom Connection String");

  // Page 0 lists tables; page 1 holds SQL text.
  odbcSourceTabs_ = pagedBox(page, "odbcSourceTabs", 120, 1830, 6800, 1150,
                             tablePage(odbcTableBox_, "odbcTableBox", 4000), "Table",
                             textPage(odbcSqlBox_, "odbcSqlBox", 6550, 650), "SQL");
  odbcConnectButton_ = named(new QPushButton("Connect", page), "odbcConnectButton");
  PlaceInTwips(odbcConnectButton_, 7050, 1890, 1200, 360);
}

template <typename F>
void DataSourceDialog::handle(const char* procedure, F&& body) {
  guarded(procedure, "DataSourceDialog", std::forward<F>(body));
}

void DataSourceDialog::connectHandlers() {
  connect(sourceTypeTabs_, &QTabWidget::currentChanged, this, [this] { sourceTypeChanged(); });
  // idToggled fires for both the button turned off and the one turned on; acting only on `on` runs
  // delimiterChosen once per choice.
  connect(delimiterGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) delimiterChosen(static_cast<Delimiter>(id));
  });
  connect(otherDelimiterBox_, &QLineEdit::textChanged, this, [this] { otherDelimiterEdited(); });
  // Builds a slot that saves and then previews under the given procedure name.
  auto saveAndPreview = [this](const char* procedure) {
    return [this, procedure] {
      handle(procedure, [this] {
        autoSave();
        previewRefresh();
      });
    };
  };
  connect(textFirstRowNamesBox_, &QCheckBox::toggled, this,
          saveAndPreview("textFirstRowNamesToggled"));
  connect(sheetFirstRowNamesBox_, &QCheckBox::toggled, this, saveAndPreview("sheetFirstRowNamesToggled"));
  // One loop wires all three lists. An index of -1, from an emptied list, neither saves nor
  // previews.
  for (QComboBox* list : {sheetBox_, accessTableBox_, odbcTableBox_}) {
    const auto run = saveAndPreview(list == sheetBox_       ? "sheetChosen"
                                    : list == accessTableBox_ ? "accessTableChosen"
                                                            : "odbcTableChosen");
    connect(list, &QComboBox::currentIndexChanged, this, [run](int index) {
      if (index >= 0) run();
    });
  }
  // A text box's change handler runs only when its text really changed.
  connect(accessSqlBox_, &QPlainTextEdit::textChanged, this, [this] { handle("accessSqlEdited", [this] { autoSave(); }); });
  connect(odbcSqlBox_, &QPlainTextEdit::textChanged, this,
          [this] { handle("odbcSqlEdited", [this] { autoSave(); }); });
  connect(accessSourceTabs_, &QTabWidget::currentChanged, this, [this] { accessSourceTabChanged(); });
  // Editing the DSN or the connection string only blanks the preview; saving happens on Connect,
  // OK or another control's change.
  connect(dsnBox_, &QLineEdit::textChanged, this, [this] { clearGrid(); });
  connect(connectionStringBox_, &QPlainTextEdit::textChanged, this, [this] { clearGrid(); });
  // Each button's clicked signal calls its member function on this dialog.
  const std::pair<QPushButton*, void (DataSourceDialog::*)()> buttons[] = {
      {browseTextFileButton_, &DataSourceDialog::browseTextFile},
      {browseWorkbookButton_, &DataSourceDialog::browseWorkbook},
      {browseAccessFileButton_, &DataSourceDialog::browseAccessFile},
      {accessConnectButton_, &DataSourceDialog::connectAccess},
      {odbcConnectButton_, &DataSourceDialog::connectOdbc},
      {chooseDsnButton_, &DataSourceDialog::chooseDsn},
      {refreshDataButton_, &DataSourceDialog::refreshData},
      {okButton_, &DataSourceDialog::confirmChoice},
      {cancelButton_, &DataSourceDialog::cancelDialog},
  };
  // The init-capture copies the member pointer, because a structured binding cannot be captured by
  // a lambda before C++20.
  for (const auto& [button, handler] : buttons)
    connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
  connect(generateSequenceAction_, &QAction::triggered, this,
          [this] { generateSequence(); });
}

QAbstractButton* DataSourceDialog::delimiterButton(Delimiter delimiter) const {
  // The button whose id equals the delimiter's number.
  return delimiterGroup_->button(static_cast<int>(delimiter));
}

// ---- saving and loading ----------------------------------------------------

bool DataSourceDialog::saveConnection(QString& errorText) {
  // Checks the current tab's choices and, when they pass, writes a row built from scratch; fields
  // not used by that kind stay at their defaults. On a failed check errorText holds the message
  // shown to the user and nothing is written.
  return guarded("saveConnection", "DataSourceDialog", false, [&] {
    const ConnectionKind type = kindOfTab(sourceTypeTabs_, sourceTypeTabs_->currentIndex());
    DBConnectionRow row;
    row.ConnectionType = type;
    row.AutoRefresh = autoRefreshBox_->isChecked() ? 1 : 0;
    switch (type) {
      case ConnectionKind::TextFile: {
        if (missing(!fileExists(textFileBox_->text()), kNoFile, errorText)) return false;
        row.DataSource = textFileBox_->text();
        // Indexed by the checked id in Delimiter order, e.g. id 1 gives "\t". No checked button
        // (-1) stores an empty delimiter, which the importer treats as one field per line.
        const char* const fixed[] = {",", "\t", ";", " "};
        const int option = delimiterGroup_->checkedId();
        const int other = static_cast<int>(Delimiter::Other);
        row.Delimiter = option >= 0 && option < other ? QString(fixed[option])
                        : option == other            ? otherDelimiterBox_->text()
                                                     : "";
        row.FirstRowFieldNames = textFirstRowNamesBox_->isChecked();
        break;
      }
      case ConnectionKind::Workbook:
        // The file check runs first, so a missing file reports that rather than the sheet.
        if (missing(!fileExists(workbookFileBox_->text()), kNoFile, errorText) ||
            missing(sheetBox_->currentText().isEmpty(), "Please Select a Valid Sheet.", errorText))
          return false;
        row.DataSource = workbookFileBox_->text();
        row.TableSource = sheetBox_->currentText();
        row.FirstRowFieldNames = sheetFirstRowNamesBox_->isChecked();
        break;
      case ConnectionKind::Access:
        // An Access object name never starts with a blank, so a blank name
        // is an empty one.
        if (missing(!fileExists(accessFileBox_->text()), kNoFile, errorText) ||
            !readTableSource(accessPages(), static_cast<TableSourceKind>(accessTableBox_->currentData().toInt()),
                             "Please Select a Valid Field or Query.", "Please enter Valid SQL", row, errorText))
          return false;
        row.DataSource = accessFileBox_->text();
        row.Password = accessPasswordBox_->text();
        break;
      case ConnectionKind::Odbc:
        // The DSN page leaves ConnectionString empty; loadConnection relies on that to choose the
        // DSN page again.
        if (odbcConnectionTabs_->currentIndex() == 0) {
          if (missing(dsnBox_->text().isEmpty(), "Please Enter a Valid DSN.", errorText)) return false;
          row.DataSource = dsnBox_->text();
          row.Username = dsnUserBox_->text();
          row.Password = dsnPasswordBox_->text();
        } else {
          if (missing(isBlank(connectionStringBox_->toPlainText()), "Please Enter a Valid Connection String.",
                      errorText))
            return false;
          row.ConnectionString = connectionStringBox_->toPlainText();
          // Checked as the import will hand it over: without double quotes.
          errorText = OdbcConnectionStringRefusal(QString(row.ConnectionString).remove('"'));
          // An empty refusal means the string is accepted.
          if (!errorText.isEmpty()) return false;
        }
        // ODBC list entries are always stored as Table, whatever they are in the source.
        if (!readTableSource(odbcPages(), TableSourceKind::Table, "Please Select a Valid Table", "Please Enter Valid SQL", row, errorText))
          return false;
        break;
      default:
        return false;
    }
    // Written through openProjectDatabase(projectDb_), the same way loadConnection reads.
    writeConnection(openProjectDatabase(projectDb_), row);
    return true;
  });
}

// Saves the current choices and shows or hides the preview to match whether they were valid.
void DataSourceDialog::autoSave() {
  handle("autoSave", [this] {
    QString error;
    if (saveConnection(error)) {
      // Cancel is turned off only once a save happens while the window is shown; saves made during
      // loading keep it on.
      if (isVisible()) cancelButton_->setEnabled(false);
      refreshDataButton_->setEnabled(true);
      dataGrid_->show();
    } else {
      // An invalid choice hides the grid and leaves it with one empty row and no columns.
      refreshDataButton_->setEnabled(false);
      dataGrid_->hide();
      dataGrid_->clear();
      dataGrid_->setRowCount(1);
      dataGrid_->setColumnCount(0);
    }
  });
}

void DataSourceDialog::loadConnection() {
  handle("loadConnection", [this] {
    const std::optional<DBConnectionRow> stored = readConnection(openProjectDatabase(projectDb_));
    // With no stored row every control keeps its default from construction.
    if (!stored) return;
    // Setting each control runs its handler, which may rewrite the row:
    // keep the stored values to read from.
    const DBConnectionRow row = *stored;
    // Switching the tab runs sourceTypeChanged, which saves the not-yet-filled controls; `row`
    // keeps the stored values.
    sourceTypeTabs_->setCurrentIndex(tabOf(sourceTypeTabs_, row.ConnectionType));
    autoRefreshBox_->setChecked(row.AutoRefresh != 0);
    switch (row.ConnectionType) {
      case ConnectionKind::TextFile: {
        textFileBox_->setText(row.DataSource);
        // Matched by exact text. Anything else, including an empty delimiter, selects Other and
        // goes into the Other box, e.g. "|" gives Other with "|".
        const Delimiter option = row.Delimiter == ","    ? Delimiter::Comma
                                 : row.Delimiter == "\t" ? Delimiter::Tab
                                 : row.Delimiter == ";"  ? Delimiter::Semicolon
                                 : row.Delimiter == " "  ? Delimiter::Space
                                                         : Delimiter::Other;
        delimiterButton(option)->setChecked(true);
        if (option == Delimiter::Other) otherDelimiterBox_->setText(row.Delimiter);
        textFirstRowNamesBox_->setChecked(row.FirstRowFieldNames);
        break;
      }
      case ConnectionKind::Workbook:
        workbookFileBox_->setText(row.DataSource);
        restoreSourceList(projectDb_, ConnectionKind::Workbook, sheetBox_, row.TableSource);
        sheetFirstRowNamesBox_->setChecked(row.FirstRowFieldNames);
        break;
      case ConnectionKind::Access:
        accessFileBox_->setText(row.DataSource);
        accessPasswordBox_->setText(row.Password);
        // A None source leaves both Access pages as they are.
        if (row.TableSourceType != TableSourceKind::None)
          restoreTableSource(projectDb_, accessPages(), ConnectionKind::Access,
                             row.TableSourceType != TableSourceKind::Sql, row.TableSource);
        break;
      case ConnectionKind::Odbc:
        // A non-empty connection string selects the custom-string page.
        if (!row.ConnectionString.isEmpty()) {
          odbcConnectionTabs_->setCurrentIndex(1);
          setPlainText(connectionStringBox_, row.ConnectionString);
        } else {
          odbcConnectionTabs_->setCurrentIndex(0);
          dsnBox_->setText(row.DataSource);
          dsnUserBox_->setText(row.Username);
          dsnPasswordBox_->setText(row.Password);
        }
        // Only Table shows the list page; SQL, and any other type, puts the stored text on the SQL
        // page.
        restoreTableSource(projectDb_, odbcPages(), ConnectionKind::Odbc, row.TableSourceType == TableSourceKind::Table,
                           row.TableSource);
        break;
      default:
        break;
    }
  });
}

// ---- the preview grid ------------------------------------------------------

void DataSourceDialog::clearGrid() {
  // Blank state: one zero-width column over two rows.
  handle("clearGrid", [this] {
    dataGrid_->clear();
    dataGrid_->setColumnCount(1);
    dataGrid_->setRowCount(2);
    dataGrid_->setColumnWidth(0, 0);
  });
}

void DataSourceDialog::showImportedRows() {
  // The import lets events through while it reads; a preview asked for
  // meanwhile is dropped.
  if (!isEnabled()) return;
  try {
    // Held for the whole preview, including the import and the filling of the grid.
    BusyWindow busy(this);
    clearGrid();
    Database* db = projectDb_;
    // QPointer drops status text sent after the panel has been destroyed.
    const auto statusLine = [panel = QPointer<QLabel>(statusPanel_)](const QString& text) {
      if (panel) panel->setText(text);
    };
    const ImportOutcome outcome = importRows(projectDb_, ImportProgress::ConnectionStatus, true, false, statusLine);
    showImportMessages(outcome);
    // Rows are read back only after a successful import into an existing "DataSource" table, in
    // rowid order, at most kMaxGridRows.
    if (outcome.imported() && db && db->tableExists(table::kDataSource)) {
      Recordset rs = db->query("SELECT * FROM " + Database::quoteIdentifier(table::kDataSource) +
                               " ORDER BY rowid LIMIT " + QString::number(kMaxGridRows));
      const int rows = rs.recordCount();
      // The last two result columns are not shown; never below zero columns.
      const int cols = std::max(0, rs.columnCount() - 2);
      // Row 0 holds the bold column names, so data row r goes to grid row r + 1.
      dataGrid_->setRowCount(rows + 1);
      dataGrid_->setColumnCount(cols);
      QFont bold = font();
      bold.setBold(true);
      const QFontMetrics metrics(font()), boldMetrics(bold);
      // Pixels to twips, rounded half to even, plus 150 twips of padding.
      auto twipsOf = [](int pixels) { return static_cast<int>(RoundHalfEven(pixels * kTwipsPerScreenPixel)) + 150; };
      // Up to 60,000 rows are measured: plain texts add up the advance of
      // each character, measured once; others are measured whole.
      std::array<int, 0x300> advances;
      // The table covers code points below 0x300; -1 marks a character not yet measured. A string
      // holding any later character is measured whole.
      advances.fill(-1);
      auto widthOf = [&](const QString& text) {
        int sum = 0;
        for (const QChar ch : text) {
          if (ch.unicode() >= advances.size()) return twipsOf(metrics.horizontalAdvance(text));
          int& advance = advances[ch.unicode()];
          if (advance < 0) advance = metrics.horizontalAdvance(ch);
          sum += advance;
        }
        return twipsOf(sum);
      };
      std::vector<int> widths(static_cast<size_t>(cols));
      for (int c = 0; c < cols; ++c) {
        auto* head = new QTableWidgetItem(rs.columns()[c]);
        head->setFont(bold);
        dataGrid_->setItem(0, c, head);
        widths[static_cast<size_t>(c)] = twipsOf(boldMetrics.horizontalAdvance(rs.columns()[c]));
      }
      for (int r = 0; r < rows; ++r) {
        const QVariantList& values = rs.row(r);
        for (int c = 0; c < cols; ++c) {
          const QString text = values[c].isNull() ? QString() : values[c].toString();
          auto* item = new QTableWidgetItem(text);
          // With more than one column the first is shaded in the button colour.
          if (c == 0 && cols > 1) item->setBackground(palette().button());  // the fixed column
          dataGrid_->setItem(r + 1, c, item);
          widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], widthOf(text));
        }
      }
      // Each column is as wide as its widest text, capped at 4000 twips.
      for (int c = 0; c < cols; ++c)
        dataGrid_->setColumnWidth(c, ScreenPixels(std::min(widths[static_cast<size_t>(c)], 4000)));
    }
  } catch (...) {
    ReportError("showImportedRows", "DataSourceDialog");
  }
}

void DataSourceDialog::previewRefresh() {
  // Hidden (while loading in the constructor) there is no preview. Refresh is disabled while the
  // import runs so it cannot be pressed again meanwhile.
  if (!isVisible()) return;
  refreshDataButton_->setEnabled(false);
  showImportedRows();
  refreshDataButton_->setEnabled(true);
}

void DataSourceDialog::refreshData() {
  try {
    previewRefresh();
  } catch (...) {
    // Turns Refresh back on when the preview threw past its own handler.
    refreshDataButton_->setEnabled(true);
    ReportError("refreshData", "DataSourceDialog");
  }
}

// ---- handlers --------------------------------------------------------------

void DataSourceDialog::sourceTypeChanged() {
  handle("sourceTypeChanged", [this] {
    // sourceKind may give null; the file row is then shown, as it is for any file-based kind.
    const SourceKindRow* kind = sourceKind(kindOfTab(sourceTypeTabs_, sourceTypeTabs_->currentIndex()));
    browseFrame_->setVisible(!kind || kind->dataSourceIsFile);
    autoSave();
  });
}

void DataSourceDialog::delimiterChosen(Delimiter delimiter) {
  handle("delimiterChosen", [this, delimiter] {
    // Focus moves to the Other box only when the window is shown.
    if (delimiter == Delimiter::Other && isVisible()) otherDelimiterBox_->setFocus();
    autoSave();
    previewRefresh();
  });
}

void DataSourceDialog::otherDelimiterEdited() {
  handle("otherDelimiterEdited", [this] {
    // If Other was not yet checked, checking it also runs delimiterChosen, which saves and
    // previews before the save and preview here.
    delimiterButton(Delimiter::Other)->setChecked(true);
    autoSave();
    previewRefresh();
  });
}

void DataSourceDialog::accessSourceTabChanged() {
  handle("accessSourceTabChanged", [this] {
    // Acts only when the user goes back to the list page. It saves first, then offers to clear
    // non-blank SQL; clearing it runs accessSqlEdited, which saves again.
    if (accessSourceTabs_->currentIndex() != 0) return;
    autoSave();
    if (!trimSpaces(accessSqlBox_->toPlainText()).isEmpty() &&
        showMessageBox("Do you want to clear the SQL Text?", MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes)
      accessSqlBox_->clear();
  });
}

void DataSourceDialog::tidyConnectionString() {
  handle("tidyConnectionString", [this] {
    // Example: ` "A=1;B=2" ` followed by a line break becomes `A=1;B=2`. Line breaks go first,
    // then outer spaces, then one leading and one trailing quote; each step is written back only
    // if it changed the text.
    QString text = connectionStringBox_->toPlainText();
    // A line break in the box is a new-line character here.
    text.remove("\r\n").remove('\n');
    setPlainText(connectionStringBox_, text);
    text = trimSpaces(text);
    setPlainText(connectionStringBox_, text);
    if (text.startsWith('"')) text.remove(0, 1);
    setPlainText(connectionStringBox_, text);
    if (text.endsWith('"')) text.chop(1);
    setPlainText(connectionStringBox_, text);
  });
}

QString DataSourceDialog::browse(const QString& filter) {
  // Starts in the last used folder from settings ("C:" when none is stored), or in the dialog's
  // own default when that is not a directory. A chosen file stores its folder, with a trailing
  // separator in native form.
  const QString last = readSetting("Dir", "Default", "C:");
  const QString folder = QFileInfo(last).isDir() ? last : QString();
  const QString path = prompt().openFileName(this, QString(), folder, filter);
  if (!path.isEmpty())
    writeSetting("Dir", "Default", QDir::toNativeSeparators(QFileInfo(path).absolutePath() + "/"));
  return path;
}

void DataSourceDialog::takeFile(QLineEdit* box, const QString& path) {
  // A new file invalidates the preview.
  box->setText(path);
  clearGrid();
}

void DataSourceDialog::browseTextFile() {
  handle("browseTextFile", [this] {
    const QString path = browse("Text (*.txt *.csv)");
    // A cancelled browse or the same file changes nothing.
    if (path.isEmpty() || path == textFileBox_->text()) return;
    // Files over 500000 bytes are taken only if the user answers Yes.
    const bool large = QFileInfo(path).size() > kLargeTextFile;
    if (large && showMessageBox("This is a very large file and could affect the performance of the software \r\n"
                                "depending on your system resources, are you sure you want to continue",
                                MessageButtons::YesNo, MessageIcon::Question) != MessageAnswer::Yes)
      return;
    takeFile(textFileBox_, path);
    autoSave();
    previewRefresh();
  });
}

void DataSourceDialog::browseWorkbook() {
  handle("browseWorkbook", [this] {
    const QString path = browse("MS Excel (*.xls *.xlsx)");
    if (path.isEmpty()) return;
    // The same workbook chosen again still refills the sheet list.
    if (path != workbookFileBox_->text()) {
      takeFile(workbookFileBox_, path);
      autoSave();
    }
    fillSheetList(projectDb_, path, sheetBox_);
  });
}

void DataSourceDialog::browseAccessFile() {
  handle("browseAccessFile", [this] {
    const QString path = browse("MS Access (*.mdb *.accdb)");
    if (path.isEmpty() || path == accessFileBox_->text()) return;
    {
      // No change handler runs while the old file's tables are removed. No save follows; it waits
      // for Connect.
      const QSignalBlocker quiet(accessTableBox_);
      accessTableBox_->clear();
    }
    takeFile(accessFileBox_, path);
  });
}

void DataSourceDialog::connectAccess() {
  handle("connectAccess", [this] {
    // Lists the tables of the chosen file with the entered password, then saves with the list's
    // current entry.
    fillAccessTableList(projectDb_, accessFileBox_->text(), accessPasswordBox_->text(), accessTableBox_);
    autoSave();
  });
}

void DataSourceDialog::connectOdbc() {
  handle("connectOdbc", [this] {
    OdbcTabSettings tab;
    // Page 1 means the custom connection string is used; the DSN fields are passed along as well.
    tab.customString = odbcConnectionTabs_->currentIndex() == 1;
    tab.connectionString = connectionStringBox_->toPlainText();
    tab.dsn = dsnBox_->text();
    tab.username = dsnUserBox_->text();
    tab.password = dsnPasswordBox_->text();
    fillOdbcTableList(projectDb_, tab, odbcTableBox_);
    autoSave();
  });
}

void DataSourceDialog::chooseDsn() {
  handle("chooseDsn", [this] {
    OdbcSourcePicker picker(this);
    applyAppIcon(&picker);
    picker.fillSourceList(dsnBox_->text());
    runModal(picker);
    // An empty choice (cancelled picker) keeps the DSN as it was.
    if (!picker.chosenSource().isEmpty()) dsnBox_->setText(picker.chosenSource());
  });
}

void DataSourceDialog::confirmChoice() {
  handle("confirmChoice", [this] {
    QString error;
    if (!saveConnection(error)) {
      // Invalid choices keep the dialog open and show the message after MessagePrefix(7).
      showMessageBox(MessagePrefix(7) + error, MessageButtons::OK, MessageIcon::Information);
      return;
    }
    // Only the chosen kind keeps its cached lists.
    clearOtherSourceCaches(projectDb_, kindOfTab(sourceTypeTabs_, sourceTypeTabs_->currentIndex()));
    done(QDialog::Accepted);
  });
}

void DataSourceDialog::cancelDialog() {
  // Cancel, Escape and closing the window all end here, and do nothing while Cancel is disabled.
  if (cancelButton_->isEnabled()) done(QDialog::Rejected);
}

void DataSourceDialog::reject() { cancelDialog(); }

void DataSourceDialog::generateSequence() {
  handle("generateSequence", [this] {
    SequenceDialog& sequence = sequenceDialog();
    runModal(sequence);
    if (sequence.result() != QDialog::Accepted) return;
    // Each setting runs its handler: the tab switch saves, and checking Tab saves and previews
    // when it was not already checked. The explicit preview then runs as well.
    sourceTypeTabs_->setCurrentIndex(tabOf(sourceTypeTabs_, ConnectionKind::TextFile));
    textFileBox_->setText(AppPaths::sequenceFile());
    delimiterButton(Delimiter::Tab)->setChecked(true);
    showImportedRows();
  });
}

bool DataSourceDialog::enterPressed() {
  // enterActsAsDefault decides whether Enter belongs to the dialog; in the Access password box it
  // connects, elsewhere it confirms.
  QWidget* active = focusWidget();
  if (!enterActsAsDefault(active)) return false;
  if (active && active == accessPasswordBox_)
    connectAccess();
  else
    confirmChoice();
  return true;
}

bool DataSourceDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A handled Enter is consumed; every other key goes on to its control.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterPressed()) return true;
  } else if (event->type() == QEvent::FocusOut && watched == connectionStringBox_) {
    // Leaving the connection-string box tidies its text.
    tidyConnectionString();
  }
  return QDialog::eventFilter(watched, event);
}

bool showDataSourceDialog(Database* projectDb, QWidget* parent) {
  return guarded("showDataSourceDialog", "DataSourceDialog", false, [projectDb, parent] {
    // Modal on the stack; true only when OK stored a valid connection.
    DataSourceDialog dialog(projectDb, parent);
    applyAppIcon(&dialog);
    runModal(dialog);
    return dialog.result() == QDialog::Accepted;
  });
}

}  // namespace lorvane
