#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "datasource/engine/SourceRecords.h"

namespace lorvane {

// An Access database file (.mdb or .accdb), opened read-only.
class AccessDatabase {
 public:
  // Throws AppError(kSourceError) when the file cannot be read as an
  // Access database (damaged, encrypted, not a database at all), or when
  // it has a database password and `password` is not that password.
  explicit AccessDatabase(const QString& path, const QString& password = {});
  ~AccessDatabase();
  AccessDatabase(const AccessDatabase&) = delete;
  AccessDatabase& operator=(const AccessDatabase&) = delete;

  // User tables and saved queries, each in the database's own order; the
  // engine's system and hidden objects are left out.
  QStringList tables() const { return tables_; }
  QStringList queries() const { return queries_; }

  // The records of a table or a saved select query (by name, case
  // ignored), or of a SELECT statement in Access's dialect. A saved query
  // that is not a plain select query (an action, crosstab or parameter
  // query), and a statement the reader cannot run, throw
  // AppError(kSourceError) with the reason.
  std::unique_ptr<SourceRecords> open(const QString& source);

  // The SELECT statement a saved select query runs, rebuilt from the
  // database's own description of it. Throws AppError(kSourceError) with
  // the reason when the query is of another kind.
  QString savedQuery(const QString& name) const;

 private:
  struct Catalog;
  QString path_;
  std::unique_ptr<Catalog> catalog_;
  QStringList tables_;
  QStringList queries_;
};

}  // namespace lorvane
