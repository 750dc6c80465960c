/*
 * Reads and replaces the project's list of font names held in its Font Names table. The reader
 * returns the first column of every row in the order the query yields them. The writer empties the
 * table and then inserts each name, all in one transaction.
 */
#include "store/FontNameList.h"

#include "platform/AppError.h"
#include "platform/Database.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

QString fontTable() { return Database::quoteIdentifier(table::kFontNames); }

}  // namespace

QStringList storedFontNames(Database& db) {
  // The table is checked first, so a project without it gets AppError 3078 rather than a failed
  // query.
  if (!db.tableExists(table::kFontNames)) throw AppError(3078, "The table 'Font Names' does not exist.");
  const Recordset rs = db.query("SELECT * FROM " + fontTable());
  QStringList names;
  // Only column 0 of each row is read; an empty table gives an empty list.
  for (int r = 0; r < rs.recordCount(); ++r) names << rs.at(r, 0).toString();
  return names;
}

void storeFontNames(Database& db, const QStringList& names) {
  Transaction tx(db);
  // Everything is deleted before the inserts, so an empty list leaves an empty table.
  db.execute("DELETE FROM " + fontTable());
  for (const QString& name : names)
    db.execute("INSERT INTO " + fontTable() + " (" + Database::quoteIdentifier("Font Names") + ") VALUES (?)", {name});
  tx.commit();
}

}  // namespace lorvane
