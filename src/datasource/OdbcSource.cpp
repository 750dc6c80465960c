#include "datasource/OdbcSource.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "datasource/OdbcConnectionString.h"
#include "platform/AppError.h"
#include "platform/Log.h"

namespace lorvane {

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

// Text handed to the driver manager: UTF-16, as the wide functions take it.
struct Wide {
  explicit Wide(const QString& s) : text(s) {}
  SQLWCHAR* data() { return reinterpret_cast<SQLWCHAR*>(text.data()); }
  SQLSMALLINT shortLength() const { return static_cast<SQLSMALLINT>(text.size()); }
  SQLINTEGER length() const { return static_cast<SQLINTEGER>(text.size()); }
  QString text;
};

QString fromWide(const SQLWCHAR* text, qsizetype length) {
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// The driver manager's messages for a handle, joined.
QString diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  QStringList lines;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLWCHAR state[8] = {};
    SQLWCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, text, 1024, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    lines << fromWide(text, std::min<qsizetype>(length, 1023)).trimmed();
  }
  return lines.join(' ');
}

// An environment and a connection, freed together.
class Connection {
 public:
  explicit Connection(const OdbcTarget& target) : password_(target.password) {
    // A connection string may come from a project file: it never chooses
    // the code the driver manager loads or a file to create.
    if (target.usesConnectionString()) {
      const QString why = OdbcConnectionStringRefusal(target.connectionString);
      if (!why.isEmpty()) throw AppError(kSourceError, MaskSecrets(why));
    }
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
      throw AppError(kSourceError, "The ODBC driver manager cannot be used.");
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_)))
      fail("The ODBC connection cannot be prepared.", SQL_HANDLE_ENV, env_);
    // The source is only read; drivers that can refuse writes are asked to.
    SQLSetConnectAttr(dbc_, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    // A server that takes the connection and never answers must not keep
    // us waiting for good.
    const OdbcTimeouts& limits = odbcTimeouts();
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(limits.loginSeconds)),
                      0);
    SQLRETURN rc = SQL_ERROR;
    if (target.usesConnectionString()) {
      Wide text(target.connectionString);
      SQLWCHAR out[1024];
      SQLSMALLINT outLength = 0;
      rc = SQLDriverConnectW(dbc_, nullptr, text.data(), text.shortLength(), out, 1024, &outLength,
                             SQL_DRIVER_NOPROMPT);
    } else {
      // Name, user and password each as a value of its own: nothing in them
      // can be read as a further setting.
      Wide dsn(target.dsn), user(target.user), password(target.password);
      rc = SQLConnectW(dbc_, dsn.data(), dsn.shortLength(), user.data(), user.shortLength(), password.data(),
                       password.shortLength());
    }
    if (!SQL_SUCCEEDED(rc)) fail("The ODBC data source cannot be opened.", SQL_HANDLE_DBC, dbc_);
    connected_ = true;
    SQLSetConnectAttr(dbc_, SQL_ATTR_CONNECTION_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(limits.connectionSeconds)), 0);
    // Drivers that ignore the read-only request still keep their work in a
    // transaction, which is rolled back: a statement that writes is undone.
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    SQLWCHAR dbms[64] = {};
    SQLSMALLINT dbmsLength = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_DBMS_NAME, dbms, sizeof dbms, &dbmsLength)))
      inProcess_ = fromWide(dbms, std::min<qsizetype>(dbmsLength / 2, 63)).contains("SQLite", Qt::CaseInsensitive);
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
  // The engine runs inside the program (SQLite): its statements act on
  // files with our rights.
  bool inProcess() const { return inProcess_; }

  // The driver's identifier quote; a blank when it has none.
  QString identifierQuote() {
    SQLWCHAR quote[8] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)))
      fail("The ODBC driver did not say how it quotes names.", SQL_HANDLE_DBC, dbc_);
    return fromWide(quote, std::min<qsizetype>(length / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)), 7));
  }

  // Throws the failure with the driver's explanation, the password masked
  // wherever the driver repeats it.
  [[noreturn]] void fail(const QString& what, SQLSMALLINT type, SQLHANDLE handle) const {
    QString why = handle ? diagnostics(type, handle) : QString();
    if (!password_.isEmpty()) why.replace(password_, "****");
    throw AppError(kSourceError, MaskSecrets(why.isEmpty() ? what : what + " " + why));
  }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
  bool inProcess_ = false;
  QString password_;
};

