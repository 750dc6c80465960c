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
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "datasource/DataImport.h"
#include "datasource/SourceLists.h"
#include "datasource/OdbcSourcePicker.h"
#include "datasource/SequenceDialog.h"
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

constexpr int kTextTab = 0, kExcelTab = 1, kAccessTab = 2, kOdbcTab = 3;
// The grid shows at most this many rows; the import takes them all.
constexpr int kMaxGridRows = 60000;
// Text files above this size are taken only after a question.
constexpr qint64 kLargeTextFile = 500000;

// Only blanks, not tabs or line breaks.
QString trimSpaces(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.mid(b, e - b);
}

QLabel* label(QWidget* parent, const QString& text, double left, double top, double width = 1300) {
  auto* l = new QLabel(text, parent);
  PlaceInTwips(l, left, top, width, 300);
  return l;
}

template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QLineEdit* locationBox(QWidget* parent, const char* name) {
  auto* box = named(new QLineEdit(parent), name);
  box->setReadOnly(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, ColourFromBgr(0x00E0E0E0));
  box->setPalette(palette);
  return box;
}

void setPlainText(QPlainTextEdit* box, const QString& text) {
  if (box->toPlainText() != text) box->setPlainText(text);
}

// The sequence-file dialog stays loaded between uses, so its boxes keep
// what the user left in them.
SequenceDialog& sequenceDialog() {
  static QPointer<SequenceDialog> dialog;
  if (!dialog) {
    dialog = new SequenceDialog;
    ApplyAppIcon(dialog);
  }
  return *dialog;
}

}  // namespace

DataSourceDialog::DataSourceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("DataSourceDialog");
  setWindowTitle("Connection Settings");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  SetBackColour(this, ColourFromBgr(0x00EEEAE9));
  SetFont(this, "MS Sans Serif", 9.75);

  auto* menu = new QMenuBar(this);
  QMenu* tools = menu->addMenu("Tools");
  generateSequenceAction_ = tools->addAction("Generate Sequential Numbering Text File");

  auto* client = new QWidget(this);
  client->setFixedSize(ScreenPixels(8520), ScreenPixels(7170));
  statusBar_ = new QStatusBar(this);
  statusBar_->setSizeGripEnabled(false);
  statusPanel_ = new QLabel(statusBar_);
  statusBar_->addWidget(statusPanel_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menu);
  layout->addWidget(client);
  layout->addWidget(statusBar_);

  sourceTypeTabs_ = named(new QTabWidget(client), "sourceTypeTabs");
  PlaceInTwips(sourceTypeTabs_, 0, 0, 8520, 3500);
  const char* titles[] = {"Text File", "MS Excel", "MS Access 97-2003", "ODBC / DSN"};
  QWidget* pages[4];
  for (int i = 0; i < 4; ++i) {
    pages[i] = new QWidget;
    sourceTypeTabs_->addTab(pages[i], titles[i]);
  }
  buildTextTab(pages[kTextTab]);
  buildExcelTab(pages[kExcelTab]);
  buildAccessTab(pages[kAccessTab]);
  buildOdbcTab(pages[kOdbcTab]);

  refreshDataButton_ = named(new QPushButton("Refresh Data", client), "refreshDataButton");
  refreshDataButton_->setToolTip("Preview the Refreshed data in the Grid Below");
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
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  connectHandlers();
  // The window sees every key before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  dataSourceHooks().connectionStatus = [panel = QPointer<QLabel>(statusPanel_)](const QString& text) {
    if (panel) panel->setText(text);
  };

  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());

  // Loading: the window is still hidden, so previews do nothing.
  tag_.clear();
  loadConnection();
  clearGrid();
}

DataSourceDialog::~DataSourceDialog() { dataSourceHooks().connectionStatus = nullptr; }

