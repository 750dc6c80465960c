#include "platform/SqliteValueWatch.h"

#include <sqlite3.h>

#include <new>

namespace lorvane {

namespace {

// The watch armed on this thread, if any.
thread_local SqliteValueWatch* armed = nullptr;

}  // namespace

// What the library tells a watch: a database opened, a statement starting
// a run, a row.
struct SqliteWatchEvents {
  static int onEvent(unsigned event, void* context, void* subject, void* detail) {
    auto* watch = static_cast<SqliteValueWatch*>(context);
    auto* statement = static_cast<sqlite3_stmt*>(subject);
    try {
      if (event == SQLITE_TRACE_STMT) {
        // A trigger's program is part of the run of its statement.
        const char* text = static_cast<const char*>(detail);
        if (!(text && text[0] == '-' && text[1] == '-')) watch->runs_.push_back({statement, 0, {}});
        return 0;
      }
      size_t at = watch->runs_.size();
      while (at > 0 && watch->runs_[at - 1].statement != statement) --at;
      if (at == 0) {
        watch->runs_.push_back({statement, 0, {}});
        at = watch->runs_.size();
      }
      SqliteValueWatch::Run& run = watch->runs_[at - 1];
      const int columns = sqlite3_data_count(statement);
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(statement, c)) {
          case SQLITE_BLOB: run.values.push_back({run.rows, c, SqliteValueWatch::Kind::Blob, 0}); break;
          case SQLITE_FLOAT:
            run.values.push_back({run.rows, c, SqliteValueWatch::Kind::Real, sqlite3_column_double(statement, c)});
            break;
          default: break;
        }
      }
      ++run.rows;
      if (watch->last_ != at) {
        watch->last_ = at;
        watch->next_ = 0;
      }
    } catch (const std::bad_alloc&) {
      watch->outOfMemory_ = true;
    }
    return 0;
  }

  static int onOpen(sqlite3* db, char**, const sqlite3_api_routines*) {
    if (!armed) return SQLITE_OK;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, onEvent, armed);
    armed->watching_ = true;
    return SQLITE_OK;
  }
};

SqliteValueWatch::Arming::Arming(SqliteValueWatch& watch) : before_(armed) {
  // Every database the library opens from now on is offered to onOpen,
  // which lets those of threads without an armed watch be.
  static const bool registered = [] {
    return sqlite3_auto_extension(reinterpret_cast<void (*)()>(&SqliteWatchEvents::onOpen)) == SQLITE_OK;
  }();
  (void)registered;
  armed = &watch;
}

SqliteValueWatch::Arming::~Arming() { armed = before_; }

void SqliteValueWatch::startResult() {
  runs_.clear();
  last_ = 0;
  next_ = 0;
  outOfMemory_ = false;
}

SqliteValueWatch::Kind SqliteValueWatch::kindOf(qint64 row, int column, double& real) {
  if (outOfMemory_) throw std::bad_alloc();
  if (last_ == 0) return Kind::Other;
  const std::vector<Noted>& values = runs_[last_ - 1].values;
  const auto before = [&](const Noted& v) { return v.row < row || (v.row == row && v.column < column); };
  while (next_ < values.size() && before(values[next_])) ++next_;
  if (next_ < values.size() && values[next_].row == row && values[next_].column == column) {
    real = values[next_].real;
    return values[next_].kind;
  }
  return Kind::Other;
}

}  // namespace lorvane
