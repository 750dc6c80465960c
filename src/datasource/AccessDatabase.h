#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "datasource/SourceRecords.h"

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

  // The records of a table (by name, case ignored) or of a SELECT statement
  // on one table. A saved query cannot be run outside Access: asking for one
  // throws AppError(kSourceError) saying so, as does a statement the reader
  // cannot run.
  std::unique_ptr<SourceRecords> open(const QString& source);

 private:
  struct Catalog;
  QString path_;
  std::unique_ptr<Catalog> catalog_;
  QStringList tables_;
  QStringList queries_;
};

}  // namespace lorvane
