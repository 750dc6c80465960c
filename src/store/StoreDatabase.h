#pragma once

#include "platform/Database.h"

namespace lorvane {

// The open project database; throws AppError when no project is open.
Database& OpenProjectDatabase();

// A transaction of its own, or a part of the caller's when one is already
// running: a step that belongs to a larger change commits with it.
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
