/*
 * Reads a Microsoft Access file through the mdbtools library and hands out its records as display
 * text. The constructor lists the visible tables and saved queries once; open then either reads a
 * table straight from the file through TableReader, refuses a saved query, or treats the text as a
 * SELECT statement. For a statement, the tables it names are copied with their value kinds into an
 * in-memory SQLite database and the translated statement is stepped there. Values become text in
 * one place, displayText: Yes/No as True or False, numbers through formatNumber, and full
 * timestamps in the user's regional form. Each record set opens the file again and owns that
 * handle.
 */
#include "datasource/AccessDatabase.h"

// glib first: the reader's header opens an extern "C" block around it.
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <charconv>
#include <cstring>
#include <vector>

#include "datasource/AccessSql.h"
#include "datasource/SourceFile.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"

namespace lorvane {

namespace {

// Every failure in this file leaves by this exception, so no record set is ever handed back half
// made.
[[noreturn]] void fail(const QString& description) { throw AppError(kSourceError, description); }

// Objects the engine keeps for itself or hides from the user.
constexpr unsigned kSystemObject = 0x80000000u;
constexpr unsigned kHiddenObject = 0x00000002u;

// An object is left out when its name contains "MSys" anywhere, in any case, or when either the
// system bit or the hidden bit is set in its flags.
bool listable(const MdbCatalogEntry* entry) {
  const QString name = QString::fromUtf8(entry->object_name);
  if (name.contains("MSys", Qt::CaseInsensitive)) return false;
  return (static_cast<unsigned>(entry->flags) & (kSystemObject | kHiddenObject)) == 0;
}

// Gives back what a C library handed out, through the library's own call.
template <auto release>
struct Releaser {
  // A stateless deleter, so each handle type costs no more than a plain pointer; unique_ptr never
  // calls it on a null handle, so a failed open triggers no release call.
  template <class T>
  void operator()(T* handle) const {
    release(handle);
  }
};
using MdbFile = std::unique_ptr<MdbHandle, Releaser<mdb_close>>;
using MdbTable = std::unique_ptr<MdbTableDef, Releaser<mdb_free_tabledef>>;
using SqliteConnection = std::unique_ptr<sqlite3, Releaser<sqlite3_close_v2>>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, Releaser<sqlite3_finalize>>;

// Fails when mdb_open returns null; the path is encoded in the file system's own encoding before
// it is handed to the C library.
MdbFile openFile(const QString& path) {
  requireRegularFile(path, QStringLiteral("Access database"));
  MdbFile mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
  if (!mdb) fail("The file " + path + " cannot be read as an Access database.");
  return mdb;
}

// How a column's values are kept.
enum class Kind { Integer, Real, Text, Date, YesNo, Binary };

// Every type not listed, MDB_TEXT and MDB_MEMO among them, falls to Text. MDB_NUMERIC is a Real
// kind, but its values come from the library's own text, as the constructor below arranges.
Kind kindOf(int type) {
  switch (type) {
    case MDB_BOOL: return Kind::YesNo;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return Kind::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return Kind::Real;
    case MDB_DATETIME: return Kind::Date;
    // Attachments and multi-valued fields hold only a reference to records
    // kept elsewhere: nothing a label can show.
    case MDB_COMPLEX:
    case MDB_OLE:
    case MDB_BINARY: return Kind::Binary;
    default: return Kind::Text;
  }
}

// The type says which member holds the value; Null leaves all three at their defaults and is shown
// as an empty string.
struct Value {
  enum Type { Null, Integer, Real, Text } type = Null;
  qint64 integer = 0;
  double real = 0;
  QString text;
};

// memcpy avoids reading an unaligned value straight from the page buffer; qFromLittleEndian then
// turns the file's little-endian order into host order.
template <typename T>
T little(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return qFromLittleEndian(v);
}

// A single as the number it was typed as (1.1, not 1.10000002384).
double singleValue(float f) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
  double d = f;
  std::from_chars(buffer, end, d);
  return d;
}

// Reads the records of one table, each value in its own type: numbers as
// numbers, dates from their stored day count (also those the library
// cannot write), Yes/No as 1 or 0. Binary values (pictures, documents)
// are left empty.
class TableReader {
 public:
  // Only text-kind and MDB_NUMERIC columns are bound, and each buffer is one byte longer than the
  // library's bind size. Every other column is decoded from its raw bytes in read. The table is
  // rewound so the first next returns the first record.
  TableReader(MdbHandle* mdb, const QString& name) : mdb_(mdb) {
    QByteArray bytes = name.toUtf8();
    table_.reset(mdb_read_table_by_name(mdb, bytes.data(), MDB_TABLE));
    if (!table_) fail("The Access database has no table named \"" + name + "\".");
    if (!mdb_read_columns(table_.get())) fail("The columns of the table \"" + name + "\" cannot be read.");
    const unsigned count = table_->num_cols;
    buffers_.resize(count);
    lengths_.resize(count);
    fields_.resize(count);
    for (unsigned i = 0; i < count; ++i) {
      auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, i));
      names_ << QString::fromUtf8(column->name);
      kinds_.push_back(kindOf(column->col_type));
      types_.push_back(column->col_type);
      // Texts, memos, decimals and ids are written by the library.
      if (kinds_.back() == Kind::Text || column->col_type == MDB_NUMERIC) {
        buffers_[i].resize(mdb->bind_size + 1);
        mdb_bind_column(table_.get(), static_cast<int>(i + 1), buffers_[i].data(), &lengths_[i]);
      }
    }
    mdb_rewind_table(table_.get());
  }

  const QStringList& names() const { return names_; }
  const std::vector<Kind>& kinds() const { return kinds_; }

  bool next(std::vector<Value>& values) {
    // mdb_fetch_row fills the bound buffers and moves cur_row one past the row it read, hence the
    // minus one when the row is looked up again for its raw fields.
    if (!mdb_fetch_row(table_.get())) return false;
    // The row just read is still on the page; read its raw fields.
    int start = 0;
    size_t size = 0;
    if (mdb_find_row(mdb_, static_cast<int>(table_->cur_row) - 1, &start, &size) != 0)
      fail("A record of the Access table cannot be read.");
    start &= 0x1fff;
    const int cracked = mdb_crack_row(table_.get(), start, size, fields_.data());
    if (cracked < 0) fail("A record of the Access table cannot be read.");
    // Every column starts as Null for each record, so a column the cracked row does not mention
    // stays empty; a field with a column number outside the table is skipped.
    values.assign(names_.size(), Value{});
    for (int f = 0; f < cracked; ++f) {
      const MdbField& field = fields_[static_cast<size_t>(f)];
      const auto i = static_cast<size_t>(field.colnum);
      if (i >= values.size()) continue;
      values[i] = read(i, field);
    }
    return true;
  }

 private:
  // fits checks that the field lies wholly inside the page buffer, and need(n) also asks for at
  // least n bytes. A field that is too short or out of bounds comes back Null instead of being
  // read.
  Value read(size_t i, const MdbField& field) const {
    Value v;
    const Kind kind = kinds_[i];
    // A Yes/No value lives in the row's null marks: marked means Yes.
    if (kind == Kind::YesNo) {
      v.type = Value::Integer;
      v.integer = field.is_null ? 0 : 1;
      return v;
    }
    if (field.is_null || kind == Kind::Binary) return v;
    const unsigned char* p = mdb_->pg_buf + field.start;
    const bool fits = field.start >= 0 && field.siz >= 0 && field.start + field.siz <= static_cast<int>(mdb_->fmt->pg_size);
    auto need = [&](int bytes) { return fits && field.siz >= bytes; };
    switch (types_[i]) {
      case MDB_BYTE:
        if (!need(1)) return v;
        v.type = Value::Integer;
        v.integer = p[0];
        return v;
      case MDB_INT:
        if (!need(2)) return v;
        v.type = Value::Integer;
        v.integer = little<qint16>(p);
        return v;
      case MDB_LONGINT:
        if (!need(4)) return v;
        v.type = Value::Integer;
        v.integer = little<qint32>(p);
        return v;
      case MDB_MONEY:
        if (!need(8)) return v;
        v.type = Value::Real;
        // Currency is stored as a 64-bit integer in ten-thousandths, so a stored 12345 gives
        // 1.2345.
        v.real = static_cast<double>(little<qint64>(p)) / 10000.0;
        return v;
      case MDB_FLOAT: {
        if (!need(4)) return v;
        const quint32 bits = little<quint32>(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        v.type = Value::Real;
        v.real = singleValue(f);
        return v;
      }
      case MDB_DOUBLE:
      case MDB_DATETIME: {
        if (!need(8)) return v;
        const quint64 bits = little<quint64>(p);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (types_[i] == MDB_DOUBLE) {
          v.type = Value::Real;
          v.real = d;
        } else {
          // A date is the stored double day count turned into text by AccessDateText; when that
          // gives an empty string, the value stays Null.
          v.text = AccessDateText(d);
          if (!v.text.isEmpty()) v.type = Value::Text;
        }
        return v;
      }
      default: break;
    }
    // A negative bound length counts as zero, which gives an empty text instead of a bad read.
    const QString text = QString::fromUtf8(buffers_[i].data(), std::max(lengths_[i], 0));
    if (types_[i] == MDB_NUMERIC) {
      bool ok = false;
      // A decimal is parsed from the library's text; text that does not parse leaves the value
      // Null instead of zero.
      v.real = text.toDouble(&ok);
      if (ok) v.type = Value::Real;
      return v;
    }
    v.type = Value::Text;
    v.text = text;
    return v;
  }

  MdbHandle* mdb_;
  MdbTable table_;
  QStringList names_;
  std::vector<Kind> kinds_;
  std::vector<int> types_;
  std::vector<std::vector<char>> buffers_;
  std::vector<int> lengths_;
  std::vector<MdbField> fields_;
};

