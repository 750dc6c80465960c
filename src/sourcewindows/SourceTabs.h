#pragma once

#include "sourcewindows/DataSourceDialog.h"
#include "sourcewindows/SourceTab.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace lorvane {

// The "Text File" page: the file, its delimiter, whether the first row
// names the fields.
class TextFileTab : public SourceTab {
 public:
  using SourceTab::SourceTab;
  void build(QWidget* page) override;
  bool save(DBConnectionRow& row, QString& errorText) override;
  void load(const DBConnectionRow& row) override;

  QFrame* browseFrame = nullptr;
  QLineEdit* fileBox = nullptr;
  QPushButton* browseButton = nullptr;
  QButtonGroup* delimiterGroup = nullptr;
  QLineEdit* otherDelimiterBox = nullptr;
  QCheckBox* firstRowNamesBox = nullptr;

 private:
  void browseFile();
  void delimiterChosen(DataSourceDialog::Delimiter delimiter);
  void otherDelimiterEdited();
};

// The "MS Excel" page: the workbook and its sheet.
class WorkbookTab : public SourceTab {
 public:
  using SourceTab::SourceTab;
  void build(QWidget* page) override;
  bool save(DBConnectionRow& row, QString& errorText) override;
  void load(const DBConnectionRow& row) override;

  QLineEdit* fileBox = nullptr;
  QPushButton* browseButton = nullptr;
  QComboBox* sheetBox = nullptr;
  QCheckBox* firstRowNamesBox = nullptr;

 private:
  void browseFile();
};

// The "Table" and "SQL" pages of a database tab.
struct SourcePages {
  QTabWidget* tabs = nullptr;
  QComboBox* tableBox = nullptr;
  QPlainTextEdit* sqlBox = nullptr;
};

// The "MS Access 97-2003" page: the file, its password, and a table or
// query of it or SQL over it.
class AccessTab : public SourceTab {
 public:
  using SourceTab::SourceTab;
  void build(QWidget* page) override;
  bool save(DBConnectionRow& row, QString& errorText) override;
  void load(const DBConnectionRow& row) override;
  bool enterPressed(QWidget* focus) override;

  QLineEdit* fileBox = nullptr;
  QPushButton* browseButton = nullptr;
  QLineEdit* passwordBox = nullptr;
  QPushButton* connectButton = nullptr;
  SourcePages pages;

 private:
  void browseFile();
  void connectFile();  // "Connect"
  void sourceTabChanged();
};

// The "ODBC / DSN" page: a DSN with its user, or a connection string, and
// a table or SQL.
class OdbcTab : public SourceTab {
 public:
  using SourceTab::SourceTab;
  void build(QWidget* page) override;
  bool save(DBConnectionRow& row, QString& errorText) override;
  void load(const DBConnectionRow& row) override;
  void focusLeft(QObject* watched) override;
  void noteUsersChoice() override;

  QTabWidget* connectionTabs = nullptr;
  QLineEdit* dsnBox = nullptr;
  QPushButton* chooseDsnButton = nullptr;
  QLineEdit* userBox = nullptr;
  QLineEdit* passwordBox = nullptr;
  QPlainTextEdit* connectionStringBox = nullptr;
  SourcePages pages;
  QPushButton* connectButton = nullptr;

 private:
  void connectSource();  // "Connect"
  void chooseDsn();      // the DSN picker
  void tidyConnectionString();
  // The open project's file ("" with none), whose folder a relative SQLite
  // database is found in.
  QString projectFile() const;

  // What the page showed of a stored connection when it was loaded: a
  // connection or statement still the same is the project's, not the
  // user's, even when OK is pressed on it.
  struct Shown {
    QString connection;
    QString statement;
  };
  static Shown shownOf(const DBConnectionRow& row);
  Shown loaded_;
  bool pickedSource_ = false;  // a data source picked from the list
  bool pickedTable_ = false;   // a table picked from the list
};

}  // namespace lorvane
