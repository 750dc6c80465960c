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

// "Connection Settings": chooses the project's data source. Every edit that
// completes a valid choice replaces the connection row at once (the
// auto-save); edits that change what would be imported also refresh the
// preview grid, which imports the rows again. OK validates once more and
// answers Tag() "1"; once an auto-save has happened while the window was
// shown, Cancel is disabled and the user leaves with OK.
class frmConnection : public QDialog {
  Q_OBJECT
 public:
  explicit frmConnection(QWidget* parent = nullptr);
  ~frmConnection() override;

  const QString& Tag() const { return tag_; }

  // Validates the active tab and, when valid, replaces the connection row.
  bool SaveSettings(QString& sError);
  void SaveChanges();
  void LoadSettings();
  // Imports the rows (forced) and shows them in the grid.
  void DisplayGrid();
  void ClearGrid();

  void cmdApply_Click();
  void cmdCancel_Click();
  void cmdBrowseTextFile_Click();
  void cmdBrowseExcelFile_Click();
  void cmdBrowseDBFile_Click();
  void cmdRefresh_Click();      // Access "Connect"
  void cmdODBCConnect_Click();  // ODBC "Connect"
  void cmdLoadDSNs_Click();     // the DSN picker
  void cmdPreview_Click();      // "Refresh Data"
  void mnuGenerateSequentialNumbering_Click();

  QTabWidget* tabConnection() const { return tabConnection_; }
  QFrame* fraBrowse() const { return fraBrowse_; }
  QLineEdit* txtTextFileLocation() const { return txtTextFileLocation_; }
  QPushButton* cmdBrowseTextFile() const { return cmdBrowseTextFile_; }
  QAbstractButton* optDelimeter(int index) const;
  QLineEdit* txtDelimeter() const { return txtDelimeter_; }
  QCheckBox* chkFirstRowContainsFieldNames() const { return chkFirstRowContainsFieldNames_; }
  QLineEdit* txtExcelFileLocation() const { return txtExcelFileLocation_; }
  QPushButton* cmdBrowseExcelFile() const { return cmdBrowseExcelFile_; }
  QComboBox* cmbSheet() const { return cmbSheet_; }
  QCheckBox* chkFirstRowExcel() const { return chkFirstRowExcel_; }
  QLineEdit* txtDBFileLocation() const { return txtDBFileLocation_; }
  QPushButton* cmdBrowseDBFile() const { return cmdBrowseDBFile_; }
  QLineEdit* txtPassword() const { return txtPassword_; }
  QPushButton* cmdRefresh() const { return cmdRefresh_; }
  QTabWidget* tabSQLOrTable() const { return tabSQLOrTable_; }
  QComboBox* cmbTableDefs() const { return cmbTableDefs_; }
  QPlainTextEdit* txtSQL() const { return txtSQL_; }
  QTabWidget* tabDSN() const { return tabDSN_; }
  QLineEdit* txtDSNName() const { return txtDSNName_; }
  QPushButton* cmdLoadDSNs() const { return cmdLoadDSNs_; }
  QLineEdit* txtDSNUsername() const { return txtDSNUsername_; }
  QLineEdit* txtDSNPassword() const { return txtDSNPassword_; }
  QPlainTextEdit* txtConnectionString() const { return txtConnectionString_; }
  QTabWidget* tabODBCTable() const { return tabODBCTable_; }
  QComboBox* cmbODBCTables() const { return cmbODBCTables_; }
  QPlainTextEdit* txtODBCSQL() const { return txtODBCSQL_; }
  QPushButton* cmdODBCConnect() const { return cmdODBCConnect_; }
  QPushButton* cmdPreview() const { return cmdPreview_; }
  QTableWidget* flxGridData() const { return flxGridData_; }
  QCheckBox* chkAutRefresh() const { return chkAutRefresh_; }
  QPushButton* cmdApply() const { return cmdApply_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  QLabel* statusPanel() const { return statusPanel_; }
  QAction* mnuGenerateSequentialNumbering() const { return mnuGenerateSequentialNumbering_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void buildTextTab(QWidget* page);
  void buildExcelTab(QWidget* page);
  void buildAccessTab(QWidget* page);
  void buildOdbcTab(QWidget* page);
  void connectHandlers();
  void previewRefresh();
  void tabConnection_Click();
  void tabSQLOrTable_Click();
  void optDelimeter_Click(int index);
  void txtDelimeter_Change();
  void txtConnectionString_LostFocus();
  // Enter: OK, the Access "Connect" in the password box, nothing in a
  // multi-line box. True when the key was used.
  bool enterPressed();
  // Runs a handler, reporting an unexpected error under its name.
  template <typename F>
  void handle(const char* procedure, F&& body);
  // The open dialog of the three "Browse" buttons; "" when cancelled.
  QString browse(const QString& filter);

  QString tag_;
  QTabWidget* tabConnection_ = nullptr;
  QFrame* fraBrowse_ = nullptr;
  QLineEdit* txtTextFileLocation_ = nullptr;
  QPushButton* cmdBrowseTextFile_ = nullptr;
  QButtonGroup* optDelimeter_ = nullptr;
  QLineEdit* txtDelimeter_ = nullptr;
  QCheckBox* chkFirstRowContainsFieldNames_ = nullptr;
  QLineEdit* txtExcelFileLocation_ = nullptr;
  QPushButton* cmdBrowseExcelFile_ = nullptr;
  QComboBox* cmbSheet_ = nullptr;
  QCheckBox* chkFirstRowExcel_ = nullptr;
  QLineEdit* txtDBFileLocation_ = nullptr;
  QPushButton* cmdBrowseDBFile_ = nullptr;
  QLineEdit* txtPassword_ = nullptr;
  QPushButton* cmdRefresh_ = nullptr;
  QTabWidget* tabSQLOrTable_ = nullptr;
  QComboBox* cmbTableDefs_ = nullptr;
  QPlainTextEdit* txtSQL_ = nullptr;
  QTabWidget* tabDSN_ = nullptr;
  QLineEdit* txtDSNName_ = nullptr;
  QPushButton* cmdLoadDSNs_ = nullptr;
  QLineEdit* txtDSNUsername_ = nullptr;
  QLineEdit* txtDSNPassword_ = nullptr;
  QPlainTextEdit* txtConnectionString_ = nullptr;
  QTabWidget* tabODBCTable_ = nullptr;
  QComboBox* cmbODBCTables_ = nullptr;
  QPlainTextEdit* txtODBCSQL_ = nullptr;
  QPushButton* cmdODBCConnect_ = nullptr;
  QPushButton* cmdPreview_ = nullptr;
  QTableWidget* flxGridData_ = nullptr;
  QCheckBox* chkAutRefresh_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QStatusBar* statusBar1_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  QAction* mnuGenerateSequentialNumbering_ = nullptr;
};

// Loads the dialog, shows it modally and answers its Tag ("1" confirmed).
QString ShowConnectionDialog(QWidget* parent = nullptr);

// Lets the refresh before output open the dialog after a failed import.
void InstallConnectionDialogHook();

}  // namespace lorvane