// A date as the user's regional settings show it.
QString dateDisplay(const QString& iso) {
  // Only the exact form "yyyy-MM-dd HH:mm:ss" is reformatted. A value with fractional seconds, or
  // with a date part only, or one naming an impossible day, is returned unchanged.
  static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
  if (!stamp.match(iso).hasMatch()) return iso;
  const QDate date = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
  const QTime time = QTime::fromString(iso.mid(11), QStringLiteral("HH:mm:ss"));
  if (!date.isValid() || !time.isValid()) return iso;
  return RegionalDateText(QDateTime(date, time));
}

// The kind matters only for an Integer under YesNo, where any nonzero value is "True", and for a
// Text under Date, which goes through dateDisplay.
QString displayText(const Value& v, Kind kind) {
  switch (v.type) {
    case Value::Null: return QStringLiteral("");
    case Value::Integer:
      if (kind == Kind::YesNo) return v.integer ? QStringLiteral("True") : QStringLiteral("False");
      return QString::number(v.integer);
    case Value::Real: return formatNumber(v.real);
    case Value::Text: return kind == Kind::Date ? dateDisplay(v.text) : v.text;
  }
  return {};
}

// The records of one table, read straight from the file.
class TableRecords : public SourceRecords {
 public:
  // mdb_ is declared before reader_, so the file is opened before the reader uses its handle and
  // is closed only after the reader's table has been freed.
  TableRecords(const QString& path, const QString& table) : mdb_(openFile(path)), reader_(mdb_.get(), table) {}
  QStringList fieldNames() const override { return reader_.names(); }
  bool next(QStringList& values) override {
    if (!reader_.next(row_)) return false;
    values.clear();
    for (size_t i = 0; i < row_.size(); ++i) values << displayText(row_[i], reader_.kinds()[i]);
    return true;
  }

