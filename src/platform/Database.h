#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lorvane {

// The rows a query returned, read like a cursor (eof, moveNext, value by
// column name or position) or by row number. Null columns read as a null
// QVariant. Column names are matched without regard to case.
class Recordset {
 public:
  Recordset() = default;
  Recordset(QStringList columns, std::vector<QVariantList> rows);

  const QStringList& columns() const { return columns_; }
  int columnCount() const { return static_cast<int>(columns_.size()); }
  int recordCount() const { return static_cast<int>(rows_.size()); }
  // Position of a column, -1 when there is none of that name.
  int columnIndex(const QString& name) const;

  bool eof() const { return pos_ >= recordCount(); }
  bool bof() const { return pos_ < 0 || recordCount() == 0; }
  int position() const { return pos_; }
  void moveFirst() { pos_ = 0; }
  void moveLast() { pos_ = recordCount() - 1; }
  void moveNext() { ++pos_; }
  void movePrevious() { --pos_; }
  void move(int row) { pos_ = row; }

  // Value in the current row; throws AppError when the column does not
  // exist or the cursor is off the rows.
  QVariant value(const QString& column) const;
  QVariant value(int column) const;
  QVariant at(int row, const QString& column) const;
  QVariant at(int row, int column) const;
  const QVariantList& row(int row) const { return rows_.at(static_cast<size_t>(row)); }

 private:
  QStringList columns_;
  std::vector<QVariantList> rows_;
  int pos_ = 0;
};

// The rows a query returned as the texts a grid shows: each value as
// QVariant::toString() gives the value query() reads, a null empty. Made
// for showing many rows at once: the texts lie as UTF-8 in a few large
// blocks, with no value of their own per cell.
class TextRows {
 public:
  const QStringList& columns() const { return columns_; }
  int columnCount() const { return static_cast<int>(columns_.size()); }
  int rowCount() const { return rowCount_; }
  // The value at `row`, `column` (both from 0, and in range).
  QByteArrayView utf8(int row, int column) const;
  QString text(int row, int column) const { return QString::fromUtf8(utf8(row, column)); }

 private:
  friend class Database;
  // Rows from `firstRow` on: their texts one after the other, and where
  // each ends.
  struct Block {
    int firstRow = 0;
    std::vector<char> bytes;
    std::vector<quint32> ends;
  };
  // Adds a value to the last row.
  void append(QByteArrayView text);
  // Starts a row.
  void startRow();

  QStringList columns_;
  std::vector<Block> blocks_;
  int rowCount_ = 0;
};

// Sets the engine up for this process; every connection is opened after it.
void SetUpSqlite();

// One SQLite connection. Every value goes in as a bound parameter ('?' in
// the statement, in order); identifiers that do not come from our own
// constants go through quoteIdentifier. Failures throw AppError with a
// database error number and the engine's message for the call that failed:
// each call here holds the connection until it has read that message, so
// that another thread's call cannot replace it.
//
// Besides SQLite's own functions, every connection has the aggregate
// longest(value): the first of the longest non-null values, as text, with
// lengths in characters as length() counts them.
class Database {
 public:
  enum class Mode { ReadWrite, ReadOnly, Create };
  // The file's main connection, which any thread may use; or a worker's,
  // opened beside it for one thread alone: it takes the file as the main
  // connection keeps it (its journal untouched) and skips the engine's
  // locking between threads.
  enum class Role { Main, Worker };

  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens the file; Create makes it when missing. Throws AppError 3343 when
  // the file is not a database, 3024 when it cannot be found or opened.
  // Every connection waits a while for another connection's lock on the
  // file before it fails.
  void open(const QString& path, Mode mode = Mode::ReadWrite, Role role = Role::Main);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const QString& path() const { return path_; }

  // Runs one statement (or several separated by ';' when there are no
  // parameters). Returns the number of rows changed.
  int execute(const QString& sql, const QVariantList& params = {});
  Recordset query(const QString& sql, const QVariantList& params = {});
  // The same rows as texts alone (TextRows).
  TextRows queryTexts(const QString& sql, const QVariantList& params = {});
  // First column of the first row, null when there is no row.
  QVariant scalar(const QString& sql, const QVariantList& params = {});
  qint64 lastInsertId() const;

  QStringList tableNames() const;
  // True when a table of that name exists, letter case ignored.
  bool tableExists(const QString& name) const;
  // The table's name as stored, matched without regard to case; empty when
  // there is no such table.
  QString tableName(const QString& name) const;
  // Column names in their order; empty when there is no such table.
  QStringList columns(const QString& table) const;
  // The column's name as stored when the table has it (case ignored), else
  // empty. Use it to turn a name from outside into a safe identifier.
  QString columnName(const QString& table, const QString& column) const;

  void begin();
  void commit();
  void rollback();
  bool inTransaction() const;

  // Writes a compact copy of the whole database to `target` (which must not
  // exist yet).
  void compactInto(const QString& target);

  // "name" with inner double quotes doubled.
  static QString quoteIdentifier(const QString& name);

  // The most columns a table (or a statement's value list) can have.
  int columnLimit() const;

 private:
  friend class PreparedStatement;
  void check(int rc, const QString& sql = QString()) const;
  // Runs the statement `sql` with `params` bound, holding the connection
  // throughout: adds its column names to `columns`, then hands the
  // statement to `readRow(stmt, column count)` at each row. A text with no
  // statement in it gives no columns and no rows.
  template <class ReadRow>
  void eachRow(const QString& sql, const QVariantList& params, QStringList& columns, ReadRow&& readRow);
  [[noreturn]] void fail(int rc, const QString& sql) const;

  sqlite3* db_ = nullptr;
  QString path_;
};

// One statement prepared once and run many times with new values, for
// writing many rows. Values are bound by position (from 1) and stay bound
// until replaced.
class PreparedStatement {
 public:
  PreparedStatement(Database& db, const QString& sql);
  ~PreparedStatement();
  PreparedStatement(const PreparedStatement&) = delete;
  PreparedStatement& operator=(const PreparedStatement&) = delete;

  void bindNull(int index);
  void bindInt(int index, qint64 value);
  void bindText(int index, QStringView text);
  // UTF-8 text bound where it lies: the bytes must stay as they are until
  // the next run().
  void bindUtf8(int index, QByteArrayView text);
  // Runs the statement with the values bound, then readies it for the next.
  void run();

 private:
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::vector<QByteArray> texts_;
};

// The database when it is there and open; otherwise throws AppError 3420
// ("Object invalid or no longer set.").
Database& requireOpen(Database* db);
Database& requireOpen(Database& db);

// Begins a transaction and rolls it back unless commit() was called.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace lorvane
