#pragma once

#include "platform/Database.h"

namespace lorvane {

// Connection settings of the working copy. Its changes go to a write-ahead
// log that is only synced at checkpoints: a recorded edit costs no disk
// flush, a killed program loses no committed edit (the log is in the file
// system and is replayed at the next open), and a power cut can at worst
// take the last edits back, never leave a broken file. Where the file
// system cannot keep a log, the rollback journal with full syncs stays.
void UseWorkingCopySettings(Database& db);

// A transaction of its own, or a part of the caller's when one is already
// running: a step that belongs to a larger change commits with it.
// The project's rows as a reader last saw them: the writes made on this
// connection and the commits other connections (an import beside the
// window) made to the file. While the stamp stays equal, no row changed.
struct DataStamp {
  const Database* db = nullptr;
  qint64 changes = -1;
  qint64 version = -1;
  bool operator==(const DataStamp&) const = default;
};
DataStamp dataStampOf(Database& db);

class WriteScope {
 public:
  explicit WriteScope(Database& db);
  ~WriteScope();
  void commit();
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

 private:
  Database& db_;
  bool own_ = false;
  bool done_ = false;
};

}  // namespace lorvane
