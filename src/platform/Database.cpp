#include "platform/Database.h"

#include <sqlite3.h>

#include <QFile>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "platform/AppError.h"

namespace lorvane {

namespace {

[[noreturn]] void throwNotOpen() { throw AppError(3420, "Object invalid or no longer set."); }

}  // namespace

Database& requireOpen(Database* db) {
  if (!db || !db->isOpen()) throwNotOpen();
  return *db;
}

Database& requireOpen(Database& db) { return requireOpen(&db); }

// ---- Recordset -------------------------------------------------------------

Recordset::Recordset(QStringList columns, std::vector<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

int Recordset::columnIndex(const QString& name) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Recordset::value(const QString& column) const { return at(pos_, column); }
QVariant Recordset::value(int column) const { return at(pos_, column); }

QVariant Recordset::at(int row, const QString& column) const {
  const int index = columnIndex(column);
  if (index < 0) throw AppError(errnum::kFieldNotFound, "Item not found in this collection: " + column);
  return at(row, index);
}

QVariant Recordset::at(int row, int column) const {
  if (row < 0 || row >= recordCount()) throw AppError(3021, "No current record.");
  if (column < 0 || column >= columnCount())
    throw AppError(errnum::kFieldNotFound, "Item not found in this collection.");
  return rows_[static_cast<size_t>(row)][column];
}

// ---- TextRows --------------------------------------------------------------

namespace {

// A block holds this many rows, or fewer when their texts come to this
// many bytes: offsets within a block fit 32 bits, and a block grows by
// copying only its own texts.
constexpr int kBlockRows = 4096;
constexpr qsizetype kBlockBytes = qsizetype(1) << 30;

}  // namespace

QByteArrayView TextRows::utf8(int row, int column) const {
  auto block = std::upper_bound(blocks_.begin(), blocks_.end(), row,
                                [](int r, const Block& b) { return r < b.firstRow; });
  --block;
  const size_t at = static_cast<size_t>(row - block->firstRow) * static_cast<size_t>(columns_.size()) +
                    static_cast<size_t>(column);
  const qsizetype begin = at == 0 ? 0 : block->ends[at - 1];
  return QByteArrayView(block->bytes.data() + begin, block->ends[at] - begin);
}

void TextRows::startRow() {
  if (blocks_.empty() || rowCount_ - blocks_.back().firstRow >= kBlockRows ||
      static_cast<qsizetype>(blocks_.back().bytes.size()) >= kBlockBytes) {
    Block next;
    next.firstRow = rowCount_;
    // After the first, a block is made about the size of the one before.
    if (!blocks_.empty()) {
      next.bytes.reserve(blocks_.back().bytes.size() + blocks_.back().bytes.size() / 8);
      next.ends.reserve(static_cast<size_t>(kBlockRows) * static_cast<size_t>(columns_.size()));
    }
    blocks_.push_back(std::move(next));
  }
  ++rowCount_;
}

void TextRows::append(QByteArrayView text) {
  Block& block = blocks_.back();
  block.bytes.insert(block.bytes.end(), text.begin(), text.end());
  block.ends.push_back(static_cast<quint32>(block.bytes.size()));
}

// ---- Database --------------------------------------------------------------

namespace {

class Statement {
 public:
  Statement(sqlite3* db, const QByteArray& sql, const char** tail, int* rc) {
    *rc = sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt_, tail);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return sqlite3_bind_null(stmt, index);
  switch (value.typeId()) {
    case QMetaType::Bool:
      return sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
      const QByteArray text = value.toString().toUtf8();
      return sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
}

QVariant columnValue(sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
      return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(stmt, col);
      return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, col)));
    }
    case SQLITE_NULL:
      return QVariant();
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, col)));
    }
  }
}

// Holds a connection shared by threads for the length of a call and the
// reading of its outcome; nothing for a connection of one thread.
class ConnectionLock {
 public:
  explicit ConnectionLock(sqlite3* db) : mutex_(db ? sqlite3_db_mutex(db) : nullptr) { sqlite3_mutex_enter(mutex_); }
  ~ConnectionLock() { sqlite3_mutex_leave(mutex_); }
  ConnectionLock(const ConnectionLock&) = delete;
  ConnectionLock& operator=(const ConnectionLock&) = delete;

