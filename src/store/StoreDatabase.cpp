/*
 * Sets up the working copy's connection and tracks its changes: dataStampOf pairs this
 * connection's change count with SQLite's data_version, and WriteScope begins a transaction only
 * when none is running.
 */
#include "store/StoreDatabase.h"

namespace lorvane {

void UseWorkingCopySettings(Database& db) {
  if (db.scalar("PRAGMA journal_mode=WAL").toString().compare("wal", Qt::CaseInsensitive) == 0)
    db.execute("PRAGMA synchronous=NORMAL");
}

DataStamp dataStampOf(Database& db) {
  return {&db, db.scalar(QStringLiteral("SELECT total_changes()")).toLongLong(),
          db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong()};
}

WriteScope::WriteScope(Database& db) : db_(db), own_(!db.inTransaction()) {
  if (own_) db_.begin();
}

WriteScope::~WriteScope() {
  if (own_ && !done_) {
    try {
      db_.rollback();
    } catch (...) {
      // The connection stays usable; the caller reports the first error.
    }
  }
}

void WriteScope::commit() {
  if (own_) db_.commit();
  done_ = true;
}

}  // namespace lorvane
