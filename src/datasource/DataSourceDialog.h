#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;

namespace lorvane {

class Database;
enum class ConnectionKind;

// "Connection Settings": chooses the project's data source. Every edit that
// completes a valid choice replaces the connection row at once (the
// auto-save); edits that change what would be imported also refresh the
// preview grid, which imports the rows again. OK validates once more and
// ends with QDialog::Accepted; once an auto-save has happened while the
// window was shown, Cancel is disabled and the user leaves with OK.
class DataSourceDialog : public QDialog {
  Q_OBJECT
 public:
  // The delimiter buttons of the text-file tab, in their order.
  enum class Delimiter { Comma, Tab, Semicolon, Space, Other };

  // Edits the connection of the project database `projectDb` (null: none open).
  explicit DataSourceDialog(Database* projectDb, QWidget* parent = nullptr);
  ~DataSourceDialog() override;

  // Validates the active tab and, when valid, replaces the connection row.
  bool saveConnection(QString& errorText);
  void autoSave();
  void loadConnection();
  // Imports the rows (forced) and shows them in the grid.
  void showImportedRows();
  void clearGrid();

  void confirmChoice();
  void cancelDialog();
  void browseTextFile();
  void browseWorkbook();
  void browseAccessFile();
  void connectAccess();      // Access "Connect"
  void connectOdbc();  // ODBC "Connect"
  void chooseDsn();     // the DSN picker
  void refreshData();      // "Refresh Data"
  void generateSequence();

  QTabWidget* sourceTypeTabs() const { return sourceTypeTabs_; }
  QFrame* browseFrame() const { return browseFrame_; }
  QLineEdit* textFileBox() const { return textFileBox_; }
  QPushButton* browseTextFileButton() const { return browseTextFileButton_; }
  QAbstractButton* delimiterButton(Delimiter delimiter) const;
  QLineEdit* otherDelimiterBox() const { return otherDelimiterBox_; }
  QCheckBox* textFirstRowNamesBox() const { return textFirstRowNamesBox_; }
  QLineEdit* workbookFileBox() const { return workbookFileBox_; }
  QPushButton* browseWorkbookButton() const { return browseWorkbookButton_; }
  QComboBox* sheetBox() const { return sheetBox_; }
  QCheckBox* sheetFirstRowNamesBox() const { return sheetFirstRowNamesBox_; }
  QLineEdit* accessFileBox() const { return accessFileBox_; }
  QPushButton* browseAccessFileButton() const { return browseAccessFileButton_; }
  QLineEdit* accessPasswordBox() const { return accessPasswordBox_; }
  QPushButton* accessConnectButton() const { return accessConnectButton_; }
  QTabWidget* accessSourceTabs() const { return accessSourceTabs_; }
  QComboBox* accessTableBox() const { return accessTableBox_; }
  QPlainTextEdit* accessSqlBox() const { return accessSqlBox_; }
  QTabWidget* odbcConnectionTabs() const { return odbcConnectionTabs_; }
  QLineEdit* dsnBox() const { return dsnBox_; }
  QPushButton* chooseDsnButton() const { return chooseDsnButton_; }
  QLineEdit* dsnUserBox() const { return dsnUserBox_; }
  QLineEdit* dsnPasswordBox() const { return dsnPasswordBox_; }
  QPlainTextEdit* connectionStringBox() const { return connectionStringBox_; }
  QTabWidget* odbcSourceTabs() const { return odbcSourceTabs_; }
  QComboBox* odbcTableBox() const { return odbcTableBox_; }
  QPlainTextEdit* odbcSqlBox() const { return odbcSqlBox_; }
  QPushButton* odbcConnectButton() const { return odbcConnectButton_; }
  QPushButton* refreshDataButton() const { return refreshDataButton_; }
  QTableWidget* dataGrid() const { return dataGrid_; }
  QCheckBox* autoRefreshBox() const { return autoRefreshBox_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QLabel* statusPanel() const { return statusPanel_; }
  QAction* generateSequenceAction() const { return generateSequenceAction_; }

  // The "Table" and "SQL" pages of a database tab.
  struct SourcePages {
    QTabWidget* tabs;
    QComboBox* tableBox;
    QPlainTextEdit* sqlBox;
  };
  SourcePages accessPages() const { return {accessSourceTabs_, accessTableBox_, accessSqlBox_}; }
  SourcePages odbcPages() const { return {odbcSourceTabs_, odbcTableBox_, odbcSqlBox_}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  Database* projectDb_;
  // Builds the page of the tab of `kind`.
  void buildTab(ConnectionKind kind, QWidget* page);
  void buildTextTab(QWidget* page);
  void buildExcelTab(QWidget* page);
  void buildAccessTab(QWidget* page);
  void buildOdbcTab(QWidget* page);
  void connectHandlers();
  void previewRefresh();
  void sourceTypeChanged();
  void accessSourceTabChanged();
  void delimiterChosen(Delimiter delimiter);
  void otherDelimiterEdited();
  void tidyConnectionString();
  // Enter: OK, the Access "Connect" in the password box, nothing in a
  // multi-line box. True when the key was used.
  bool enterPressed();
  // Runs a handler, reporting an unexpected error under its name.
  template <typename F>
  void handle(const char* procedure, F&& body);
  // The open dialog of the three "Browse" buttons; "" when cancelled,
  // else the file, whose folder the next dialog opens in.
  QString browse(const QString& filter);
  // Shows a newly chosen file and empties the grid.
  void takeFile(QLineEdit* box, const QString& path);

  QTabWidget* sourceTypeTabs_ = nullptr;
  QFrame* browseFrame_ = nullptr;
  QLineEdit* textFileBox_ = nullptr;
  QPushButton* browseTextFileButton_ = nullptr;
  QButtonGroup* delimiterGroup_ = nullptr;
  QLineEdit* otherDelimiterBox_ = nullptr;
  QCheckBox* textFirstRowNamesBox_ = nullptr;
  QLineEdit* workbookFileBox_ = nullptr;
  QPushButton* browseWorkbookButton_ = nullptr;
  QComboBox* sheetBox_ = nullptr;
  QCheckBox* sheetFirstRowNamesBox_ = nullptr;
  QLineEdit* accessFileBox_ = nullptr;
  QPushButton* browseAccessFileButton_ = nullptr;
  QLineEdit* accessPasswordBox_ = nullptr;
  QPushButton* accessConnectButton_ = nullptr;
  QTabWidget* accessSourceTabs_ = nullptr;
  QComboBox* accessTableBox_ = nullptr;
  QPlainTextEdit* accessSqlBox_ = nullptr;
  QTabWidget* odbcConnectionTabs_ = nullptr;
  QLineEdit* dsnBox_ = nullptr;
  QPushButton* chooseDsnButton_ = nullptr;
  QLineEdit* dsnUserBox_ = nullptr;
  QLineEdit* dsnPasswordBox_ = nullptr;
  QPlainTextEdit* connectionStringBox_ = nullptr;
  QTabWidget* odbcSourceTabs_ = nullptr;
  QComboBox* odbcTableBox_ = nullptr;
  QPlainTextEdit* odbcSqlBox_ = nullptr;
  QPushButton* odbcConnectButton_ = nullptr;
  QPushButton* refreshDataButton_ = nullptr;
  QTableWidget* dataGrid_ = nullptr;
  QCheckBox* autoRefreshBox_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  QAction* generateSequenceAction_ = nullptr;
};

// Loads the dialog, shows it modally; true when the user confirmed with OK.
bool showDataSourceDialog(Database* projectDb, QWidget* parent = nullptr);

}  // namespace lorvane