 private:
  sqlite3_mutex* mutex_;
};

// How long a connection waits for another connection's lock on the file.
constexpr int kBusyTimeoutMs = 5000;

long errorNumber(int rc, const QString& message) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return errnum::kUnrecognizedDatabase;
    case SQLITE_CANTOPEN:
      return 3024;  // could not find or open the file
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return errnum::kDatabaseLocked;
    case SQLITE_READONLY:
      return errnum::kReadOnlyDatabase;
    case SQLITE_FULL:
      return errnum::kDiskFull;
    case SQLITE_CONSTRAINT:
      return 3022;  // duplicate or invalid value
    default:
      break;
  }
  if (message.startsWith("no such table")) return errnum::kTableNotFound;
  if (message.startsWith("no such column")) return errnum::kFieldNotFound;
  return errnum::kDatabaseGeneric;
}

// The aggregate longest(value): the first of the longest non-null values, as
// text, lengths counted in characters as length() counts them. One pass over
// a table finds the longest value of every column at once.
struct Longest {
  std::string* text = nullptr;
  qint64 length = -1;
};

qint64 characters(const unsigned char* utf8, int bytes) {
  qint64 n = 0;
  for (int i = 0; i < bytes; ++i)
    if ((utf8[i] & 0xC0) != 0x80) ++n;
  return n;
}

void longestStep(sqlite3_context* context, int, sqlite3_value** values) {
  auto* state = static_cast<Longest*>(sqlite3_aggregate_context(context, sizeof(Longest)));
  if (!state) return sqlite3_result_error_nomem(context);
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) return;
  const unsigned char* text = sqlite3_value_text(values[0]);
  if (!text) return sqlite3_result_error_nomem(context);
  const int bytes = sqlite3_value_bytes(values[0]);
  // A text has no more characters than bytes: most need no counting.
  if (bytes <= state->length) return;
  const qint64 length = characters(text, bytes);
  if (length <= state->length) return;
  try {
    if (!state->text) state->text = new std::string;
    state->text->assign(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
    state->length = length;
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

void longestFinal(sqlite3_context* context) {
  auto* state = static_cast<Longest*>(sqlite3_aggregate_context(context, 0));
  if (!state || !state->text) return sqlite3_result_null(context);
  sqlite3_result_text(context, state->text->data(), static_cast<int>(state->text->size()), SQLITE_TRANSIENT);
  delete state->text;
  state->text = nullptr;
}

}  // namespace

void SetUpSqlite() {
  // Once, before the engine starts: it keeps no count of the memory it
  // holds. Nothing reads that count, and keeping it takes a lock on every
  // allocation of every connection.
  static const bool setUp = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)setUp;
}

Database::~Database() { close(); }

void Database::open(const QString& path, Mode mode, Role role) {
  close();
  int flags = role == Role::Worker ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
  switch (mode) {
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
  }
  if (mode != Mode::Create && !QFile::exists(path))
    throw AppError(3024, "Could not find file '" + path + "'.");
  SetUpSqlite();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close(db);
    throw AppError(errorNumber(rc, message), "Could not open '" + path + "': " + message);
  }
  db_ = db;
  path_ = path;
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db_, 1);
  // A misspelt "column" must fail, not be read as a text literal.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_create_function_v2(db_, "longest", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr, nullptr,
                             longestStep, longestFinal, nullptr);
  // Reading the schema tells a database from any other file.
  try {
    query("SELECT count(*) FROM sqlite_master");
    if (mode != Mode::ReadOnly && role == Role::Main) execute("PRAGMA journal_mode=DELETE");
  } catch (const AppError& e) {
    close();
    if (e.number() == QString::number(errnum::kUnrecognizedDatabase))
      throw AppError(errnum::kUnrecognizedDatabase, "Unrecognized database format '" + path + "'.");
    throw;
  }
}

