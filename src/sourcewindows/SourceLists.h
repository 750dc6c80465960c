#pragma once

#include <QString>

#include "datasource/engine/DataImport.h"
#include "datasource/odbc/OdbcSource.h"
#include "datasource/engine/SourceListCaches.h"

class QComboBox;

namespace lorvane {

class Database;

// The drop-down lists of the connection dialog that show what a source
// holds, each mirrored in a one-column project table so that the dialog can
// show it again without opening the source. Each filler empties its table
// first and then fills table and list together.

// The worksheets of the workbook at `path`. A missing file empties the list
// and its table quietly; a file that cannot be read shows "(8) - " and why.
void fillSheetList(Database* projectDb, const QString& path, QComboBox* sheetBox);

// What the ODBC tab of the connection dialog holds.
struct OdbcTabSettings {
  bool customString = false;  // the "Custom Connection String" page shows
  QString connectionString;
  QString dsn;
  QString username;
  QString password;
};
// Where those settings connect: the custom string unchanged, else the DSN
// with its user name and password when the DSN name is not blank, else
// nowhere.
OdbcTarget odbcTabTarget(const OdbcTabSettings& tab);
// The tables of that ODBC source; nothing (and no message) without a
// connection string or DSN; "(10) - " and why when the source cannot be
// read. False when the user does not allow the connection (SourceConsent):
// the list and its table then stay as they were.
bool fillOdbcTableList(Database* projectDb, const OdbcTabSettings& tab, QComboBox* odbcTableBox,
                       const OdbcTimeouts& timeouts = {});

// The tables (item data 1) and then the queries (item data 2) of the Access
// database at `path`, without the engine's own objects. A missing file
// empties the table but leaves the list.
void fillAccessTableList(Database* projectDb, const QString& path, const QString& password, QComboBox* accessTableBox);

// Fills `list` from the cache table of a workbook, Access or ODBC
// connection, with the Access entries' kind (TableSourceKind's number) as
// item data, and selects the last entry equal to `selected` (none when there
// is none).
void restoreSourceList(Database* projectDb, ConnectionKind connectionType, QComboBox* list, const QString& selected);

}  // namespace lorvane
