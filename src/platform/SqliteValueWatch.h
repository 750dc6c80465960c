#pragma once

#include <QtGlobal>
#include <vector>

namespace lorvane {

// What kind of value each value of an SQLite database's rows is, as the
// SQLite library itself knows it. SQLite's ODBC driver hands every value
// over as text: a blob as "X'00FF41'", the same as a text of those
// characters, and a floating-point number in fifteen digits, "16777216.0"
// (0.30000000000000004 as "0.3");
// and it gives a column the type of its first value, though SQLite lets
// every value of a column be of another kind. The library under the
// driver is the one this program uses too, and it tells the kind of every
// value.
//
// A watch is armed on the thread that opens the driver's connection; each
// database the library opens on that thread meanwhile is watched from then
// on: for every row its statements produce, the watch notes which of the
// row's values are blobs, and which floating-point numbers with the number
// itself. The watch must
// outlive the databases it watches, and it is used on the thread that runs
// their statements.
class SqliteValueWatch {
 public:
  enum class Kind : quint8 { Other, Blob, Real };

  SqliteValueWatch() = default;
  SqliteValueWatch(const SqliteValueWatch&) = delete;
  SqliteValueWatch& operator=(const SqliteValueWatch&) = delete;

  // Watches the databases opened on this thread while it lives.
  class Arming {
   public:
    explicit Arming(SqliteValueWatch& watch);
    ~Arming();
    Arming(const Arming&) = delete;
    Arming& operator=(const Arming&) = delete;

   private:
    SqliteValueWatch* before_;
  };

  // Whether a database was opened under the watch: only then does kindOf
  // know anything.
  bool watching() const { return watching_; }

  // Forgets the rows noted so far, before a statement is run.
  void startResult();

  // The kind of value `column` (from 0) of row `row` (from 0) of the rows
  // the statement that last produced one gave, and for Real, in `real`, the
  // number. Asked in the order of the rows and, within a row, of the
  // columns. Throws std::bad_alloc when the watch ran out of memory noting
  // the rows.
  Kind kindOf(qint64 row, int column, double& real);

 private:
  // A value that is not of the other kind.
  struct Noted {
    qint64 row;
    qint32 column;
    Kind kind;
    double real;
  };
  // The rows of one run of a statement.
  struct Run {
    const void* statement = nullptr;
    qint64 rows = 0;
    std::vector<Noted> values;  // in the order of rows and columns
  };

  friend struct SqliteWatchEvents;

  bool watching_ = false;
  bool outOfMemory_ = false;
  std::vector<Run> runs_;
  size_t last_ = 0;  // the run that gave the last row: 0 for none, else its place + 1
  size_t next_ = 0;  // the first of its values not yet asked about
};

}  // namespace lorvane
