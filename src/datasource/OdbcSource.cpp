#include "datasource/OdbcSource.h"

#include <sql.h>
#include <sqlext.h>

#include "platform/AppError.h"
#include "web/ErrorReportDialog.h"

namespace lorvane {

namespace {

// The driver manager's messages for a handle, joined.
QString diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  QStringList lines;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[8] = {};
    SQLCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    lines << QString::fromUtf8(reinterpret_cast<const char*>(text)).trimmed();
  }
  return lines.join(' ');
}

[[noreturn]] void fail(const QString& what, SQLSMALLINT type, SQLHANDLE handle) {
  const QString why = handle ? diagnostics(type, handle) : QString();
  throw AppError(kSourceError, MaskSecrets(why.isEmpty() ? what : what + " " + why));
}

// An environment and a connection, freed together.
class Connection {
 public:
  explicit Connection(const QString& connectionString) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
      throw AppError(kSourceError, "The ODBC driver manager cannot be used.");
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_)))
      fail("The ODBC connection cannot be prepared.", SQL_HANDLE_ENV, env_);
    // The source is only read; drivers that can refuse writes are asked to.
    SQLSetConnectAttr(dbc_, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    QByteArray text = connectionString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                          static_cast<SQLSMALLINT>(text.size()), out, sizeof out, &outLength,
                                          SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) fail("The ODBC data source cannot be opened.", SQL_HANDLE_DBC, dbc_);
    connected_ = true;
    // Drivers that ignore the read-only request still keep their work in a
    // transaction, which is rolled back: a statement that writes is undone.
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  }
  ~Connection() {
    if (connected_) {
      SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
      SQLDisconnect(dbc_);
    }
    if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  SQLHDBC handle() const { return dbc_; }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

class Statement {
 public:
  explicit Statement(Connection& connection) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection.handle(), &stmt_)))
      fail("The ODBC statement cannot be prepared.", SQL_HANDLE_DBC, connection.handle());
  }
  ~Statement() {
    if (stmt_) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  SQLHSTMT handle() const { return stmt_; }

  QStringList columnNames() {
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt_, &count)))
      fail("The ODBC statement gave no columns.", SQL_HANDLE_STMT, stmt_);
    QStringList names;
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
      SQLCHAR name[512] = {};
      SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      SQLDescribeCol(stmt_, i, name, sizeof name, &length, &type, &size, &digits, &nullable);
      names << QString::fromUtf8(reinterpret_cast<const char*>(name));
    }
    return names;
  }

  // Next row; false at its end.
  bool fetch() {
    const SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc)) fail("Reading from the ODBC data source failed.", SQL_HANDLE_STMT, stmt_);
    return true;
  }

  // Column `i` (from 1) of the current row as text; null for SQL NULL.
  QString text(SQLUSMALLINT i) {
    QByteArray value;
    char buffer[4096];
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN rc = SQLGetData(stmt_, i, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) fail("Reading from the ODBC data source failed.", SQL_HANDLE_STMT, stmt_);
      if (indicator == SQL_NULL_DATA) return {};
      // A full buffer holds its size less the closing zero; the rest follows.
      const qsizetype got = (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer))
                                ? static_cast<qsizetype>(sizeof buffer) - 1
                                : static_cast<qsizetype>(indicator);
      value.append(buffer, got);
      if (rc == SQL_SUCCESS) break;
    }
    return QString::fromUtf8(value);
  }

 private:
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

class OdbcRecords : public SourceRecords {
 public:
  OdbcRecords(const QString& connectionString, const QString& sql)
      : connection_(connectionString), statement_(connection_) {
    QByteArray text = sql.toUtf8();
    const SQLRETURN rc =
        SQLExecDirect(statement_.handle(), reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
      fail("The statement could not be run on the ODBC data source.", SQL_HANDLE_STMT, statement_.handle());
    names_ = statement_.columnNames();
  }

  QStringList fieldNames() const override { return names_; }

  bool next(QStringList& values) override {
    if (names_.isEmpty() || !statement_.fetch()) return false;
    values.clear();
    for (int i = 0; i < names_.size(); ++i) values << statement_.text(static_cast<SQLUSMALLINT>(i + 1));
    return true;
  }

 private:
  Connection connection_;
  Statement statement_;
  QStringList names_;
};

// One value of a connection string. A value with a brace is written in
// braces, an inner '}' doubled, as ODBC quotes values. A ';' is refused
// even so: some drivers read their settings without regard to braces and
// would take what follows it as a setting of its own (another database
// file, another server).
QString connectionValue(const QString& value, const char* what) {
  if (value.contains(';') || value.contains(QChar(0)))
    throw AppError(kSourceError, QString("The %1 holds a character (; or a null character) that cannot be passed to "
                                         "an ODBC driver safely. Change it and try again.")
                                     .arg(QLatin1String(what)));
  if (!value.contains('{') && !value.contains('}')) return value;
  QString inner = value;
  inner.replace("}", "}}");
  return "{" + inner + "}";
}

}  // namespace

std::unique_ptr<SourceRecords> OdbcQuery(const QString& connectionString, const QString& statement) {
  return std::make_unique<OdbcRecords>(connectionString, statement);
}

QStringList OdbcTableNames(const QString& connectionString) {
  Connection connection(connectionString);
  Statement statement(connection);
  if (!SQL_SUCCEEDED(SQLTables(statement.handle(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)))
    fail("The ODBC data source did not list its tables.", SQL_HANDLE_STMT, statement.handle());
  QStringList names;
  while (statement.fetch()) names << statement.text(3);  // TABLE_NAME
  return names;
}

std::vector<OdbcDataSource> OdbcDataSources(bool* ok) {
  std::vector<OdbcDataSource> sources;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    if (ok) *ok = false;
    return sources;
  }
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLCHAR name[1024] = {};
    SQLCHAR description[1024] = {};
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    const SQLRETURN rc =
        SQLDataSources(env, direction, name, sizeof name, &nameLength, description, sizeof description, &descriptionLength);
    if (!SQL_SUCCEEDED(rc)) break;
    direction = SQL_FETCH_NEXT;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(name));
    if (!text.trimmed().isEmpty())
      sources.push_back({text, QString::fromUtf8(reinterpret_cast<const char*>(description))});
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  if (ok) *ok = true;
  return sources;
}

QString DsnConnectionString(const QString& dsn, const QString& user, const QString& password) {
  return "DSN=" + connectionValue(dsn, "data source name") + ";Uid=" + connectionValue(user, "user name") +
         ";Pwd=" + connectionValue(password, "password") + ";";
}


}  // namespace lorvane
