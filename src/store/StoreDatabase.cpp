#include "store/StoreDatabase.h"

#include "platform/AppError.h"

namespace lorvane {

namespace {
Database* g_recordStoreDatabase = nullptr;
}

void setRecordStoreDatabase(Database* db) { g_recordStoreDatabase = db; }
Database* recordStoreDatabase() { return g_recordStoreDatabase; }

Database& OpenProjectDatabase() {
  Database* db = g_recordStoreDatabase;
  if (!db || !db->isOpen()) throw AppError(3420, "Object invalid or no longer set.");
  return *db;
}

void UseWorkingCopySettings(Database& db) {
  if (db.scalar("PRAGMA journal_mode=WAL").toString().compare("wal", Qt::CaseInsensitive) == 0)
    db.execute("PRAGMA synchronous=NORMAL");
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