void DataSourceDialog::buildTextTab(QWidget* page) {
  browseFrame_ = named(new QFrame(page), "browseFrame");
  PlaceInTwips(browseFrame_, 60, 100, 8300, 500);
  label(browseFrame_, "File Location :", 60, 90);
  textFileBox_ = locationBox(browseFrame_, "txtTextFileLocation");
  PlaceInTwips(textFileBox_, 1400, 60, 5500, 330);
  browseTextFileButton_ = named(new QPushButton("Browse", browseFrame_), "browseTextFileButton");
  browseTextFileButton_->setToolTip("Browse for a Textfile");
  PlaceInTwips(browseTextFileButton_, 7000, 45, 1200, 360);

  auto* frame = new QGroupBox("Choose Delimiter that Separates your Fields", page);
  PlaceInTwips(frame, 120, 700, 8200, 1000);
  delimiterGroup_ = new QButtonGroup(this);
  delimiterGroup_->setExclusive(true);
  const char* captions[] = {"Comma", "Tab", "Semicolon", "Space", "Other :"};
  for (int i = 0; i < 5; ++i) {
    auto* option = new QPushButton(captions[i], frame);
    option->setObjectName(QString("delimiterButton%1").arg(i));
    option->setCheckable(true);
    PlaceInTwips(option, 120 + i * 1300, 400, 1200, 400);
    delimiterGroup_->addButton(option, i);
  }
  otherDelimiterBox_ = named(new QLineEdit(frame), "txtDelimeter");
  otherDelimiterBox_->setMaxLength(2);
  PlaceInTwips(otherDelimiterBox_, 6700, 430, 600, 330);
  textFirstRowNamesBox_ =
      named(new QCheckBox("First Row Contains Field Names", page), "textFirstRowNamesBox");
  PlaceInTwips(textFirstRowNamesBox_, 120, 1850, 4000, 300);
}

void DataSourceDialog::buildExcelTab(QWidget* page) {
  label(page, "File Location :", 120, 190);
  workbookFileBox_ = locationBox(page, "txtExcelFileLocation");
  PlaceInTwips(workbookFileBox_, 1460, 160, 5500, 330);
  browseWorkbookButton_ = named(new QPushButton("Browse", page), "browseWorkbookButton");
  PlaceInTwips(browseWorkbookButton_, 7060, 145, 1200, 360);
  label(page, "Sheet :", 120, 700);
  sheetBox_ = named(new QComboBox(page), "sheetBox");
  PlaceInTwips(sheetBox_, 1460, 660, 4000, 330);
  sheetFirstRowNamesBox_ = named(new QCheckBox("First Row Contains Field Names", page), "sheetFirstRowNamesBox");
  PlaceInTwips(sheetFirstRowNamesBox_, 1460, 1200, 4000, 300);
}

void DataSourceDialog::buildAccessTab(QWidget* page) {
  label(page, "File Location :", 120, 190);
  accessFileBox_ = locationBox(page, "txtDBFileLocation");
  PlaceInTwips(accessFileBox_, 1460, 160, 5500, 330);
  browseAccessFileButton_ = named(new QPushButton("Browse", page), "browseAccessFileButton");
  PlaceInTwips(browseAccessFileButton_, 7060, 145, 1200, 360);
  label(page, "Password :", 120, 640);
  accessPasswordBox_ = named(new QLineEdit(page), "txtPassword");
  accessPasswordBox_->setEchoMode(QLineEdit::Password);
  PlaceInTwips(accessPasswordBox_, 1460, 610, 2500, 330);
  accessConnectButton_ = named(new QPushButton("Connect", page), "accessConnectButton");
  PlaceInTwips(accessConnectButton_, 4100, 595, 1200, 360);
  accessSourceTabs_ = named(new QTabWidget(page), "accessSourceTabs");
  PlaceInTwips(accessSourceTabs_, 120, 1050, 8200, 1900);
  auto* tablePage = new QWidget;
  label(tablePage, "Table :", 120, 190);
  accessTableBox_ = named(new QComboBox(tablePage), "accessTableBox");
  PlaceInTwips(accessTableBox_, 1340, 160, 5000, 330);
  auto* sqlPage = new QWidget;
  accessSqlBox_ = named(new QPlainTextEdit(sqlPage), "txtSQL");
  PlaceInTwips(accessSqlBox_, 60, 60, 7950, 1250);
  accessSourceTabs_->addTab(tablePage, "Table / Query");
  accessSourceTabs_->addTab(sqlPage, "SQL");
}