 private:
  MdbFile mdb_;
  TableReader reader_;
  std::vector<Value> row_;
};

// These names are the columns' declared types in the working copy. Under SQLite's affinity rules,
// INTEGER and REAL keep their affinities, DATETEXT gets TEXT, and YESNO and BINARY get NUMERIC.
// The constructor looks for YESNO again through sqlite3_column_decltype.
const char* declaredType(Kind kind) {
  switch (kind) {
    case Kind::Integer: return "INTEGER";
    case Kind::Real: return "REAL";
    case Kind::Date: return "DATETEXT";
    case Kind::YesNo: return "YESNO";
    case Kind::Binary: return "BINARY";
    case Kind::Text: return "TEXT";
  }
  return "TEXT";
}

// The result of a typed statement, run on a copy of the tables it names.
class StatementRecords : public SourceRecords {
 public:
  StatementRecords(const QString& path, const QString& statement, const QStringList& tables,
                   const QStringList& queries) {
    const TranslatedSelect select = TranslateAccessSelect(statement, tables, queries);
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is owned before the result is checked, because SQLite may give back a connection
    // even when opening fails, and that connection still has to be closed.
    db_.reset(raw);
    if (opened != SQLITE_OK) fail("No working copy of the Access tables can be made.");
    // A name in double quotes that matches no column must fail, not be
    // read as a text.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    InstallAccessFunctions(raw);
    {
      // The block closes the Access file once every named table has been copied, before the
      // statement is prepared.
      MdbFile mdb = openFile(path);
      for (const QString& table : select.tables) copyTable(mdb.get(), table);
    }
    // Runs only after the copies, which had to create tables and insert rows.
    RestrictToReading(raw);
    const QByteArray sql = select.sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(raw, sql.constData(), static_cast<int>(sql.size()), &prepared, &tail);
    statement_.reset(prepared);
    if (rc != SQLITE_OK || !prepared)
      fail("The statement could not be run on the Access database: " + QString::fromUtf8(sqlite3_errmsg(raw)));
    // A statement that writes, or any text left after the first statement, is refused.
    if (!sqlite3_stmt_readonly(prepared) || (tail && *tail))
      fail("The statement cannot be run on the Access database: only a single SELECT statement can be imported.");
    topWithTies_ = select.topWithTies;
    // With TOP n WITH TIES, the translated statement carries one extra last column that is
    // compared with n in next; it is kept out of the field names.
    const int count = sqlite3_column_count(prepared) - (topWithTies_ > 0 ? 1 : 0);
    for (int i = 0; i < count; ++i) {
      QString name = QString::fromUtf8(sqlite3_column_name(prepared, i));
      // A column taken as it is keeps the table's spelling of its name.
      if (const char* origin = sqlite3_column_origin_name(prepared, i)) {
        const QString stored = QString::fromUtf8(origin);
        if (stored.compare(name, Qt::CaseInsensitive) == 0) name = stored;
      }
      names_ << name;
      const char* type = sqlite3_column_decltype(prepared, i);
      // An expression has no declared type, so only a column read directly from a Yes/No column is
      // shown as True or False.
      yesNo_.push_back(type && qstrcmp(type, "YESNO") == 0);
    }
  }

