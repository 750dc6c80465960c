/*
 * Keeps the connection dialog's cached source lists in project tables. Each list table has a
 * single name column named like the table itself, and the Access list also has an ItemData column.
 * emptyListCache and addToListCache write one table. readListCache reads a kind's table back in
 * insertion order. clearOtherSourceCaches empties every other kind's table in one transaction.
 */
#include "datasource/engine/SourceListCaches.h"

#include "datasource/engine/SourceKinds.h"
#include "platform/Database.h"

namespace lorvane {

void emptyListCache(Database& db, const char* table) { db.execute("DELETE FROM " + Database::quoteIdentifier(table)); }

void addToListCache(Database& db, const char* table, const QStringList& names, int itemData) {
  Transaction step(db);
  const QString name = Database::quoteIdentifier(table);
  // A nonzero itemData is written to every entry of this call; 0 writes the name alone.
  const QString insert = itemData ? "INSERT INTO " + name + " (" + name + ", \"ItemData\") VALUES (?, ?)"
                                  : "INSERT INTO " + name + " (" + name + ") VALUES (?)";
  for (const QString& entry : names) {
    if (itemData)
      db.execute(insert, {entry, itemData});
    else
      db.execute(insert, {entry});
  }
  step.commit();
}

std::vector<ListCacheEntry> readListCache(Database& db, ConnectionKind connectionType) {
  std::vector<ListCacheEntry> entries;
  const SourceKindRow* kind = sourceKind(connectionType);
  const char* table = kind ? kind->listCache : nullptr;
  if (!table) return entries;
  // Only the Access list keeps whether an entry is a table or a query.
  const bool withKind = connectionType == ConnectionKind::Access;
  // rowid follows insertion, so entries come back in the order addToListCache added them.
  Recordset rs = db.query("SELECT * FROM " + Database::quoteIdentifier(table) + " ORDER BY rowid");
  for (; !rs.eof(); rs.moveNext())
    entries.push_back({rs.value(QString::fromLatin1(table)).toString(), withKind ? rs.value("ItemData").toInt() : 0});
  return entries;
}

void clearOtherSourceCaches(Database* projectDb, ConnectionKind connectionType) {
  Database& db = openProjectDatabase(projectDb);
  const SourceKindRow* own = sourceKind(connectionType);
  // An unknown kind, or one without a list of its own such as the text file, returns before the
  // transaction and clears nothing.
  if (!own || !own->listCache) return;
  Transaction step(db);
  for (const SourceKindRow& other : sourceKinds())
    if (other.listCache && other.kind != connectionType) emptyListCache(db, other.listCache);
  step.commit();
}

}  // namespace lorvane