void DataSourceDialog::buildOdbcTab(QWidget* page) {
  odbcConnectionTabs_ = named(new QTabWidget(page), "odbcConnectionTabs");
  PlaceInTwips(odbcConnectionTabs_, 120, 60, 8200, 1550);
  auto* dsnPage = new QWidget;
  label(dsnPage, "DSN :", 120, 130);
  dsnBox_ = named(new QLineEdit(dsnPage), "txtDSNName");
  PlaceInTwips(dsnBox_, 1340, 100, 3000, 330);
  chooseDsnButton_ = named(new QPushButton("..", dsnPage), "chooseDsnButton");
  PlaceInTwips(chooseDsnButton_, 4400, 90, 450, 350);
  label(dsnPage, "Username :", 120, 530);
  dsnUserBox_ = named(new QLineEdit(dsnPage), "txtDSNUsername");
  PlaceInTwips(dsnUserBox_, 1340, 500, 3000, 330);
  label(dsnPage, "Password :", 120, 930);
  dsnPasswordBox_ = named(new QLineEdit(dsnPage), "txtDSNPassword");
  dsnPasswordBox_->setEchoMode(QLineEdit::Password);
  PlaceInTwips(dsnPasswordBox_, 1340, 900, 3000, 330);
  auto* stringPage = new QWidget;
  connectionStringBox_ = named(new QPlainTextEdit(stringPage), "txtConnectionString");
  PlaceInTwips(connectionStringBox_, 60, 60, 7950, 1000);
  odbcConnectionTabs_->addTab(dsnPage, "ODBC DSN");
  odbcConnectionTabs_->addTab(stringPage, "Custom Connection String");

  odbcSourceTabs_ = named(new QTabWidget(page), "odbcSourceTabs");
  PlaceInTwips(odbcSourceTabs_, 120, 1680, 6800, 1300);
  auto* tablePage = new QWidget;
  label(tablePage, "Table :", 120, 190);
  odbcTableBox_ = named(new QComboBox(tablePage), "odbcTableBox");
  PlaceInTwips(odbcTableBox_, 1340, 160, 4000, 330);
  auto* sqlPage = new QWidget;
  odbcSqlBox_ = named(new QPlainTextEdit(sqlPage), "txtODBCSQL");
  PlaceInTwips(odbcSqlBox_, 60, 60, 6550, 800);
  odbcSourceTabs_->addTab(tablePage, "Table");
  odbcSourceTabs_->addTab(sqlPage, "SQL");
  odbcConnectButton_ = named(new QPushButton("Connect", page), "odbcConnectButton");
  PlaceInTwips(odbcConnectButton_, 7050, 1740, 1200, 360);
}

template <typename F>
void DataSourceDialog::handle(const char* procedure, F&& body) {
  try {
    body();
  } catch (...) {
    ReportError(procedure, "DataSourceDialog");
  }
}

void DataSourceDialog::connectHandlers() {
  connect(sourceTypeTabs_, &QTabWidget::currentChanged, this, [this] { sourceTypeChanged(); });
  connect(delimiterGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) delimiterChosen(id);
  });
  connect(otherDelimiterBox_, &QLineEdit::textChanged, this, [this] { otherDelimiterEdited(); });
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
  connect(dsnBox_, &QLineEdit::textChanged, this, [this] { clearGrid(); });
  connect(connectionStringBox_, &QPlainTextEdit::textChanged, this, [this] { clearGrid(); });
  connect(browseTextFileButton_, &QPushButton::clicked, this, [this] { browseTextFile(); });
  connect(browseWorkbookButton_, &QPushButton::clicked, this, [this] { browseWorkbook(); });
  connect(browseAccessFileButton_, &QPushButton::clicked, this, [this] { browseAccessFile(); });
  connect(accessConnectButton_, &QPushButton::clicked, this, [this] { connectAccess(); });
  connect(odbcConnectButton_, &QPushButton::clicked, this, [this] { connectOdbc(); });
  connect(chooseDsnButton_, &QPushButton::clicked, this, [this] { chooseDsn(); });
  connect(refreshDataButton_, &QPushButton::clicked, this, [this] { refreshData(); });
  connect(okButton_, &QPushButton::clicked, this, [this] { confirmChoice(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelDialog(); });
  connect(generateSequenceAction_, &QAction::triggered, this,
          [this] { generateSequence(); });
}