  QStringList fieldNames() const override { return names_; }

  bool next(QStringList& values) override {
    const int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW)
      fail("The statement could not be run on the Access database: " + QString::fromUtf8(sqlite3_errmsg(db_.get())));
    // Sorted rows past the n-th of TOP n that are not tied with it end it.
    if (topWithTies_ > 0 && sqlite3_column_int64(statement_.get(), static_cast<int>(names_.size())) > topWithTies_)
      return false;
    values.clear();
    for (int i = 0; i < names_.size(); ++i) {
      sqlite3_stmt* s = statement_.get();
      Value v;
      switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
          v.type = Value::Integer;
          v.integer = sqlite3_column_int64(s, i);
          break;
        case SQLITE_FLOAT:
          v.type = Value::Real;
          v.real = sqlite3_column_double(s, i);
          break;
        case SQLITE_NULL: break;
        default:
          v.type = Value::Text;
          v.text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
          break;
      }
      // Every column that is not Yes/No is passed as Date: a text matching the full timestamp form
      // gets the regional form, and numbers and other texts come out as they would for any kind.
      values << displayText(v, yesNo_[static_cast<size_t>(i)] ? Kind::YesNo : Kind::Date);
    }
    return true;
  }

 private:
  void exec(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_.get(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
      const QString reason = QString::fromUtf8(error ? error : "");
      sqlite3_free(error);
      fail("No working copy of the Access tables can be made: " + reason);
    }
  }

  // Each table becomes one created table with quoted names and declared kinds, text columns using
  // the Access text collation. One prepared insert is reused for every record, and all records go
  // in inside a single transaction. A failure throws out of the constructor, and the partial copy
  // is discarded with the connection.
  void copyTable(MdbHandle* mdb, const QString& table) {
    TableReader reader(mdb, table);
    QStringList defs, marks;
    for (qsizetype i = 0; i < reader.names().size(); ++i) {
      const Kind kind = reader.kinds()[static_cast<size_t>(i)];
      QString def = Database::quoteIdentifier(reader.names()[i]) + " " + declaredType(kind);
      if (kind == Kind::Text) def += QStringLiteral(" COLLATE ") + kAccessTextCollation;
      defs << def;
      marks << "?";
    }
    const QString name = Database::quoteIdentifier(table);
    exec("CREATE TABLE " + name + " (" + defs.join(", ") + ")");
    const QByteArray insert = ("INSERT INTO " + name + " VALUES (" + marks.join(", ") + ")").toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db_.get(), insert.constData(), -1, &prepared, nullptr) != SQLITE_OK)
      fail("No working copy of the Access tables can be made: " + QString::fromUtf8(sqlite3_errmsg(db_.get())));
    // Owning the insert makes sure it is finalized even when a failing step throws.
    SqliteStatement statement(prepared);
    exec("BEGIN");
    std::vector<Value> row;
    while (reader.next(row)) {
      for (size_t i = 0; i < row.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        const Value& v = row[i];
        switch (v.type) {
          case Value::Null: sqlite3_bind_null(prepared, at); break;
          case Value::Integer: sqlite3_bind_int64(prepared, at, v.integer); break;
          case Value::Real: sqlite3_bind_double(prepared, at, v.real); break;
          case Value::Text: {
            const QByteArray bytes = v.text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local array is gone by the
            // time the row is inserted.
            sqlite3_bind_text(prepared, at, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
          }
        }
      }
      if (sqlite3_step(prepared) != SQLITE_DONE)
        fail("No working copy of the Access tables can be made: " + QString::fromUtf8(sqlite3_errmsg(db_.get())));
      // Resetting lets the same insert run for the next record; each record binds every column
      // again.
      sqlite3_reset(prepared);
    }
    exec("COMMIT");
  }

  SqliteConnection db_;
  SqliteStatement statement_;
  QStringList names_;
  std::vector<bool> yesNo_;
  int topWithTies_ = 0;
};

}  // namespace