// Binary values are not text: they import empty.
bool isBinary(SQLSMALLINT type) {
  return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

class Statement {
 public:
  explicit Statement(Connection& connection) : connection_(connection) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection.handle(), &stmt_)))
      connection.fail("The ODBC statement cannot be prepared.", SQL_HANDLE_DBC, connection.handle());
    SQLSetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(odbcTimeouts().querySeconds)), 0);
    // A stop asked for from the window ends a statement the server is
    // still working on.
    if (ImportStop* stop = ImportStop::current()) {
      SQLHSTMT handle = stmt_;
      stop->setInterrupt([handle] { SQLCancel(handle); });
    }
  }
  ~Statement() {
    if (ImportStop* stop = ImportStop::current()) stop->setInterrupt({});
    if (stmt_) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  SQLHSTMT handle() const { return stmt_; }

  [[noreturn]] void fail(const QString& what) const { connection_.fail(what, SQL_HANDLE_STMT, stmt_); }

  void run(const QString& sql) {
    if (ImportStop* stop = ImportStop::current()) stop->check();
    if (connection_.inProcess()) {
      const QString why = InProcessStatementRefusal(sql);
      if (!why.isEmpty()) throw AppError(kSourceError, why);
    }
    Wide text(sql);
    const SQLRETURN rc = SQLExecDirectW(stmt_, text.data(), text.length());
    if (ImportStop* stop = ImportStop::current()) stop->check();
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) fail("The statement could not be run on the ODBC data source.");
  }

  // The result's column names; `binary` tells which columns hold binary
  // values.
  QStringList columnNames(std::vector<bool>& binary) {
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt_, &count))) fail("The ODBC statement gave no columns.");
    QStringList names;
    binary.clear();
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
      SQLWCHAR name[512] = {};
      SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      SQLDescribeColW(stmt_, i, name, 512, &length, &type, &size, &digits, &nullable);
      names << fromWide(name, std::min<qsizetype>(length, 511));
      binary.push_back(isBinary(type));
    }
    return names;
  }

  // Next row; false at its end.
  bool fetch() {
    const SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc)) {
      if (ImportStop* stop = ImportStop::current()) stop->check();
      fail("Reading from the ODBC data source failed.");
    }
    return true;
  }

  // Column `i` (from 1) of the current row as the driver's text; null for
  // SQL NULL.
  QString text(SQLUSMALLINT i) {
    QString value;
    constexpr SQLLEN kChars = 2048;
    SQLWCHAR buffer[kChars];
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN rc = SQLGetData(stmt_, i, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) fail("Reading from the ODBC data source failed.");
      if (indicator == SQL_NULL_DATA) return {};
      // A full buffer holds its size less the closing zero; the rest follows.
      const qsizetype got = (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer))
                                ? kChars - 1
                                : static_cast<qsizetype>(indicator / static_cast<SQLLEN>(sizeof(SQLWCHAR)));
      value.append(fromWide(buffer, got));
      if (rc == SQL_SUCCESS) break;
    }
    if (value.isNull()) value = QLatin1String("");
    return value;
  }

 private:
  Connection& connection_;
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

class OdbcRecords : public SourceRecords {
 public:
  // `table`: `what` names a table; otherwise it is a statement.
  OdbcRecords(const OdbcTarget& target, const QString& what, bool table)
      : connection_(target), statement_(connection_) {
    statement_.run(table ? "SELECT * FROM " + QuotedOdbcName(what, connection_.identifierQuote()) : what);
    names_ = statement_.columnNames(binary_);
  }

  QStringList fieldNames() const override { return names_; }

  bool next(QStringList& values) override {
    if (names_.isEmpty() || !statement_.fetch()) return false;
    values.clear();
    for (int i = 0; i < names_.size(); ++i)
      values << (binary_[static_cast<size_t>(i)] ? QString() : statement_.text(static_cast<SQLUSMALLINT>(i + 1)));
    return true;
  }

 private:
  Connection connection_;
  Statement statement_;
  QStringList names_;
  std::vector<bool> binary_;
};

}  // namespace

OdbcTimeouts& odbcTimeouts() {
  static OdbcTimeouts timeouts;
  return timeouts;
}

QString QuotedOdbcName(const QString& table, const QString& quote) {
  if (quote.trimmed().isEmpty()) return table;
  QString inner = table;
  inner.replace(quote, quote + quote);
  return quote + inner + quote;
}

std::unique_ptr<SourceRecords> OdbcQuery(const OdbcTarget& target, const QString& statement) {
  return std::make_unique<OdbcRecords>(target, statement, false);
}

std::unique_ptr<SourceRecords> OdbcTable(const OdbcTarget& target, const QString& table) {
  return std::make_unique<OdbcRecords>(target, table, true);
}

QStringList OdbcTableNames(const OdbcTarget& target) {
  Connection connection(target);
  Statement statement(connection);
  if (!SQL_SUCCEEDED(SQLTablesW(statement.handle(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)))
    statement.fail("The ODBC data source did not list its tables.");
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

}  // namespace lorvane
