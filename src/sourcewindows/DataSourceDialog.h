#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;

namespace lorvane {

class Database;
class PreviewRowsModel;
class SourceTab;
enum class ConnectionKind;

// "Connection Settings": chooses the project's data source. Every edit that
// completes a valid choice replaces the connection row at once (the
// auto-save); edits that change what would be imported also refresh the
// preview grid, which imports the rows again. OK validates once more and
// ends with QDialog::Accepted. Cancel (and Escape) leave the project as it
// was: once the window has changed it (its connection or its rows), Cancel
// is disabled and the user leaves with OK. An auto-save that writes what the
// project already held (a Connect that only lists the tables) changes nothing.
class DataSourceDialog : public QDialog {
  Q_OBJECT
 signals:
  // The user changed the connection row, or rows were imported: the project
  // now holds what its file does not.
  void projectChanged();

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
  void refreshData();      // "Refresh Data"
  void generateSequence();

  // For the source-type pages: the project database, the grid shown again
  // when visible, the open dialog of the "Browse" buttons ("" when
  // cancelled, else the file, whose folder the next dialog opens in), and
  // a newly chosen file shown in `box` with the grid emptied.
  Database* projectDb() const { return projectDb_; }
  void previewRefresh();
  QString browse(const QString& filter);
  void takeFile(QLineEdit* box, const QString& path);

  QTabWidget* sourceTypeTabs() const { return sourceTypeTabs_; }
  // The widgets of the source-type pages (SourceTabs.cpp).
  QFrame* browseFrame() const;
  QLineEdit* textFileBox() const;
  QPushButton* browseTextFileButton() const;
  QAbstractButton* delimiterButton(Delimiter delimiter) const;
  QLineEdit* otherDelimiterBox() const;
  QCheckBox* textFirstRowNamesBox() const;
  QLineEdit* workbookFileBox() const;
  QPushButton* browseWorkbookButton() const;
  QComboBox* sheetBox() const;
  QCheckBox* sheetFirstRowNamesBox() const;
  QLineEdit* accessFileBox() const;
  QPushButton* browseAccessFileButton() const;
  QLineEdit* accessPasswordBox() const;
  QPushButton* accessConnectButton() const;
  QTabWidget* accessSourceTabs() const;
  QComboBox* accessTableBox() const;
  QPlainTextEdit* accessSqlBox() const;
  QTabWidget* odbcConnectionTabs() const;
  QLineEdit* dsnBox() const;
  QPushButton* chooseDsnButton() const;
  QLineEdit* dsnUserBox() const;
  QLineEdit* dsnPasswordBox() const;
  QPlainTextEdit* connectionStringBox() const;
  QTabWidget* odbcSourceTabs() const;
  QComboBox* odbcTableBox() const;
  QPlainTextEdit* odbcSqlBox() const;
  QPushButton* odbcConnectButton() const;
  QPushButton* refreshDataButton() const { return refreshDataButton_; }
  QTableView* dataGrid() const { return dataGrid_; }
  QCheckBox* autoRefreshBox() const { return autoRefreshBox_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QLabel* statusPanel() const { return statusPanel_; }
  QAction* generateSequenceAction() const { return generateSequenceAction_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  Database* projectDb_;
  void connectHandlers();
  void sourceTypeChanged();
  // The page of the tab at `index`, or null.
  SourceTab* tabAt(int index) const;
  // The page of type `Tab`.
  template <typename Tab>
  Tab& page() const;
  // Enter: what the focused page does with it (the Access "Connect" in its
  // password box), else OK; nothing in a multi-line box. True when the key
  // was used.
  bool enterPressed();
  // Runs a handler, reporting an unexpected error under its name.
  template <typename F>
  void handle(const char* procedure, F&& body);

  QTabWidget* sourceTypeTabs_ = nullptr;
  // The source-type pages, in the order of their tabs.
  std::vector<std::unique_ptr<SourceTab>> tabs_;
  QPushButton* refreshDataButton_ = nullptr;
  QTableView* dataGrid_ = nullptr;
  PreviewRowsModel* gridRows_ = nullptr;
  QCheckBox* autoRefreshBox_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  QAction* generateSequenceAction_ = nullptr;
  // The last auto-save stored the active tab's choice as the connection.
  bool sourceSaved_ = false;
};

// Loads the dialog, shows it modally; true when the user confirmed with OK.
// `projectChanged` runs whenever the dialog changed the project.
bool showDataSourceDialog(Database* projectDb, QWidget* parent = nullptr,
                          const std::function<void()>& projectChanged = {});

}  // namespace lorvane
