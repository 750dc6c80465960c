#include "datasource/AccessDatabase.h"

// glib first: the reader's header opens an extern "C" block around it.
#include <glib.h>
#include <mdbsql.h>

#include <QFile>
#include <QRegularExpression>
#include <vector>

#include "platform/AppError.h"

namespace lorvane {

namespace {

[[noreturn]] void fail(const QString& description) { throw AppError(kSourceError, description); }

// Objects the engine keeps for itself or hides from the user.
constexpr unsigned kSystemObject = 0x80000000u;
constexpr unsigned kHiddenObject = 0x00000002u;

bool listable(const MdbCatalogEntry* entry) {
  const QString name = QString::fromUtf8(entry->object_name);
  if (name.contains("MSys", Qt::CaseInsensitive)) return false;
  return (static_cast<unsigned>(entry->flags) & (kSystemObject | kHiddenObject)) == 0;
}

// Dates read as "yyyy-mm-dd hh:mm:ss"; a date without a time of day loses
// its midnight.
const char* const kDateFormat = "%Y-%m-%d %H:%M:%S";

class AccessRecords : public SourceRecords {
 public:
  AccessRecords(const QString& path, const QString& statement) {
    sql_ = mdb_sql_init();
    QByteArray file = QFile::encodeName(path);
    if (!mdb_sql_open(sql_, file.data())) {
      mdb_sql_exit(sql_);
      sql_ = nullptr;
      fail("The Access database " + path + " cannot be opened.");
    }
    mdb_set_date_fmt(sql_->mdb, kDateFormat);
    mdb_sql_run_query(sql_, statement.toUtf8().constData());
    if (mdb_sql_has_error(sql_) || !sql_->cur_table) {
      const QString reason = QString::fromUtf8(mdb_sql_last_error(sql_));
      fail("The statement could not be run on the Access database" +
           (reason.isEmpty() ? QString(".") : ": " + reason));
    }
    for (unsigned i = 0; i < sql_->num_columns; ++i) {
      const auto* column = static_cast<MdbSQLColumn*>(g_ptr_array_index(sql_->columns, i));
      names_ << QString::fromUtf8(column->name);
      isDate_.push_back(columnType(column->name) == MDB_DATETIME);
    }
  }
  ~AccessRecords() override {
    if (sql_) mdb_sql_exit(sql_);
  }
  AccessRecords(const AccessRecords&) = delete;
  AccessRecords& operator=(const AccessRecords&) = delete;

  QStringList fieldNames() const override { return names_; }

  bool next(QStringList& values) override {
    if (!mdb_sql_fetch_row(sql_, sql_->cur_table)) return false;
    values.clear();
    static const QRegularExpression midnight(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d) 00:00:00$"));
    for (unsigned i = 0; i < sql_->num_columns; ++i) {
      QString value = QString::fromUtf8(static_cast<const char*>(g_ptr_array_index(sql_->bound_values, i)));
      if (isDate_[i]) value.replace(midnight, QStringLiteral("\\1"));
      values << value;
    }
    return true;
  }

 private:
  int columnType(const char* name) const {
    MdbTableDef* table = sql_->cur_table;
    for (unsigned i = 0; table && i < table->num_cols; ++i) {
      const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
      if (g_ascii_strcasecmp(col->name, name) == 0) return col->col_type;
    }
    return -1;
  }

  MdbSQL* sql_ = nullptr;
  QStringList names_;
  std::vector<bool> isDate_;
};

}  // namespace

AccessDatabase::AccessDatabase(const QString& path) : path_(path) {
  MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!mdb) fail("The file " + path + " cannot be read as an Access database.");
  GPtrArray* catalog = mdb_read_catalog(mdb, MDB_ANY);
  if (!catalog) {
    mdb_close(mdb);
    fail("The file " + path + " cannot be read as an Access database.");
  }
  for (guint i = 0; i < catalog->len; ++i) {
    const auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
    if (!listable(entry)) continue;
    if (entry->object_type == MDB_TABLE) tables_ << QString::fromUtf8(entry->object_name);
    else if (entry->object_type == MDB_QUERY) queries_ << QString::fromUtf8(entry->object_name);
  }
  mdb_close(mdb);
}

AccessDatabase::~AccessDatabase() = default;

std::unique_ptr<SourceRecords> AccessDatabase::open(const QString& source) {
  const QString name = source.trimmed();
  for (const QString& table : tables_)
    if (table.compare(name, Qt::CaseInsensitive) == 0)
      return std::make_unique<AccessRecords>(path_, "SELECT * FROM [" + table + "]");
  for (const QString& query : queries_)
    if (query.compare(name, Qt::CaseInsensitive) == 0)
      fail("The saved query \"" + query +
           "\" can only be run by Access itself. Choose the table it reads, or type its SELECT statement.");
  if (!name.contains(' ')) fail("The Access database has no table named \"" + name + "\".");
  QString statement = name;
  while (statement.endsWith(';')) statement.chop(1);
  return std::make_unique<AccessRecords>(path_, statement);
}

}  // namespace lorvane
