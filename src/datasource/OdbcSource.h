#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "datasource/SourceRecords.h"

namespace lorvane {

// The records a statement returns on an ODBC data source. The connection is
// asked to be read-only; it lives as long as the records. Throws
// AppError(kSourceError) with the driver's own explanation, passwords
// masked, when connecting or running the statement fails.
std::unique_ptr<SourceRecords> OdbcQuery(const QString& connectionString, const QString& statement);

// Every table, view and other table-like object of the source, in the
// order the driver lists them.
QStringList OdbcTableNames(const QString& connectionString);

// One data source the ODBC driver manager knows (user and system alike).
struct OdbcDataSource {
  QString name;
  QString driver;  // the source's description: its driver
};
// The data sources in the driver manager's order; `ok` is false when the
// driver manager could not be reached.
std::vector<OdbcDataSource> OdbcDataSources(bool* ok = nullptr);

// "DSN=name;Uid=user;Pwd=password;". A value holding '{' or '}' is written
// in braces (an inner '}' doubled) so that it stays one value. Throws
// AppError(kSourceError) for a value holding ';' or a null character, which
// not every driver keeps inside one value however it is quoted.
QString DsnConnectionString(const QString& dsn, const QString& user, const QString& password);

}  // namespace lorvane