// Only names are kept here; the handle is closed when the constructor ends, and each record set
// opens the file again.
AccessDatabase::AccessDatabase(const QString& path) : path_(path) {
  MdbFile mdb = openFile(path);
  GPtrArray* catalog = mdb_read_catalog(mdb.get(), MDB_ANY);
  if (!catalog) fail("The file " + path + " cannot be read as an Access database.");
  for (guint i = 0; i < catalog->len; ++i) {
    const auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
    if (!listable(entry)) continue;
    if (entry->object_type == MDB_TABLE) tables_ << QString::fromUtf8(entry->object_name);
    else if (entry->object_type == MDB_QUERY) queries_ << QString::fromUtf8(entry->object_name);
  }
}

AccessDatabase::~AccessDatabase() = default;

// A table name matches in any case and opens under its stored spelling, so "customers" opens
// Customers. A saved query is refused. Any other text without a space is an unknown table, and
// text with a space, such as "SELECT * FROM Customers", is run as a statement.
std::unique_ptr<SourceRecords> AccessDatabase::open(const QString& source) {
  const QString name = source.trimmed();
  for (const QString& table : tables_)
    if (table.compare(name, Qt::CaseInsensitive) == 0) return std::make_unique<TableRecords>(path_, table);
  for (const QString& query : queries_)
    if (query.compare(name, Qt::CaseInsensitive) == 0)
      fail("The saved query \"" + query +
           "\" can only be run by Access itself. Choose the table it reads, or type its SELECT statement.");
  if (!name.contains(' ')) fail("The Access database has no table named \"" + name + "\".");
  return std::make_unique<StatementRecords>(path_, name, tables_, queries_);
}

}  // namespace lorvane
