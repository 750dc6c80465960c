#pragma once

#include <QString>
#include <functional>
#include <span>
#include "datasource/engine/DataImport.h"
#include "store/ProjectSchema.h"

namespace lorvane {

class Database;

// What one import run writes back: why it failed, or a notice about the
// rows it read (which values the source holds came in empty, lines longer
// than the first, the encoding a file was read in), which every window
// that imports tells the user; `progress` asks for the row count on the
// connection dialog's status line.
struct ImportReport {
  QString message;
  QString notice;
  bool progress = false;
  // How long an ODBC source may keep the import waiting.
  OdbcTimeouts odbcTimeouts;
  // The run's stop request, which the source and the writer look at; none
  // for an import that runs on the window's own thread.
  ImportStop* stop = nullptr;
  // The user typed the source's statement on this computer (it did not
  // come with the project).
  bool statementTyped = false;
  // The project's file (its working copy while it has none of its own),
  // whose folder a relative file name in its connection string is read from.
  QString projectFile;
  // The table the rows go into, and what is done after each part of them
  // when the import commits them a part at a time (nothing otherwise).
  QString rowsTable = QString::fromLatin1(table::kDataSource);
  std::function<void()> partWritten;
};

// Reads the source of `c` into a new "DataSource" table of `db`.
using SourceImporter = ImportResult (*)(Database& db, const DBConnectionRow& c, ImportReport& report);

// One kind of data source: everything the importer, the lists and the
// consent window need to know of it. A new kind is one row here
// (SourceKinds.cpp), and its page of the connection dialog one row of
// sourceTabs() (sourcewindows/SourceTab.h); both tables fail to compile
// without them (ConnectionKind), and so does a file's row without its word.
struct SourceKindRow {
  ConnectionKind kind;       // the number "Connection Type" stores
  const char* listCache;     // the table caching its sheet/table list, or nullptr
  SourceImporter import;
  // Told before the import when the source's file is not there (the import
  // then fails with a reason of its own); nullptr for none.
  const char* missingFileWarning;
  // The table or statement keeps its double quotes: an ODBC table's name is
  // quoted for its driver, an ODBC statement runs as typed, "x" is a text
  // in Access's dialect (its table names lose them when opened), and a
  // sheet is found by the name its list shows, quotes written twice (the
  // lookup also finds it without them). Other kinds drop them, unless the
  // connection string names PostgreSQL.
  bool keepsTableQuotes;
  bool dataSourceIsFile;     // picked with the browse frame (not a DSN)
  // What the window asking to read a file the project names calls the
  // kind's file ("Excel workbook"); nullptr for a kind that reads no file.
  const char* fileWord;
};

// Every kind, at its number, in the order of the connection dialog's tabs.
std::span<const SourceKindRow> sourceKinds();
// The row of `kind`, or nullptr for a number no kind has.
const SourceKindRow* sourceKind(ConnectionKind kind);

// The importers of the kinds, each in a file of its own (TextFileImport.cpp,
// WorkbookImport.cpp, AccessImport.cpp, OdbcImport.cpp); they write the rows
// with ImportWriter.h.
ImportResult importTextFile(Database& db, const DBConnectionRow& c, ImportReport& report);
ImportResult importWorkbook(Database& db, const DBConnectionRow& c, ImportReport& report);
ImportResult importAccess(Database& db, const DBConnectionRow& c, ImportReport& report);
ImportResult importOdbc(Database& db, const DBConnectionRow& c, ImportReport& report);

}  // namespace lorvane