void Database::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
}

void Database::fail(int rc, const QString& sql) const {
  QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("The database is not open.");
  Q_UNUSED(sql);
  throw AppError(errorNumber(rc, message), message);
}

void Database::check(int rc, const QString& sql) const {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) fail(rc, sql);
}

int Database::execute(const QString& sql, const QVariantList& params) {
  if (!db_) throwNotOpen();
  const ConnectionLock lock(db_);
  const QByteArray text = sql.toUtf8();
  const char* tail = text.constData();
  const char* const end = text.constData() + text.size();
  int changed = 0;
  bool first = true;
  while (tail < end) {
    sqlite3_stmt* raw = nullptr;
    const char* next = nullptr;
    int rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &raw, &next);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    check(rc, sql);
    if (!stmt) break;  // only blanks or comments left
    if (first) {
      for (int i = 0; i < params.size(); ++i) check(bindValue(stmt.get(), i + 1, params[i]), sql);
    } else if (!params.isEmpty()) {
      throw AppError(errnum::kDatabaseGeneric, "Parameters go with a single statement.");
    }
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    check(rc, sql);
    changed = sqlite3_changes(db_);
    first = false;
    tail = next;
  }
  return changed;
}

template <class ReadRow>
void Database::eachRow(const QString& sql, const QVariantList& params, QStringList& columns, ReadRow&& readRow) {
  if (!db_) throwNotOpen();
  const ConnectionLock lock(db_);
  int rc = 0;
  const char* tail = nullptr;
  Statement stmt(db_, sql.toUtf8(), &tail, &rc);
  check(rc, sql);
  if (!stmt.get()) return;
  for (int i = 0; i < params.size(); ++i) check(bindValue(stmt.get(), i + 1, params[i]), sql);
  // The columns are read after the first step: when another connection has
  // changed the tables since this one last looked, that step prepares the
  // statement again, and a "*" then stands for the columns as they are now.
  rc = sqlite3_step(stmt.get());
  check(rc, sql);
  const int count = sqlite3_column_count(stmt.get());
  for (int c = 0; c < count; ++c) columns << QString::fromUtf8(sqlite3_column_name(stmt.get(), c));
  for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt.get())) readRow(stmt.get(), count);
  check(rc, sql);
}

Recordset Database::query(const QString& sql, const QVariantList& params) {
  QStringList columns;
  std::vector<QVariantList> rows;
  eachRow(sql, params, columns, [&rows](sqlite3_stmt* stmt, int count) {
    QVariantList row;
    row.reserve(count);
    for (int c = 0; c < count; ++c) row << columnValue(stmt, c);
    rows.push_back(std::move(row));
  });
  return Recordset(columns, std::move(rows));
}

TextRows Database::queryTexts(const QString& sql, const QVariantList& params) {
  TextRows rows;
  eachRow(sql, params, rows.columns_, [&rows](sqlite3_stmt* stmt, int count) {
    rows.startRow();
    for (int c = 0; c < count; ++c) {
      // One look-up of the value instead of one for its type and one for
      // each of its text and length; reading it is safe because this call
      // holds the connection all along.
      sqlite3_value* value = sqlite3_column_value(stmt, c);
      switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
          rows.append({});
          break;
        case SQLITE_INTEGER: {
          char digits[24];
          const auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(value)).ptr;
          rows.append(QByteArrayView(digits, end - digits));
          break;
        }
        case SQLITE_FLOAT:
          // The shortest text that reads back as the same number, as a
          // QVariant gives it.
          rows.append(QVariant(sqlite3_value_double(value)).toString().toUtf8());
          break;
        case SQLITE_BLOB:
          // A blob's bytes, which a QVariant reads as UTF-8.
          rows.append(
              QByteArrayView(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
          break;
        default:
          rows.append(
              QByteArrayView(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value)));
      }
    }
  });
  return rows;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
  Recordset rs = query(sql, params);
  if (rs.recordCount() == 0 || rs.columnCount() == 0) return {};
  return rs.at(0, 0);
}