QAbstractButton* DataSourceDialog::delimiterButton(int index) const { return delimiterGroup_->button(index); }

// ---- saving and loading ----------------------------------------------------

bool DataSourceDialog::saveConnection(QString& errorText) {
  try {
    const int type = sourceTypeTabs_->currentIndex();
    DBConnectionRow row;
    row.ConnectionType = type;
    row.AutoRefresh = autoRefreshBox_->isChecked() ? 1 : 0;
    switch (type) {
      case kTextTab: {
        if (!FileExist(textFileBox_->text())) {
          errorText = "Please Enter a Valid File Location";
          return false;
        }
        row.DataSource = textFileBox_->text();
        const char* const fixed[] = {",", "\t", ";", " "};
        const int option = delimiterGroup_->checkedId();
        row.Delimiter = option >= 0 && option < 4 ? QString(fixed[option]) : option == 4 ? otherDelimiterBox_->text() : "";
        row.FirstRowFieldNames = textFirstRowNamesBox_->isChecked();
        break;
      }
      case kExcelTab:
        if (!FileExist(workbookFileBox_->text())) {
          errorText = "Please Enter a Valid File Location";
          return false;
        }
        if (sheetBox_->currentText().isEmpty()) {
          errorText = "Please Select a Valid Sheet.";
          return false;
        }
        row.DataSource = workbookFileBox_->text();
        row.TableSource = sheetBox_->currentText();
        row.FirstRowFieldNames = sheetFirstRowNamesBox_->isChecked();
        break;
      case kAccessTab:
        if (!FileExist(accessFileBox_->text())) {
          errorText = "Please Enter a Valid File Location";
          return false;
        }
        if (accessSourceTabs_->currentIndex() == 0) {
          if (accessTableBox_->currentText().isEmpty()) {
            errorText = "Please Select a Valid Field or Query.";
            return false;
          }
          row.TableSourceType = accessTableBox_->currentData().toInt();
          row.TableSource = accessTableBox_->currentText();
        } else {
          if (trimSpaces(accessSqlBox_->toPlainText()).isEmpty()) {
            errorText = "Please enter Valid SQL";
            return false;
          }
          row.TableSourceType = 3;
          row.TableSource = accessSqlBox_->toPlainText();
        }
        row.DataSource = accessFileBox_->text();
        row.Password = accessPasswordBox_->text();
        break;
      case kOdbcTab:
        if (odbcConnectionTabs_->currentIndex() == 0) {
          if (dsnBox_->text().isEmpty()) {
            errorText = "Please Enter a Valid DSN.";
            return false;
          }
          row.DataSource = dsnBox_->text();
          row.Username = dsnUserBox_->text();
          row.Password = dsnPasswordBox_->text();
        } else {
          if (trimSpaces(connectionStringBox_->toPlainText()).isEmpty()) {
            errorText = "Please Enter a Valid Connection String.";
            return false;
          }
          row.ConnectionString = connectionStringBox_->toPlainText();
        }
        if (odbcSourceTabs_->currentIndex() == 0) {
          if (trimSpaces(odbcTableBox_->currentText()).isEmpty()) {
            errorText = "Please Select a Valid Table";
            return false;
          }
          row.TableSourceType = 1;
          row.TableSource = odbcTableBox_->currentText();
        } else {
          if (trimSpaces(odbcSqlBox_->toPlainText()).isEmpty()) {
            errorText = "Please Enter Valid SQL";
            return false;
          }
          row.TableSourceType = 3;
          row.TableSource = odbcSqlBox_->toPlainText();
        }
        break;
      default:
        return false;
    }
    Database* db = ProjectDatabase();
    if (!db || !db->isOpen()) throw AppError(3420, "Object invalid or no longer set.");
    WriteDBConnection(*db, row);
    return true;
  } catch (...) {
    ReportError("saveConnection", "DataSourceDialog");
    return false;
  }
}

