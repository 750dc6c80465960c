#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "datasource/engine/DataImport.h"

namespace lorvane {

class Database;

// The drop-down lists of the connection dialog that show what a source
// holds (the sheets of a workbook, the tables and queries of an Access
// file, the tables of an ODBC source) are each kept in a one-column project
// table, so that the dialog can show them again without opening the source.
// Each kind of source names its table in its row of sourceKinds().

// One entry of such a list: its name and, for an Access list, whether it is
// a table or a query (TableSourceKind's number; 0 for the other lists).
struct ListCacheEntry {
  QString name;
  int itemData = 0;
};

// Removes every entry of the list table `table`.
void emptyListCache(Database& db, const char* table);

// Adds `names` to the end of the list table `table`, in one transaction;
// with `itemData` other than 0 each entry keeps it as its kind.
void addToListCache(Database& db, const char* table, const QStringList& names, int itemData = 0);

// The entries of the list table of `connectionType` in the order they were
// added, with the Access entries' kind; none for a kind without a list.
std::vector<ListCacheEntry> readListCache(Database& db, ConnectionKind connectionType);

// Empties the list tables of the source kinds other than `connectionType`
// in one step; a kind without a list of its own (a text file) keeps them
// all.
void clearOtherSourceCaches(Database* projectDb, ConnectionKind connectionType);

}  // namespace lorvane