qint64 Database::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

QStringList Database::tableNames() const {
  QStringList names;
  Recordset rs = const_cast<Database*>(this)->query(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
  for (int i = 0; i < rs.recordCount(); ++i) names << rs.at(i, 0).toString();
  return names;
}

QString Database::tableName(const QString& name) const {
  for (const QString& table : tableNames())
    if (table.compare(name, Qt::CaseInsensitive) == 0) return table;
  return {};
}

bool Database::tableExists(const QString& name) const { return !tableName(name).isEmpty(); }

QStringList Database::columns(const QString& table) const {
  const QString stored = tableName(table);
  if (stored.isEmpty()) return {};
  Recordset rs = const_cast<Database*>(this)->query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {stored});
  QStringList names;
  for (int i = 0; i < rs.recordCount(); ++i) names << rs.at(i, 0).toString();
  return names;
}

QString Database::columnName(const QString& table, const QString& column) const {
  for (const QString& c : columns(table))
    if (c.compare(column, Qt::CaseInsensitive) == 0) return c;
  return {};
}

void Database::begin() { execute("BEGIN"); }
void Database::commit() { execute("COMMIT"); }
void Database::rollback() {
  if (inTransaction()) execute("ROLLBACK");
}
bool Database::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

void Database::compactInto(const QString& target) { execute("VACUUM INTO ?", {target}); }

QString Database::quoteIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace('"', "\"\"");
  return '"' + quoted + '"';
}

int Database::columnLimit() const { return db_ ? sqlite3_limit(db_, SQLITE_LIMIT_COLUMN, -1) : 0; }

// ---- PreparedStatement -----------------------------------------------------

PreparedStatement::PreparedStatement(Database& db, const QString& sql) : db_(db) {
  if (!db_.db_) throwNotOpen();
  const QByteArray text = sql.toUtf8();
  const ConnectionLock lock(db_.db_);
  db_.check(sqlite3_prepare_v2(db_.db_, text.constData(), static_cast<int>(text.size()), &stmt_, nullptr), sql);
}

PreparedStatement::~PreparedStatement() { sqlite3_finalize(stmt_); }

void PreparedStatement::bindNull(int index) {
  const ConnectionLock lock(db_.db_);
  db_.check(sqlite3_bind_null(stmt_, index));
}

void PreparedStatement::bindInt(int index, qint64 value) {
  const ConnectionLock lock(db_.db_);
  db_.check(sqlite3_bind_int64(stmt_, index, value));
}

void PreparedStatement::bindText(int index, QStringView text) {
  // Each value's bytes stay here until the next value of its position, so
  // the engine need not copy them.
  if (static_cast<size_t>(index) >= texts_.size()) texts_.resize(static_cast<size_t>(index) + 1);
  QByteArray& bytes = texts_[static_cast<size_t>(index)];
  bytes = text.toUtf8();
  const ConnectionLock lock(db_.db_);
  db_.check(sqlite3_bind_text(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_STATIC));
}

void PreparedStatement::bindUtf8(int index, QByteArrayView text) {
  // A null pointer would bind a null value, not an empty text.
  const char* bytes = text.data() ? text.data() : "";
  const ConnectionLock lock(db_.db_);
  db_.check(sqlite3_bind_text(stmt_, index, bytes, static_cast<int>(text.size()), SQLITE_STATIC));
}

void PreparedStatement::run() {
  const ConnectionLock lock(db_.db_);
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt_);
  if (rc != SQLITE_DONE) {
    // The message of the step that failed, before anything else runs.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_.db_));
    sqlite3_reset(stmt_);
    throw AppError(errorNumber(rc, message), message);
  }
  sqlite3_reset(stmt_);
}

// ---- Transaction -----------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) { db_.begin(); }

Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.rollback();
    } catch (...) {
      // Nothing more can be done here; the connection stays usable.
    }
  }
}

void Transaction::commit() {
  db_.commit();
  done_ = true;
}

}  // namespace lorvane