void DataSourceDialog::autoSave() {
  handle("autoSave", [this] {
    QString error;
    if (saveConnection(error)) {
      if (isVisible()) cancelButton_->setEnabled(false);
      refreshDataButton_->setEnabled(true);
      dataGrid_->show();
    } else {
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
    Database* db = ProjectDatabase();
    if (!db || !db->isOpen()) throw AppError(3420, "Object invalid or no longer set.");
    const std::optional<DBConnectionRow> stored = ReadDBConnection(*db);
    if (!stored) return;
    // Setting each control runs its handler, which may rewrite the row:
    // keep the stored values to read from.
    const DBConnectionRow row = *stored;
    sourceTypeTabs_->setCurrentIndex(row.ConnectionType);
    autoRefreshBox_->setChecked(row.AutoRefresh != 0);
    switch (row.ConnectionType) {
      case kTextTab: {
        textFileBox_->setText(row.DataSource);
        const int option = row.Delimiter == ","    ? 0
                           : row.Delimiter == "\t" ? 1
                           : row.Delimiter == ";"  ? 2
                           : row.Delimiter == " "  ? 3
                                                   : 4;
        delimiterGroup_->button(option)->setChecked(true);
        if (option == 4) otherDelimiterBox_->setText(row.Delimiter);
        textFirstRowNamesBox_->setChecked(row.FirstRowFieldNames);
        break;
      }
      case kExcelTab:
        workbookFileBox_->setText(row.DataSource);
        RestoreSourceList(1, sheetBox_, row.TableSource);
        sheetFirstRowNamesBox_->setChecked(row.FirstRowFieldNames);
        break;
      case kAccessTab:
        accessFileBox_->setText(row.DataSource);
        accessPasswordBox_->setText(row.Password);
        if (row.TableSourceType == 1 || row.TableSourceType == 2) {
          accessSourceTabs_->setCurrentIndex(0);
          RestoreSourceList(2, accessTableBox_, row.TableSource);
        } else if (row.TableSourceType == 3) {
          accessSourceTabs_->setCurrentIndex(1);
          setPlainText(accessSqlBox_, row.TableSource);
        }
        break;
      case kOdbcTab:
        if (!row.ConnectionString.isEmpty()) {
          odbcConnectionTabs_->setCurrentIndex(1);
          setPlainText(connectionStringBox_, row.ConnectionString);
        } else {
          odbcConnectionTabs_->setCurrentIndex(0);
          dsnBox_->setText(row.DataSource);
          dsnUserBox_->setText(row.Username);
          dsnPasswordBox_->setText(row.Password);
        }
        if (row.TableSourceType == 1) {
          odbcSourceTabs_->setCurrentIndex(0);
          RestoreSourceList(3, odbcTableBox_, row.TableSource);
        } else {
          odbcSourceTabs_->setCurrentIndex(1);
          setPlainText(odbcSqlBox_, row.TableSource);
        }
        break;
      default:
        break;
    }
  });
}

// ---- the preview grid ------------------------------------------------------

void DataSourceDialog::clearGrid() {
  handle("clearGrid", [this] {
    dataGrid_->clear();
    dataGrid_->setColumnCount(1);
    dataGrid_->setRowCount(2);
    dataGrid_->setColumnWidth(0, 0);
  });
}

void DataSourceDialog::showImportedRows() {
  if (!isEnabled()) return;
  setEnabled(false);
  try {
    clearGrid();
    QString message;
    Database* db = ProjectDatabase();
    if (GetDataFromSource("DataSourceDialog", message, true, false) == 1 && db && db->tableExists(table::kDataSource)) {
      Recordset rs = db->query("SELECT * FROM " + Database::quoteIdentifier(table::kDataSource) +
                               " ORDER BY rowid LIMIT " + QString::number(kMaxGridRows));
      const int rows = rs.recordCount();
      const int cols = std::max(0, rs.columnCount() - 2);
      dataGrid_->setRowCount(rows + 1);
      dataGrid_->setColumnCount(cols);
      const QFontMetrics metrics(font());
      auto widthOf = [&metrics](const QString& text) {
        return static_cast<int>(RoundHalfEven(metrics.horizontalAdvance(text) * kTwipsPerScreenPixel)) + 150;
      };
      std::vector<int> widths(static_cast<size_t>(cols));
      QFont bold = font();
      bold.setBold(true);
      for (int c = 0; c < cols; ++c) {
        auto* head = new QTableWidgetItem(rs.columns()[c]);
        head->setFont(bold);
        dataGrid_->setItem(0, c, head);
        widths[static_cast<size_t>(c)] = widthOf(rs.columns()[c]);
      }
      for (int r = 0; r < rows; ++r) {
        const QVariantList& values = rs.row(r);
        for (int c = 0; c < cols; ++c) {
          const QString text = values[c].isNull() ? QString() : values[c].toString();
          auto* item = new QTableWidgetItem(text);
          if (c == 0 && cols > 1) item->setBackground(palette().button());  // the fixed column
          dataGrid_->setItem(r + 1, c, item);
          widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], widthOf(text));
        }
      }
      for (int c = 0; c < cols; ++c)
        dataGrid_->setColumnWidth(c, ScreenPixels(std::min(widths[static_cast<size_t>(c)], 4000)));
    }
    setEnabled(true);
  } catch (...) {
    setEnabled(true);
    ReportError("showImportedRows", "DataSourceDialog");
  }
}

