#include "datasource/engine/ImportWriter.h"

#include "datasource/engine/ImportThreads.h"
#include "store/ProjectSchema.h"

namespace lorvane {

ImportSavepoint::ImportSavepoint(Database& db) : db_(db) { db_.execute("SAVEPOINT \"Import\""); }

ImportSavepoint::~ImportSavepoint() {
  if (done_) return;
  try {
    db_.execute("ROLLBACK TO \"Import\"");
    db_.execute("RELEASE \"Import\"");
  } catch (...) {
    // The connection stays usable; nothing more to do here.
  }
}

void ImportSavepoint::commit() {
  db_.execute("RELEASE \"Import\"");
  done_ = true;
}

void checkColumnCount(Database& db, qsizetype columns) {
  const qsizetype most = db.columnLimit() - 3;
  if (columns > most)
    throw AppError(kSourceError, QString("The data source has %1 columns, but a project can take at most %2 columns. "
                                         "Leave out the columns that the labels do not need and try again.")
                                     .arg(columns)
                                     .arg(most));
}

QString cleanFieldName(const QString& rawName, const std::function<bool(const QString&)>& taken) {
  // Only blanks are trimmed here; tabs and other control characters go in
  // the next step, so blanks next to them may stay at the ends.
  qsizetype b = 0, e = rawName.size();
  while (b < e && rawName[b] == ' ') ++b;
  while (e > b && rawName[e - 1] == ' ') --e;
  QString name = rawName.mid(b, e - b).left(58);
  QString cleaned;
  for (const QChar ch : name) {
    if (ch == '.' || ch == '!' || ch == '`' || ch == '[' || ch == ']' || ch.unicode() < 32) continue;
    cleaned += ch;
  }
  if (cleaned.isEmpty()) {
    cleaned = QStringLiteral("Empty");
    for (int i = 1; taken(cleaned); ++i) cleaned += "_" + QString::number(i);
  }
  return cleaned;
}

QStringList cleanedNames(const QStringList& names) {
  QStringList cleaned;
  for (const QString& n : names) cleaned << validFieldName(n, QString());
  return cleaned;
}

QString copyRecords(Database& db, SourceRecords& records, int maxColumns, const ImportReport& report) {
  QStringList names = records.fieldNames();
  if (maxColumns > 0 && names.size() > maxColumns) names = names.mid(0, maxColumns);
  checkColumnCount(db, names.size());
  const QStringList columns = cleanedNames(names);
  DataSourceWriter writer(db, columns, report);
  std::vector<QByteArrayView> values;
  while (records.nextUtf8(values)) writer.add(values);
  return records.notice();
}

QString validFieldName(const QString& rawName, const QString& usedNames) {
  return cleanFieldName(rawName, [&usedNames](const QString& n) {
    return usedNames.contains("|" + n + "|", Qt::CaseInsensitive);
  });
}

QString fitFieldValue(const QString& rawValue) {
  qsizetype b = 0, e = rawValue.size();
  while (b < e && rawValue[b] == ' ') ++b;
  while (e > b && rawValue[e - 1] == ' ') --e;
  return rawValue.mid(b, e - b).left(255);
}

StagedRows::StagedRows(Database& db) : db_(db) {
  // The old rows' pages are freed without being written over with zeros
  // first: they hold the user's own rows, of a working copy that a saved
  // project never carries free pages of, and writing them would double
  // what the import writes. The pages the import rewrites are still
  // cleared.
  db_.execute("PRAGMA secure_delete = FAST");
  // What an import cut short by the end of the program left behind.
  dropTable();
  // Copying the log into the file is the other connection's work.
  db_.execute("PRAGMA wal_autocheckpoint = 0");
  const QString path = db_.path();
  const qint64 synchronous = db_.scalar("PRAGMA synchronous").toLongLong();
  db_.begin();
  try {
    copier_ = startImportThread([this, path, synchronous] { copyParts(path, synchronous); });
  } catch (...) {
    db_.rollback();
    throw;
  }
}

StagedRows::~StagedRows() {
  if (!done_) {
    try {
      if (db_.inTransaction()) db_.rollback();
      dropTable();
    } catch (const AppError&) {
      // The next import drops the table.
    }
  }
  stopCopier();
}

void StagedRows::partWritten() {
  db_.commit();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++parts_;
  }
  wake_.notify_one();
  db_.begin();
}

void StagedRows::putInPlace() {
  const QString old = db_.tableName(table::kDataSource);
  if (!old.isEmpty()) db_.execute("DROP TABLE " + Database::quoteIdentifier(old));
  db_.execute("ALTER TABLE " + Database::quoteIdentifier(kTable) + " RENAME TO " +
              Database::quoteIdentifier(table::kDataSource));
  db_.commit();
  done_ = true;
  stopCopier();
  try {
    db_.scalar("PRAGMA wal_checkpoint(PASSIVE)");
  } catch (const AppError&) {
    // The rows are in; the next copy takes what is left of the log.
  }
}

void StagedRows::dropTable() {
  const QString written = db_.tableName(kTable);
  if (!written.isEmpty()) db_.execute("DROP TABLE " + Database::quoteIdentifier(written));
}

void StagedRows::copyParts(const QString& path, qint64 synchronous) {
  try {
    Database copier;
    copier.open(path, Database::Mode::ReadWrite, Database::Role::Worker);
    copier.execute("PRAGMA synchronous = " + QString::number(synchronous));
    std::unique_lock<std::mutex> lock(mutex_);
    for (qint64 copied = 0;;) {
      wake_.wait(lock, [&] { return stopping_ || parts_ > copied; });
      if (stopping_) return;
      copied = parts_;
      lock.unlock();
      copier.scalar("PRAGMA wal_checkpoint(PASSIVE)");
      lock.lock();
    }
  } catch (const AppError&) {
    // Left to the import's own copy at the end.
  }
}

void StagedRows::stopCopier() {
  if (!copier_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  copier_.join();
}

}  // namespace lorvane
