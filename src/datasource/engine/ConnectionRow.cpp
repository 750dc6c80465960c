/*
 * Reads and writes the project's connection settings, kept as the first row of the DBConnection
 * table. Stored text becomes kinds, flags and numbers on reading. Writing replaces the whole table
 * with one row inside a savepoint. A rename rewrites the data source's path only for file-based
 * source kinds.
 */
#include "datasource/engine/DataImport.h"

#include <cmath>

#include "datasource/engine/ImportWriter.h"
#include "datasource/engine/SourceKinds.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// A NULL value gives an empty string.
QString text(const Recordset& rs, const char* column) {
  const QVariant v = rs.value(QString::fromLatin1(column));
  return v.isNull() ? QString() : v.toString();
}

}  // namespace

Database& openProjectDatabase(Database* db) { return requireOpen(db); }

ConnectionKind storedConnectionKind(const QVariant& stored) {
  bool number = false;
  // NULL is treated as not a number, so it also ends up as the damaged kind.
  const double value = stored.isNull() ? 0 : stored.toString().trimmed().toDouble(&number);
  // Only a whole number within int range is a kind: "3" gives kind 3, while "2.5", "abc" and NULL
  // give the damaged kind.
  if (!number || value != std::floor(value) || std::abs(value) > std::numeric_limits<int>::max())
    return kDamagedConnectionKind;
  return static_cast<ConnectionKind>(static_cast<int>(value));
}

std::optional<DBConnectionRow> readConnection(Database& db) {
  const QString name = db.tableName(table::kDBConnection);
  // With no table, or an empty one, there are no settings.
  if (name.isEmpty()) return std::nullopt;
  Recordset rs = db.query("SELECT * FROM " + Database::quoteIdentifier(name) + " LIMIT 1");
  if (rs.eof()) return std::nullopt;
  DBConnectionRow row;
  row.ConnectionType = storedConnectionKind(rs.value(QStringLiteral("Connection Type")));
  row.ConnectionString = text(rs, "Connection String");
  row.DataSource = text(rs, "Data Source");
  row.Username = text(rs, "Username");
  row.Password = text(rs, "Password");
  row.TableSourceType = static_cast<TableSourceKind>(leadingNumber(text(rs, "Table Source Type")));
  row.TableSource = text(rs, "Table Source");
  row.Delimiter = text(rs, "Delimiter");
  row.FirstRowFieldNames = leadingNumber(text(rs, "First Row Field Names")) != 0;
  const int auto_ = rs.columnIndex("AutoRefresh");
  // A table without the AutoRefresh column reads as 1.
  row.AutoRefresh = auto_ < 0 ? 1 : static_cast<int>(leadingNumber(text(rs, "AutoRefresh")));
  return row;
}

bool offersRefreshData(Database& db) {
  if (!db.tableExists(table::kDBConnection)) return false;
  Recordset rs = db.query("SELECT * FROM " + Database::quoteIdentifier(db.tableName(table::kDBConnection)) + " LIMIT 1");
  // Refresh is offered when a row exists and its AutoRefresh does not read as 1.
  return !rs.eof() && leadingNumber(rs.value("AutoRefresh").toString()) != 1;
}

void writeConnection(Database& db, const DBConnectionRow& row) {
  // Delete and insert commit together, so a failed insert does not commit an empty table.
  ImportSavepoint step(db);
  db.execute(R"(DELETE FROM "DBConnection")");
  db.execute(R"(INSERT INTO "DBConnection" ("Connection Type", "Connection String", "Data Source", "Username",)"
             R"( "Password", "Table Source Type", "Table Source", "Delimiter", "First Row Field Names", "AutoRefresh"))"
             R"( VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
             {static_cast<int>(row.ConnectionType), row.ConnectionString, row.DataSource, row.Username, row.Password,
              static_cast<int>(row.TableSourceType), row.TableSource, row.Delimiter, row.FirstRowFieldNames ? 1 : 0, row.AutoRefresh});
  step.commit();
}

void renameDataSourceFile(Database& db, const std::function<QString(const QString&)>& rename) {
  const std::optional<DBConnectionRow> row = readConnection(db);
  if (!row || row->DataSource.isEmpty()) return;
  const SourceKindRow* kind = sourceKind(row->ConnectionType);
  // Unknown kinds and kinds whose data source is not a file keep their path.
  if (!kind || !kind->dataSourceIsFile) return;
  const QString renamed = rename(row->DataSource);
  // An unchanged path is not written.
  if (renamed == row->DataSource) return;
  db.execute("UPDATE " + Database::quoteIdentifier(db.tableName(table::kDBConnection)) + R"( SET "Data Source" = ?)",
             {renamed});
}

}  // namespace lorvane