void DataSourceDialog::previewRefresh() {
  if (!isVisible()) return;
  refreshDataButton_->setEnabled(false);
  showImportedRows();
  refreshDataButton_->setEnabled(true);
}

void DataSourceDialog::refreshData() {
  try {
    previewRefresh();
  } catch (...) {
    refreshDataButton_->setEnabled(true);
    ReportError("refreshData", "DataSourceDialog");
  }
}

// ---- handlers --------------------------------------------------------------

void DataSourceDialog::sourceTypeChanged() {
  handle("sourceTypeChanged", [this] {
    browseFrame_->setVisible(sourceTypeTabs_->currentIndex() != kOdbcTab);
    autoSave();
  });
}

void DataSourceDialog::delimiterChosen(int index) {
  handle("delimiterChosen", [this, index] {
    if (index == 4 && isVisible()) otherDelimiterBox_->setFocus();
    autoSave();
    previewRefresh();
  });
}

void DataSourceDialog::otherDelimiterEdited() {
  handle("otherDelimiterEdited", [this] {
    delimiterGroup_->button(4)->setChecked(true);
    autoSave();
    previewRefresh();
  });
}

void DataSourceDialog::accessSourceTabChanged() {
  handle("accessSourceTabChanged", [this] {
    if (accessSourceTabs_->currentIndex() != 0) return;
    autoSave();
    if (!trimSpaces(accessSqlBox_->toPlainText()).isEmpty() &&
        showMessageBox("Do you want to clear the SQL Text?", MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes)
      accessSqlBox_->clear();
  });
}

void DataSourceDialog::tidyConnectionString() {
  handle("tidyConnectionString", [this] {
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
  const QString last = GetSetting("Dir", "Default", "C:");
  const QString folder = QFileInfo(last).isDir() ? last : QString();
  return prompt().openFileName(this, QString(), folder, filter);
}

namespace {
void rememberFolder(const QString& path) {
  SaveSetting("Dir", "Default", QDir::toNativeSeparators(QFileInfo(path).absolutePath() + "/"));
}
}  // namespace

void DataSourceDialog::browseTextFile() {
  handle("browseTextFile", [this] {
    const QString path = browse("Text (*.txt *.csv)");
    if (path.isEmpty()) return;
    bool taken = false;
    if (path != textFileBox_->text()) {
      const bool large = QFileInfo(path).size() > kLargeTextFile;
      if (!large || showMessageBox("This is a very large file and could affect the performance of the software \r\n"
                           "depending on your system resources, are you sure you want to continue",
                           MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes) {
        textFileBox_->setText(path);
        clearGrid();
        autoSave();
        taken = true;
      }
    }
    rememberFolder(path);
    if (taken) previewRefresh();
  });
}

void DataSourceDialog::browseWorkbook() {
  handle("browseWorkbook", [this] {
    const QString path = browse("MS Excel (*.xls *.xlsx)");
    if (path.isEmpty()) return;
    if (path != workbookFileBox_->text()) {
      workbookFileBox_->setText(path);
      clearGrid();
      autoSave();
    }
    rememberFolder(path);
    FillSheetNamesCombo(path, sheetBox_);
  });
}

void DataSourceDialog::browseAccessFile() {
  handle("browseAccessFile", [this] {
    const QString path = browse("MS Access (*.mdb *.accdb)");
    if (path.isEmpty()) return;
    if (path != accessFileBox_->text()) {
      accessFileBox_->setText(path);
      {
        const QSignalBlocker quiet(accessTableBox_);
        accessTableBox_->clear();
      }
      clearGrid();
    }
    rememberFolder(path);
  });
}

void DataSourceDialog::connectAccess() {
  handle("connectAccess", [this] {
    FillAccessTablesAndQueriesCombo(accessFileBox_->text(), accessPasswordBox_->text(), accessTableBox_);
    autoSave();
  });
}

void DataSourceDialog::connectOdbc() {
  handle("connectOdbc", [this] {
    OdbcTabSettings tab;
    tab.customString = odbcConnectionTabs_->currentIndex() == 1;
    tab.connectionString = connectionStringBox_->toPlainText();
    tab.dsn = dsnBox_->text();
    tab.username = dsnUserBox_->text();
    tab.password = dsnPasswordBox_->text();
    FillDSNTableNamesCombo(tab, odbcTableBox_);
    autoSave();
  });
}

void DataSourceDialog::chooseDsn() {
  handle("chooseDsn", [this] {
    OdbcSourcePicker picker(this);
    ApplyAppIcon(&picker);
    picker.fillSourceList(dsnBox_->text());
    ShowModal(picker);
    if (!picker.Tag().isEmpty()) dsnBox_->setText(picker.Tag());
  });
}

void DataSourceDialog::confirmChoice() {
  handle("confirmChoice", [this] {
    QString error;
    if (!saveConnection(error)) {
      showMessageBox(MessagePrefix(7) + error, MessageButtons::OK, MessageIcon::Information);
      return;
    }
    ClearOtherSourceCaches(sourceTypeTabs_->currentIndex());
    tag_ = QStringLiteral("1");
    hide();
  });
}

void DataSourceDialog::cancelDialog() {
  if (cancelButton_->isEnabled()) hide();
}

void DataSourceDialog::reject() { cancelDialog(); }

void DataSourceDialog::generateSequence() {
  handle("generateSequence", [this] {
    SequenceDialog& sequence = sequenceDialog();
    ShowModal(sequence);
    if (sequence.Tag() != QLatin1String("1")) return;
    sourceTypeTabs_->setCurrentIndex(kTextTab);
    textFileBox_->setText(AppPaths::sequenceFile());
    delimiterGroup_->button(1)->setChecked(true);
    showImportedRows();
  });
}

bool DataSourceDialog::enterPressed() {
  QWidget* active = focusWidget();
  if (!EnterActsAsDefault(active)) return false;
  if (active && active->objectName() == QLatin1String("txtPassword"))
    connectAccess();
  else
    confirmChoice();
  return true;
}

bool DataSourceDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterPressed()) return true;
  } else if (event->type() == QEvent::FocusOut && watched == connectionStringBox_) {
    tidyConnectionString();
  }
  return QDialog::eventFilter(watched, event);
}

QString showDataSourceDialog(QWidget* parent) {
  try {
    DataSourceDialog dialog(parent);
    ApplyAppIcon(&dialog);
    ShowModal(dialog);
    return dialog.Tag();
  } catch (...) {
    ReportError("showDataSourceDialog", "DataSourceDialog");
    return {};
  }
}

void installDataSourceDialogHook() {
  dataSourceHooks().showConnectionDialog = [] { showDataSourceDialog(); };
}

}  // namespace lorvane
