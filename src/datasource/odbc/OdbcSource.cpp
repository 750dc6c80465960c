#include "datasource/odbc/OdbcSource.h"

#include <iconv.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "datasource/engine/ImportThreads.h"
#include "datasource/odbc/OdbcConnectionString.h"
#include "datasource/odbc/OdbcStatement.h"
#include "datasource/odbc/SqliteReach.h"
#include "platform/AppError.h"
#include "platform/Kerberos.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/SqliteValueWatch.h"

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

// The driver manager's messages for a handle, joined; `state` gets the
// first one's SQLSTATE.
QString diagnostics(SQLSMALLINT type, SQLHANDLE handle, QString* state = nullptr) {
  QStringList lines;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLWCHAR code[8] = {};
    SQLWCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(type, handle, i, code, &native, text, 1024, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    if (i == 1 && state) *state = fromWide(code, 5);
    lines << fromWide(text, std::min<qsizetype>(length, 1023)).trimmed();
  }
  return lines.join(' ');
}

bool isBinary(SQLSMALLINT type) {
  return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

// How a column's values are read. Binary values are not text: they import
// empty. A bit string (MariaDB's and MySQL's BIT) comes from their drivers
// as its bytes, whatever it is asked for, and imports as the number it
// holds. Floating-point numbers are read as numbers and written as the
// shortest text that reads back as the value the server holds: a driver's
// own text for them can round (MariaDB's gives a FLOAT six digits) or be
// spelt otherwise by each server.
enum class ColumnForm { Text, Binary, Bits, Single, Double };

// The longest value, in characters, a bound buffer takes whole; a longer one
// is read again by itself.
constexpr SQLULEN kBoundChars = 1024;
// The bound buffers of one block of rows stay under this many bytes.
constexpr SQLULEN kBlockBytes = 4 << 20;
constexpr SQLULEN kMostRows = 256;
constexpr SQLULEN kBitsBytes = 8;

// The bytes a column of a fixed-size form is bound with; 0 for text.
// Single-precision numbers are read as doubles, which hold them exactly:
// MariaDB's driver puts floats of a block of rows a double's width apart.
SQLULEN fixedBytes(ColumnForm form) {
  switch (form) {
    case ColumnForm::Bits: return kBitsBytes;
    case ColumnForm::Single:
    case ColumnForm::Double: return sizeof(double);
    case ColumnForm::Text:
    case ColumnForm::Binary: break;
  }
  return 0;
}

// The C type a column of a fixed-size form is read as; `text` for the rest.
SQLSMALLINT fixedCType(ColumnForm form, SQLSMALLINT text) {
  switch (form) {
    case ColumnForm::Bits: return SQL_C_BINARY;
    case ColumnForm::Single:
    case ColumnForm::Double: return SQL_C_DOUBLE;
    case ColumnForm::Text:
    case ColumnForm::Binary: break;
  }
  return text;
}

struct Column {
  QString name;
  ColumnForm form = ColumnForm::Text;
  SQLULEN size = 0;
};

// The buffers a block of rows is fetched into, one array per column.
struct Binding {
  SQLSMALLINT cType = SQL_C_WCHAR;  // of the text columns
  std::vector<ColumnForm> forms;
  QStringList names;     // of the columns, for messages
  bool unbound = false;  // nothing bound: each value read by itself
  SQLULEN rows = 1;
  SQLULEN fetched = 0;
  std::vector<SQLUSMALLINT> status;
  std::vector<SQLLEN> width;  // bytes per value, its closing zero included; 0: not bound
  std::vector<std::vector<char>> buffers;
  std::vector<std::vector<SQLLEN>> indicators;
};

// Thrown on the driver's thread when a driver refuses wide characters: the
// statement then runs again with narrow ones.
struct WideRefused {};

// What every call to the driver works on. It belongs to the driver's own
// thread; only SQLCancel comes from elsewhere, under `statementMutex`.
struct DriverState {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool closing = false;

  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  bool connected = false;
  std::mutex statementMutex;
  QString password;
  Binding binding;
  bool resultDone = false;  // the open result has no more rows, or failed
  bool blockGetData = false;  // a long value can be read again inside a block
  bool narrowIsUtf8 = false;  // the driver's narrow text is UTF-8, unchanged
  bool bitsAsBytes = false;   // BIT columns come as their bytes
  bool wideUnbound = false;   // wide text is read value by value
  // The kinds of an SQLite database's values, which its driver gives as text.
  SqliteValueWatch sqliteValues;
  qint64 rowsFetched = 0;  // of the open result

  // Throws the failure with the driver's explanation, the password masked
  // wherever the driver repeats it.
  [[noreturn]] void fail(const QString& what, SQLSMALLINT type, SQLHANDLE handle) const {
    QString why = handle ? diagnostics(type, handle) : QString();
    if (!password.isEmpty()) why.replace(password, "****");
    // SQLite's words for a function called from the database's own
    // schema, which the connection trusts with nothing.
    if (why.contains("unsafe use of "))
      why = "The database holds a view, trigger or column that calls a function SQLite does not run from what a "
            "database holds, and that is not run. (" + why + ")";
    throw AppError(kSourceError, MaskSecrets(why.isEmpty() ? what : what + " " + why));
  }
  [[noreturn]] void failStatement(const QString& what) const { fail(what, SQL_HANDLE_STMT, stmt); }

  void freeStatement() {
    const std::lock_guard<std::mutex> lock(statementMutex);
    if (stmt) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    stmt = SQL_NULL_HSTMT;
  }
  void cancelStatement() {
    const std::lock_guard<std::mutex> lock(statementMutex);
    if (stmt) SQLCancel(stmt);
  }

  // The thread's loop: jobs in order until closed, then the handles go.
  void serve() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return closing || !jobs.empty(); });
        // Once given up, nobody waits for what is left (blocks asked for
        // ahead of the rows written).
        if (closing || jobs.empty()) break;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
    freeStatement();
    if (connected) {
      SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
      SQLDisconnect(dbc);
    }
    if (dbc) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

// One connection's calls to its driver, made on a thread of its own. The
// thread that asks waits for each answer no longer than its time allows and
// no longer than the user wants: then it gives the connection up and goes
// on, and the driver's thread, once the driver lets it go, frees the
// connection and ends. Nothing a job uses lives on the asking thread.
class DriverThread {
 public:
  explicit DriverThread(const ImportStop* stop) : stop_(stop), state_(std::make_shared<DriverState>()) {
    startImportThread([state = state_] { state->serve(); }).detach();
  }
  ~DriverThread() { close(); }
  DriverThread(const DriverThread&) = delete;
  DriverThread& operator=(const DriverThread&) = delete;

  template <class T>
  struct Pending {
    bool done = false;
    T value{};
    std::exception_ptr error;
  };

  // Starts `job` on the driver's thread.
  template <class T>
  std::shared_ptr<Pending<T>> post(std::function<T(DriverState&)> job) {
    auto pending = std::make_shared<Pending<T>>();
    const std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->closing) throw AppError(kSourceError, "The ODBC connection was given up.");
    DriverState* state = state_.get();
    state_->jobs.push_back([pending, job = std::move(job), state] {
      T value{};
      std::exception_ptr error;
      try {
        value = job(*state);
      } catch (...) {
        error = std::current_exception();
      }
      {
        const std::lock_guard<std::mutex> lock(state->mutex);
        pending->value = std::move(value);
        pending->error = error;
        pending->done = true;
      }
      state->wake.notify_all();
    });
    state_->wake.notify_all();
    return pending;
  }

  // Waits for a posted job: its answer, or its exception. After `seconds`
  // throws AppError(kSourceError, late); on the user's stop throws
  // ImportStopped.
  template <class T>
  T wait(const std::shared_ptr<Pending<T>>& pending, int seconds, const QString& late) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(std::max(seconds, 1));
    {
      std::unique_lock<std::mutex> lock(state_->mutex);
      while (!pending->done) {
        state_->wake.wait_for(lock, std::chrono::milliseconds(40));
        if (pending->done) break;
        const bool stopped = stop_ && stop_->requested();
        if (stopped || Clock::now() >= deadline) {
          lock.unlock();
          giveUp();
          if (stopped) throw ImportStopped{};
          throw AppError(kSourceError, late);
        }
      }
    }
    if (pending->error) std::rethrow_exception(pending->error);
    return std::move(pending->value);
  }

  template <class T>
  T call(std::function<T(DriverState&)> job, int seconds, const QString& late) {
    return wait(post(std::move(job)), seconds, late);
  }

 private:
  void giveUp() {
    state_->cancelStatement();
    close();
  }
  void close() {
    {
      const std::lock_guard<std::mutex> lock(state_->mutex);
      state_->closing = true;
    }
    state_->wake.notify_all();
  }

  const ImportStop* stop_;
  std::shared_ptr<DriverState> state_;
};

QString silentMessage(int seconds) {
  return QString("The ODBC data source did not answer within %1 seconds.").arg(seconds);
}

// What a connection tells about itself once open.
struct ConnectionInfo {
  QString quote;           // the identifier quote; a blank when there is none
  QString catalog;         // the catalog (database) the connection works in
  SqlDialect dialect = SqlDialect::Other;  // the server's, as its statements are read
  QByteArray narrowEncoding;  // as the server names it; empty: UTF-8
};

// Rows handed over at once, and how many bytes of text they hold at most:
// few hand-overs between the threads, little memory.
constexpr size_t kBlockRows = 1024;
constexpr qsizetype kBlockTextBytes = 1 << 20;

// Whether the connection is PostgreSQL's own driver on a PostgreSQL server.
bool isPostgresDriver(DriverState& d, const QString& dbms) {
  SQLWCHAR name[64] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(d.dbc, SQL_DRIVER_NAME, name, sizeof name, &length))) return false;
  const QString driver = fromWide(name, std::min<qsizetype>(length / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)), 63));
  return driver.startsWith("psqlodbc", Qt::CaseInsensitive) && dbms == "PostgreSQL";
}

// PostgreSQL's driver reads a statement's whole result into memory before
// the first row unless it reads through a cursor, a number of rows at a
// time. Both are the driver's own connection settings, which it takes over
// whatever its data source or connection string says; they change how the
// rows are read, not what they hold. Other drivers are left alone: the
// same numbers mean other things to them.
void readThroughCursor(DriverState& d) {
  constexpr SQLINTEGER kUseDeclareFetch = 65539;
  constexpr SQLINTEGER kFetchRows = 65541;
  SQLSetConnectAttr(d.dbc, kUseDeclareFetch, reinterpret_cast<SQLPOINTER>(1), SQL_IS_INTEGER);
  SQLSetConnectAttr(d.dbc, kFetchRows, reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(kBlockRows)), SQL_IS_INTEGER);
}

// Whether the driver hands narrow text over as the server's UTF-8, byte for
// byte. PostgreSQL's drivers do when the program's locale is UTF-8 (and
// the server's text is); otherwise they make it the locale's, which can
// lose characters. MariaDB's gives the connection's character set, UTF-8
// unless its data source says otherwise. Asked of the server itself with
// `statement`, which gives characters of two, three and four bytes; what
// the asking began is rolled back.
bool narrowTextIsUtf8(DriverState& d, const QString& statement) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, d.dbc, &stmt))) return false;
  Wide probe(statement);
  static constexpr char kExpected[] = "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";
  char text[64] = {};
  SQLLEN length = 0;
  const bool same = SQL_SUCCEEDED(SQLExecDirectW(stmt, probe.data(), probe.length())) &&
                    SQL_SUCCEEDED(SQLFetch(stmt)) &&
                    SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, text, sizeof text, &length)) &&
                    length == static_cast<SQLLEN>(sizeof kExpected - 1) &&
                    std::memcmp(text, kExpected, sizeof kExpected - 1) == 0;
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLEndTran(SQL_HANDLE_DBC, d.dbc, SQL_ROLLBACK);
  return same;
}

// The first value of `sql`'s first row as text; empty when it gave none.
QString firstValue(DriverState& d, const QString& sql) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, d.dbc, &stmt))) return {};
  Wide text(sql);
  char value[64] = {};
  SQLLEN length = 0;
  const bool got = SQL_SUCCEEDED(SQLExecDirectW(stmt, text.data(), text.length())) && SQL_SUCCEEDED(SQLFetch(stmt)) &&
                   SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, value, sizeof value, &length)) && length >= 0;
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return got ? QString::fromUtf8(value, std::min<SQLLEN>(length, sizeof value - 1)) : QString();
}

// Runs `sql` on a statement of its own, for what it does; its answer is
// not read.
void runAlone(DriverState& d, const QString& sql) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, d.dbc, &stmt))) return;
  Wide text(sql);
  SQLExecDirectW(stmt, text.data(), text.length());
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

// Every row `sql` gives, the first `columns` values of each as text (a null
// as an empty text); none when it fails, and `ok` then false. `values`,
// ASCII text, are bound to its markers ('?') in order: every driver takes
// them alike, whatever its character set.
std::vector<QStringList> textRows(DriverState& d, const QString& sql, int columns, bool* ok,
                                  std::vector<QByteArray> values = {}) {
  std::vector<QStringList> rows;
  *ok = false;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, d.dbc, &stmt))) return rows;
  Wide text(sql);
  std::vector<SQLLEN> lengths;
  for (const QByteArray& value : values) lengths.push_back(value.size());
  bool allBound = true;
  for (size_t i = 0; i < values.size(); ++i)
    allBound = allBound && SQL_SUCCEEDED(SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                                          SQL_C_CHAR, SQL_LONGVARCHAR,
                                                          static_cast<SQLULEN>(std::max<SQLLEN>(lengths[i], 1)), 0,
                                                          values[i].data(), lengths[i], &lengths[i]));
  if (allBound && SQL_SUCCEEDED(SQLExecDirectW(stmt, text.data(), text.length()))) {
    SQLRETURN rc = SQL_SUCCESS;
    while (SQL_SUCCEEDED(rc = SQLFetch(stmt))) {
      QStringList row;
      for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        // Enough for the start of a grant, where its privileges are.
        SQLWCHAR value[2048] = {};
        SQLLEN length = 0;
        if (SQL_SUCCEEDED(SQLGetData(stmt, c, SQL_C_WCHAR, value, sizeof value, &length))) {
          const qsizetype chars = length < 0 || length == SQL_NO_TOTAL
                                      ? (length == SQL_NO_TOTAL ? 2047 : 0)
                                      : std::min<qsizetype>(length / static_cast<SQLLEN>(sizeof(SQLWCHAR)), 2047);
          row << fromWide(value, chars);
          continue;
        }
        // A driver that gives no wide characters (PostgreSQL's ANSI one):
        // the answers asked for here are plain ASCII.
        char narrow[2048] = {};
        if (!SQL_SUCCEEDED(SQLGetData(stmt, c, SQL_C_CHAR, narrow, sizeof narrow, &length))) break;
        row << QString::fromLatin1(narrow, length < 0 || length == SQL_NO_TOTAL
                                               ? (length == SQL_NO_TOTAL ? 2047 : 0)
                                               : std::min<qsizetype>(length, 2047));
      }
      if (row.size() != columns) break;
      rows.push_back(row);
    }
    *ok = rc == SQL_NO_DATA;
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return rows;
}

// Makes the session read only where the engine offers it, and asks the
// engine whether that took: on PostgreSQL and MariaDB every transaction of
// the session (the statements then run in transactions started read only,
// and rolled back at the end); on SQLite, whose engine runs inside the
// program, the connection itself, which also stops what the database file
// holds (a view, a trigger, a generated column) from calling the driver's
// functions that read and write other files. Runs first, while each
// statement still commits by itself, so that the setting is not rolled back
// with the first transaction.
void startReadOnly(DriverState& d, SqlDialect dialect) {
  QStringList set;
  std::vector<std::pair<QString, QString>> asked;  // a question and the answer it must get
  if (dialect == SqlDialect::PostgreSQL) {
    set << QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    asked = {{QStringLiteral("SHOW transaction_read_only"), QStringLiteral("on")}};
  } else if (dialect == SqlDialect::MariaDB) {
    set << QStringLiteral("SET SESSION TRANSACTION READ ONLY");
    asked = {{QStringLiteral("SELECT @@session.tx_read_only"), QStringLiteral("1")}};
  } else if (dialect == SqlDialect::SQLite) {
    set << QStringLiteral("PRAGMA trusted_schema = OFF") << QStringLiteral("PRAGMA query_only = ON");
    asked = {{QStringLiteral("PRAGMA trusted_schema"), QStringLiteral("0")},
             {QStringLiteral("PRAGMA query_only"), QStringLiteral("1")}};
  } else {
    return;
  }
  for (const QString& sql : set) runAlone(d, sql);
  for (const auto& [question, yes] : asked)
    if (firstValue(d, question) != yes)
      throw AppError(kSourceError, "The ODBC data source could not be opened read only, so no statement is run on it.");
}

// What the privileges on every database in MariaDB's grant `line`
// ("GRANT FILE, SUPER ON *.* TO ...") give beyond reading: "FILE" and
// "SUPER", as `found` gathers them.
void addServerPrivileges(const QString& line, QStringList& found) {
  static const QRegularExpression grant(QStringLiteral("^GRANT (.+) ON \\*\\.\\* TO "),
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = grant.match(line);
  if (!match.hasMatch()) return;
  for (const QString& part : match.captured(1).split(',')) {
    const QString privilege = part.trimmed().toUpper();
    for (const char* reaching : {"FILE", "SUPER"})
      if ((privilege == QLatin1String(reaching) || privilege == QLatin1String("ALL PRIVILEGES") ||
           privilege == QLatin1String("ALL")) &&
          !found.contains(QLatin1String(reaching)))
        found << QString::fromLatin1(reaching);
  }
}

QString joinedWithAnd(QStringList words) {
  const QString last = words.takeLast();
  return words.isEmpty() ? last : words.join(", ") + " and " + last;
}

// What the account the connection logs in with can do beyond reading its
// database, in words ("it is a superuser"), "" when nothing; throws when
// the server does not say. On PostgreSQL: a superuser, a member of one, or
// a member of the roles that read and write the server's files and run its
// programs. On MariaDB: the FILE or SUPER privilege, its own, everyone's or
// a role's it was granted.
QString accountReach(DriverState& d, SqlDialect dialect) {
  bool ok = false;
  const QString unknown = QStringLiteral("The ODBC data source did not say what its account may do.");
  if (dialect == SqlDialect::PostgreSQL) {
    const std::vector<QStringList> rows = textRows(
        d,
        QStringLiteral("SELECT 'superuser', rolname, session_user FROM pg_roles WHERE rolsuper AND "
                       "pg_has_role(session_user, oid, 'MEMBER') UNION ALL SELECT 'member', rolname, session_user "
                       "FROM pg_roles WHERE rolname IN ('pg_read_server_files', 'pg_write_server_files', "
                       "'pg_execute_server_program') AND pg_has_role(session_user, oid, 'MEMBER') ORDER BY 1 DESC, 2"),
        3, &ok);
    SQLEndTran(SQL_HANDLE_DBC, d.dbc, SQL_ROLLBACK);
    if (!ok) d.fail(unknown, SQL_HANDLE_DBC, d.dbc);
    QStringList superusers, roles;
    for (const QStringList& row : rows) {
      if (row[0] == "superuser" && row[1] == row[2]) return QStringLiteral("it is a superuser");
      (row[0] == "superuser" ? superusers : roles) << row[1];
    }
    if (!superusers.isEmpty()) return "it may act as the superuser " + superusers.first();
    if (!roles.isEmpty()) return "it is a member of " + joinedWithAnd(roles);
    return {};
  }
  if (dialect != SqlDialect::MariaDB) return {};
  auto grants = [&](const QString& through) {
    const std::vector<QStringList> lines = textRows(d, QStringLiteral("SHOW GRANTS"), 1, &ok);
    if (!ok) d.fail(unknown, SQL_HANDLE_DBC, d.dbc);
    QStringList privileges;
    for (const QStringList& line : lines) addServerPrivileges(line[0], privileges);
    if (privileges.isEmpty()) return QString();
    return "it has the " + joinedWithAnd(privileges) + (privileges.size() > 1 ? " privileges" : " privilege") +
           through;
  };
  // Its own, everyone's and those of the role it starts in.
  if (const QString own = grants({}); !own.isEmpty()) return own;
  // Each role granted to it, in turn; then the role it started in again.
  const std::vector<QStringList> current = textRows(d, QStringLiteral("SELECT CURRENT_ROLE()"), 1, &ok);
  if (!ok || current.size() != 1) d.fail(unknown, SQL_HANDLE_DBC, d.dbc);
  const std::vector<QStringList> roles = textRows(
      d, QStringLiteral("SELECT ROLE_NAME FROM information_schema.APPLICABLE_ROLES WHERE GRANTEE = CURRENT_USER()"), 1,
      &ok);
  if (!ok) d.fail(unknown, SQL_HANDLE_DBC, d.dbc);
  QString reach;
  for (const QStringList& role : roles) {
    runAlone(d, "SET ROLE " + QuotedOdbcName(role[0], "`"));
    reach = grants(" through the role " + role[0]);
    if (!reach.isEmpty()) break;
  }
  const QString started = current[0][0];
  runAlone(d, started.isEmpty() ? QStringLiteral("SET ROLE NONE") : "SET ROLE " + QuotedOdbcName(started, "`"));
  SQLEndTran(SQL_HANDLE_DBC, d.dbc, SQL_ROLLBACK);
  return reach;
}

// `array` as JSON in ASCII, every other character escaped ("\u00e9").
QByteArray asciiJson(const QJsonArray& array) {
  const QString json = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
  QByteArray ascii;
  for (const QChar c : json)
    ascii += c.unicode() < 0x80 ? QByteArray(1, static_cast<char>(c.unicode()))
                                : QByteArray("\\u") + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
  return ascii;
}

// Why a statement that came with a project must not run on PostgreSQL, as
// the server's own catalog says, or "". Every function it calls by name
// must be one the server knows on the session's search path (or in the
// schema named), and every one of that name (each overload, and an
// aggregate's functions) must be marked immutable or stable: one marked
// volatile may act (dblink, pg_terminate_backend, pg_advisory_lock,
// pg_sleep, set_config, lo_import, nextval ...). A word that may be a
// clause's (JOIN, BY) is that clause when no function has its name. A
// name after a dot may call a function of one row of that name, and an
// operator its function: neither may be volatile either. Throws when the
// server does not say.
QString postgresCallRefusal(DriverState& d, const StatementCalls& calls) {
  const QString unknown = QStringLiteral("The ODBC data source did not say which functions the statement calls.");
  const QString acting =
      QStringLiteral("a function the server does not mark as one that only reads (immutable or stable)");
  QJsonArray asked;
  std::vector<const CalledName*> names;
  for (const auto& [kind, list] : {std::pair{"f", &calls.functions}, std::pair{"c", &calls.fields}})
    for (const CalledName& call : *list) {
      asked.append(QJsonArray{QString::fromLatin1(kind), call.schema.isEmpty() ? QJsonValue() : QJsonValue(call.schema),
                              call.name});
      names.push_back(&call);
    }
  bool ok = false;
  if (!names.empty()) {
    const std::vector<QStringList> rows = textRows(
        d,
        QStringLiteral(
            "WITH asked AS (SELECT a.i, a.v ->> 0 AS kind, a.v ->> 1 AS nsp, a.v ->> 2 AS name "
            "FROM pg_catalog.json_array_elements(?::pg_catalog.json) WITH ORDINALITY AS a(v, i)), "
            "found AS (SELECT asked.i, p.oid, p.provolatile, p.pronargs, p.pronargdefaults, p.proargtypes "
            "FROM asked JOIN pg_catalog.pg_proc p ON p.proname = asked.name "
            "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
            "WHERE CASE WHEN asked.nsp IS NULL THEN n.nspname = ANY (pg_catalog.current_schemas(true)) "
            "ELSE n.nspname = asked.nsp END) "
            "SELECT asked.i, (SELECT pg_catalog.count(*) FROM found f WHERE f.i = asked.i), "
            "(SELECT pg_catalog.count(*) FROM found f WHERE f.i = asked.i "
            "AND (asked.kind = 'f' OR (f.pronargs >= 1 AND f.pronargs - f.pronargdefaults <= 1 AND EXISTS ("
            "SELECT FROM pg_catalog.pg_type t WHERE t.oid = f.proargtypes[0] AND t.typtype IN ('c', 'p') "
            "AND t.typname <> 'internal'))) "
            "AND NOT (f.provolatile IN ('i', 's') AND NOT EXISTS (SELECT FROM pg_catalog.pg_aggregate g "
            "JOIN pg_catalog.pg_proc s ON s.oid IN (g.aggtransfn, g.aggfinalfn, g.aggcombinefn, g.aggserialfn, "
            "g.aggdeserialfn, g.aggmtransfn, g.aggminvtransfn, g.aggmfinalfn) "
            "WHERE g.aggfnoid = f.oid AND s.provolatile NOT IN ('i', 's')))) "
            "FROM asked ORDER BY asked.i"),
        3, &ok, {asciiJson(asked)});
    SQLEndTran(SQL_HANDLE_DBC, d.dbc, SQL_ROLLBACK);
    if (!ok || rows.size() != names.size()) d.fail(unknown, SQL_HANDLE_DBC, d.dbc);
    for (size_t i = 0; i < rows.size(); ++i) {
      const CalledName& call = *names[i];
      const bool isCall = i < calls.functions.size();
      if (rows[i][2] != QLatin1String("0")) return ProjectFunctionRefusal(call.written, acting);
      if (isCall && rows[i][1] == QLatin1String("0") && !call.mayBeClause)
        return ProjectFunctionRefusal(call.written, QStringLiteral("not a function this server knows"));
    }
  }
  if (calls.operators.isEmpty()) return {};
  const std::vector<QStringList> operators =
      textRows(d,
               QStringLiteral("SELECT DISTINCT o.oprname FROM pg_catalog.pg_operator o JOIN pg_catalog.pg_proc p "
                              "ON p.oid = o.oprcode WHERE p.provolatile NOT IN ('i', 's')"),
               1, &ok);
  SQLEndTran(SQL_HANDLE_DBC, d.dbc, SQL_ROLLBACK);
  if (!ok) d.fail(unknown, SQL_HANDLE_DBC, d.dbc);
  // Each run of operator characters holds every operator the server reads
  // in it.
  for (const QStringList& row : operators)
    for (const QString& run : calls.operators)
      if (run.contains(row[0]))
        return ProjectFunctionRefusal("the operator " + row[0], "an operator calling " + acting);
  return {};
}

// The encoding PostgreSQL's ANSI driver gives its text in: the client
// encoding it asked for, which follows the program's locale. In the C
// locale that is SQL_ASCII, and the server then sends the database's own
// bytes. Empty for UTF-8, and when the server does not say.
QByteArray postgresNarrowEncoding(DriverState& d) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, d.dbc, &stmt))) return {};
  Wide question(QStringLiteral("SELECT pg_client_encoding(), current_setting('server_encoding')"));
  char client[64] = {}, server[64] = {};
  SQLLEN clientLength = 0, serverLength = 0;
  const bool answered = SQL_SUCCEEDED(SQLExecDirectW(stmt, question.data(), question.length())) &&
                        SQL_SUCCEEDED(SQLFetch(stmt)) &&
                        SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, client, sizeof client, &clientLength)) &&
                        SQL_SUCCEEDED(SQLGetData(stmt, 2, SQL_C_CHAR, server, sizeof server, &serverLength));
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLEndTran(SQL_HANDLE_DBC, d.dbc, SQL_ROLLBACK);
  if (!answered || clientLength <= 0 || serverLength <= 0) return {};
  QByteArray encoding(client, std::min<SQLLEN>(clientLength, 63));
  if (encoding == "SQL_ASCII") encoding = QByteArray(server, std::min<SQLLEN>(serverLength, 63));
  return encoding == "UTF8" ? QByteArray() : encoding;
}

// How the server's driver gives its values best, learnt once connected.
void learnValueForms(DriverState& d, const QString& dbms, ConnectionInfo& info) {
  if (isPostgresDriver(d, dbms)) {
    readThroughCursor(d);
    // Narrow text that is the server's own costs the driver no conversion.
    d.narrowIsUtf8 = narrowTextIsUtf8(d, QStringLiteral("SELECT chr(233) || chr(8364) || chr(119070)"));
    // Otherwise narrow text comes only from the ANSI driver, which refuses
    // wide characters.
    if (!d.narrowIsUtf8) info.narrowEncoding = postgresNarrowEncoding(d);
  } else if (dbms == "MariaDB" || dbms == "MySQL") {
    d.bitsAsBytes = true;
    // MariaDB's driver makes bound wide text in a buffer of its own, half
    // as long again as the one bound, and reads past its end when a value
    // fills it; narrow text comes straight into the bound buffer, and wide
    // text read value by value has room for the whole value.
    d.narrowIsUtf8 = narrowTextIsUtf8(d, QStringLiteral("SELECT CONVERT(X'C3A9E282ACF09D849E' USING utf8mb4)"));
    d.wideUnbound = true;
  }
}

// What a connection is opened to read.
struct Reading {
  OdbcReading kind = OdbcReading::Statement;
  QString what;  // the statement or the table
  bool typed = false;  // the user typed the statement
};

// The SQLite database file `target`'s connection string names; "" for
// another driver, a data source's file, and a string that is refused.
QString sqliteFileOf(const OdbcTarget& target) {
  if (!target.usesConnectionString()) return {};
  const CheckedOdbcString checked =
      CheckOdbcConnectionString(target.connectionString, SystemOdbcRegistry(), target.folder);
  if (!checked.ok() || checked.connection.kind != OdbcDriverKind::SQLite) return {};
  return checked.connection.database;
}

QStringList tableParts(const QString& text, const QString& quote);

// Why `reading` must not go ahead on the SQLite database `file`. A table is
// read as SQLite's driver quotes its names.
QString sqliteRefusal(const QString& file, const Reading& reading) {
  switch (reading.kind) {
    case OdbcReading::TableList: return SqliteTableListRefusal(file);
    case OdbcReading::Table: {
      QStringList quoted;
      for (const QString& part : tableParts(reading.what, "\"")) quoted << QuotedOdbcName(part, "\"");
      return SqliteStatementRefusal(file, "SELECT * FROM " + quoted.join('.'), SqliteStatementOrigin::Program);
    }
    case OdbcReading::Statement:
      return SqliteStatementRefusal(file, reading.what,
                                    reading.typed ? SqliteStatementOrigin::Typed : SqliteStatementOrigin::Project);
  }
  return {};
}

// Opens the connection (on the driver's thread).
ConnectionInfo connectDriver(DriverState& d, const OdbcTarget& target, const OdbcTimeouts& limits,
                             const Reading& reading) {
  // A connection string may come from a project file: what reaches the
  // driver manager is the string read as it reads it, checked setting by
  // setting and written again, never the stored text.
  QString canonical;
  bool namesServer = false;  // a server named by the string itself, not a data source
  if (target.usesConnectionString()) {
    const CheckedOdbcString checked =
        CheckOdbcConnectionString(target.connectionString, SystemOdbcRegistry(), target.folder);
    if (!checked.ok()) throw AppError(kSourceError, MaskSecrets(checked.refusal));
    canonical = checked.connection.canonical;
    d.password = checked.connection.password;
    namesServer = checked.connection.dsn.isEmpty();
  } else if (const QString why = OdbcSourceNameRefusal(target.dsn); !why.isEmpty()) {
    throw AppError(kSourceError, why);
  }
  // Such a server gets no Kerberos ticket of the account's either
  // (PostgreSQL's GSSAPI login and encryption, MariaDB's GSSAPI plug-in):
  // the drivers log in on this thread. A data source keeps the account's,
  // as the window that asks about it says.
  UseKerberosTicketsOnThisThread(!namesServer);
  if (!target.usesConnectionString()) d.password = target.password;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &d.env)))
    throw AppError(kSourceError, "The ODBC driver manager cannot be used.");
  SQLSetEnvAttr(d.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, d.env, &d.dbc)))
    d.fail("The ODBC connection cannot be prepared.", SQL_HANDLE_ENV, d.env);
  // The source is only read; drivers that can refuse writes are asked to.
  SQLSetConnectAttr(d.dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  SQLSetConnectAttr(d.dbc, SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(limits.loginSeconds)), 0);
  SQLRETURN rc = SQL_ERROR;
  // An SQLite database the driver opens (whatever its connection string or
  // data source names, the file SQLite itself opened) is compiled by our
  // own engine first, where none of the driver's functions exist, and gets
  // the engine's defences; what runs on it calls only SQLite's own
  // functions unless the user typed it.
  const SqliteDriverDefences defences(reading.kind != OdbcReading::Statement || !reading.typed,
                                      [reading](const QString& file) { return sqliteRefusal(file, reading); });
  if (target.usesConnectionString()) {
    Wide text(canonical);
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    rc = SQLDriverConnectW(d.dbc, nullptr, text.data(), text.shortLength(), out, 1024, &outLength,
                           SQL_DRIVER_NOPROMPT);
  } else {
    // Name, user and password each as a value of its own: nothing in them
    // can be read as a further setting. An empty user or password is not
    // given at all, so that every driver uses the data source's own (an
    // empty one would replace it in MariaDB's).
    Wide dsn(target.dsn), user(target.user), password(target.password);
    rc = SQLConnectW(d.dbc, dsn.data(), dsn.shortLength(), target.user.isEmpty() ? nullptr : user.data(),
                     user.shortLength(), target.password.isEmpty() ? nullptr : password.data(),
                     password.shortLength());
  }
  if (!SQL_SUCCEEDED(rc)) {
    if (!defences.refusal().isEmpty()) throw AppError(kSourceError, defences.refusal());
    d.fail("The ODBC data source cannot be opened.", SQL_HANDLE_DBC, d.dbc);
  }
  d.connected = true;
  SQLSetConnectAttr(d.dbc, SQL_ATTR_CONNECTION_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(limits.connectionSeconds)), 0);

  ConnectionInfo info;
  SQLWCHAR dbms[64] = {};
  SQLSMALLINT dbmsLength = 0;
  if (SQL_SUCCEEDED(SQLGetInfoW(d.dbc, SQL_DBMS_NAME, dbms, sizeof dbms, &dbmsLength)))
    info.dialect = SqlDialectOf(fromWide(dbms, std::min<qsizetype>(dbmsLength / 2, 63)));
  startReadOnly(d, info.dialect);
  // Every driver keeps its work in a transaction, which is rolled back: a
  // statement that writes is undone where the server could not refuse it.
  SQLSetConnectAttr(d.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);

  SQLWCHAR quote[8] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(d.dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)))
    d.fail("The ODBC driver did not say how it quotes names.", SQL_HANDLE_DBC, d.dbc);
  info.quote = fromWide(quote, std::min<qsizetype>(length / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)), 7));
  SQLWCHAR catalog[256] = {};
  SQLINTEGER catalogLength = 0;
  if (SQL_SUCCEEDED(SQLGetConnectAttrW(d.dbc, SQL_ATTR_CURRENT_CATALOG, catalog, sizeof catalog, &catalogLength)))
    info.catalog = fromWide(catalog, std::min<qsizetype>(catalogLength / 2, 255));
  SQLUINTEGER getData = 0;
  if (SQL_SUCCEEDED(SQLGetInfo(d.dbc, SQL_GETDATA_EXTENSIONS, &getData, sizeof getData, nullptr)))
    d.blockGetData = (getData & SQL_GD_BLOCK) && (getData & SQL_GD_BOUND);
  learnValueForms(d, fromWide(dbms, std::min<qsizetype>(dbmsLength / 2, 63)), info);
  return info;
}

// The columns of the open result.
std::vector<Column> describeColumns(DriverState& d) {
  SQLSMALLINT count = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(d.stmt, &count))) d.failStatement("The ODBC statement gave no columns.");
  std::vector<Column> columns;
  for (SQLUSMALLINT i = 1; i <= count; ++i) {
    SQLWCHAR name[512] = {};
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeColW(d.stmt, i, name, 512, &length, &type, &size, &digits, &nullable);
    ColumnForm form = isBinary(type) ? ColumnForm::Binary : ColumnForm::Text;
    if (type == SQL_REAL) form = ColumnForm::Single;
    if (type == SQL_FLOAT || type == SQL_DOUBLE) form = ColumnForm::Double;
    // SQLite's driver gives a column the type of its first value, though
    // the values after it may be of any kind: its values are read as its
    // texts and told apart one by one.
    if (d.sqliteValues.watching() && form != ColumnForm::Bits) form = ColumnForm::Text;
    if (d.bitsAsBytes && (type == SQL_BIT || type == SQL_BINARY || type == SQL_VARBINARY)) {
      SQLWCHAR typeName[32] = {};
      SQLSMALLINT typeLength = 0;
      if (SQL_SUCCEEDED(SQLColAttributeW(d.stmt, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeLength,
                                         nullptr)) &&
          fromWide(typeName, std::min<qsizetype>(typeLength / 2, 31)).compare("bit", Qt::CaseInsensitive) == 0)
        form = ColumnForm::Bits;
    }
    columns.push_back({fromWide(name, std::min<qsizetype>(length, 511)), form, size});
  }
  return columns;
}

// Binds the result's text columns, column by column, for blocks of rows.
void bindColumns(DriverState& d, const std::vector<Column>& columns, SQLSMALLINT cType) {
  Binding& b = d.binding;
  b = Binding();
  b.cType = cType;
  const SQLLEN unit = cType == SQL_C_WCHAR ? static_cast<SQLLEN>(sizeof(SQLWCHAR)) : 1;
  SQLULEN rowBytes = 1;
  for (const Column& c : columns) {
    b.forms.push_back(c.form);
    b.names << c.name;
    // Room for the text of a number or date whatever its declared size, and
    // for every character of a short text in either form; a bit string has
    // 64 bits at most.
    const SQLULEN shortText = std::clamp<SQLULEN>(c.size * (cType == SQL_C_WCHAR ? 2 : 4) + 8, 64, kBoundChars);
    const SQLULEN chars = c.form == ColumnForm::Binary ? 0
                          : fixedBytes(c.form)         ? fixedBytes(c.form)
                          : c.size >= kBoundChars      ? kBoundChars
                                                       : shortText;
    const SQLLEN bytes = static_cast<SQLLEN>(chars) * (fixedBytes(c.form) ? 1 : unit);
    b.width.push_back(bytes);
    rowBytes += static_cast<SQLULEN>(bytes) + sizeof(SQLLEN);
  }
  // A driver that cannot read a long value again inside a block, or that
  // cannot bind wide text safely, gives every value by itself, a row at a
  // time.
  b.unbound = !d.blockGetData || (cType == SQL_C_WCHAR && d.wideUnbound);
  b.rows = b.unbound ? 1 : std::clamp<SQLULEN>(kBlockBytes / rowBytes, 1, kMostRows);
  SQLSetStmtAttr(d.stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
  if (!SQL_SUCCEEDED(SQLSetStmtAttr(d.stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(b.rows), 0)))
    b.rows = 1;
  SQLULEN granted = b.rows;
  if (SQL_SUCCEEDED(SQLGetStmtAttr(d.stmt, SQL_ATTR_ROW_ARRAY_SIZE, &granted, 0, nullptr)) && granted >= 1)
    b.rows = granted;
  b.status.assign(b.rows, 0);
  SQLSetStmtAttr(d.stmt, SQL_ATTR_ROWS_FETCHED_PTR, &b.fetched, 0);
  SQLSetStmtAttr(d.stmt, SQL_ATTR_ROW_STATUS_PTR, b.status.data(), 0);
  b.buffers.resize(columns.size());
  b.indicators.resize(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!b.width[i] || b.unbound) continue;
    b.buffers[i].assign(static_cast<size_t>(b.width[i]) * b.rows, 0);
    b.indicators[i].assign(b.rows, 0);
    if (!SQL_SUCCEEDED(SQLBindCol(d.stmt, static_cast<SQLUSMALLINT>(i + 1), fixedCType(b.forms[i], cType),
                                  b.buffers[i].data(), b.width[i], b.indicators[i].data())))
      d.failStatement("Reading from the ODBC data source failed.");
  }
}

// The most bytes a text of kLongestValueChars characters takes in the form
// `cType`: two a character in UTF-16, at most four in a narrow encoding.
// A value longer than that is refused before it is read any further.
SQLLEN mostValueBytes(SQLSMALLINT cType) {
  return static_cast<SQLLEN>(kLongestValueChars) * (cType == SQL_C_WCHAR ? 2 : 4);
}

// Refuses the value of column `column` (from 1) of the row being read.
[[noreturn]] void refuseLongValue(const DriverState& d, SQLUSMALLINT column) {
  throw AppError(kSourceError, LongValueRefusal(d.rowsFetched, d.binding.names.value(column - 1)));
}

// Column `column` (from 1) of the current row, read whole with SQLGetData:
// the driver's bytes, in the form `cType` asks for; none for a null. A
// value longer than a text the import takes is refused as soon as that
// shows.
std::optional<QByteArray> wholeValue(DriverState& d, SQLUSMALLINT column, SQLSMALLINT cType) {
  QByteArray value("");
  const SQLLEN zero = cType == SQL_C_WCHAR ? static_cast<SQLLEN>(sizeof(SQLWCHAR)) : 1;
  const SQLLEN most = mostValueBytes(cType);
  // Bytes asked for at a time, the closing zero included.
  SQLLEN room = 8192;
  for (;;) {
    const qsizetype at = value.size();
    value.resize(at + room);
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(d.stmt, column, cType, value.data() + at, room, &indicator);
    if (rc == SQL_NO_DATA) {
      value.resize(at);
      break;
    }
    if (!SQL_SUCCEEDED(rc)) d.failStatement("Reading from the ODBC data source failed.");
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    // The bytes that were left before this call, where the driver knows.
    const bool known = indicator != SQL_NO_TOTAL;
    if (known && at + indicator > most) refuseLongValue(d, column);
    // A full buffer holds its size less the closing zero; the rest follows.
    const SQLLEN got = (!known || indicator >= room) ? room - zero : indicator;
    value.resize(at + got);
    if (rc == SQL_SUCCESS) break;
    if (value.size() > most) refuseLongValue(d, column);
    // The rest in one go where the driver said how long it is.
    room = known ? indicator - got + zero : 8192;
  }
  return value;
}

// A bit string's bytes, most significant first, as the number they hold.
QString bitsNumber(const char* bytes, SQLLEN length) {
  quint64 number = 0;
  for (SQLLEN i = 0; i < std::min<SQLLEN>(length, kBitsBytes); ++i)
    number = number << 8 | static_cast<unsigned char>(bytes[i]);
  return QString::number(number);
}

// The form text of our own making takes in a block: UTF-16 bytes for wide
// text, ASCII otherwise (every narrow encoding writes it the same).
QByteArray blockText(const QString& text, SQLSMALLINT cType) {
  if (cType == SQL_C_WCHAR) return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return text.toLatin1();
}

// A number the driver wrote as a double at `bytes`.
double doubleAt(const char* bytes) {
  double value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The text of a number of a column of `form`, in the form text of our own
// making takes in a block, written at `out` (room for 2 *
// kShortestNumberChars); returns its length in bytes.
qsizetype numberText(ColumnForm form, double value, SQLSMALLINT cType, char* out) {
  char text[kShortestNumberChars];
  char* end = form == ColumnForm::Single ? writeShortestNumber(static_cast<float>(value), text)
                                         : writeShortestNumber(value, text);
  const qsizetype length = end - text;
  if (cType != SQL_C_WCHAR) {
    std::memcpy(out, text, static_cast<size_t>(length));
    return length;
  }
  for (qsizetype i = 0; i < length; ++i) {
    const char16_t unit = static_cast<unsigned char>(text[i]);
    std::memcpy(out + 2 * i, &unit, 2);
  }
  return 2 * length;
}

// Column `column` (from 1) of the current row as it imports, read with
// SQLGetData: empty for binary data, none for a null.
std::optional<QByteArray> unboundValue(DriverState& d, SQLUSMALLINT column) {
  const ColumnForm form = d.binding.forms[column - 1];
  switch (form) {
    case ColumnForm::Binary: return std::nullopt;
    case ColumnForm::Text: return wholeValue(d, column, d.binding.cType);
    case ColumnForm::Bits:
    case ColumnForm::Single:
    case ColumnForm::Double: break;
  }
  char bytes[kBitsBytes] = {};
  SQLLEN indicator = 0;
  if (!SQL_SUCCEEDED(SQLGetData(d.stmt, column, fixedCType(form, d.binding.cType), bytes,
                                static_cast<SQLLEN>(fixedBytes(form)), &indicator)))
    d.failStatement("Reading from the ODBC data source failed.");
  if (indicator == SQL_NULL_DATA) return std::nullopt;
  if (form == ColumnForm::Bits) return blockText(bitsNumber(bytes, indicator), d.binding.cType);
  char text[2 * kShortestNumberChars];
  return QByteArray(text, numberText(form, doubleAt(bytes), d.binding.cType, text));
}

// PostgreSQL's names of the encodings a client can be given text in, and
// the converters' names for them.
constexpr std::pair<const char*, const char*> kServerEncodings[] = {
    {"LATIN1", "ISO-8859-1"},   {"LATIN2", "ISO-8859-2"},    {"LATIN3", "ISO-8859-3"},   {"LATIN4", "ISO-8859-4"},
    {"LATIN5", "ISO-8859-9"},   {"LATIN6", "ISO-8859-10"},   {"LATIN7", "ISO-8859-13"},  {"LATIN8", "ISO-8859-14"},
    {"LATIN9", "ISO-8859-15"},  {"LATIN10", "ISO-8859-16"},  {"ISO_8859_5", "ISO-8859-5"}, {"ISO_8859_6", "ISO-8859-6"},
    {"ISO_8859_7", "ISO-8859-7"}, {"ISO_8859_8", "ISO-8859-8"}, {"WIN866", "CP866"},     {"WIN874", "CP874"},
    {"WIN1250", "CP1250"},      {"WIN1251", "CP1251"},       {"WIN1252", "CP1252"},      {"WIN1253", "CP1253"},
    {"WIN1254", "CP1254"},      {"WIN1255", "CP1255"},       {"WIN1256", "CP1256"},      {"WIN1257", "CP1257"},
    {"WIN1258", "CP1258"},      {"KOI8R", "KOI8-R"},         {"KOI8U", "KOI8-U"},        {"EUC_JP", "EUC-JP"},
    {"EUC_JIS_2004", "EUC-JISX0213"}, {"EUC_CN", "EUC-CN"}, {"EUC_KR", "EUC-KR"},       {"EUC_TW", "EUC-TW"},
    {"SJIS", "CP932"},          {"SHIFT_JIS_2004", "SHIFT_JISX0213"}, {"BIG5", "CP950"}, {"GBK", "CP936"},
    {"UHC", "CP949"},           {"GB18030", "GB18030"},      {"JOHAB", "JOHAB"},
};

// The encoding a connection's narrow text is written in, as its server
// names it, and the reading of that text as UTF-8. Belongs to the thread
// that reads the rows.
class NarrowText {
 public:
  // `encoding`: PostgreSQL's name; empty for UTF-8.
  explicit NarrowText(const QByteArray& encoding = {}) : encoding_(encoding) {
    utf8_ = encoding.isEmpty() || encoding == "SQL_ASCII";
    for (const auto& [server, converter] : kServerEncodings)
      if (!utf8_ && encoding == server) converter_ = iconv_open("UTF-8", converter);
  }
  ~NarrowText() {
    if (readable()) iconv_close(converter_);
  }
  NarrowText(const NarrowText&) = delete;
  NarrowText& operator=(const NarrowText&) = delete;

  bool isUtf8() const { return utf8_; }

  // `value` as UTF-8, written at `at`, which has room for four bytes a
  // byte: the end of what was written, or nullptr when `value` is not text
  // in this encoding. Plain ASCII reads the same in every encoding.
  char* toUtf8(QByteArrayView value, char* at) const {
    const bool ascii =
        std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || (utf8_ && value.isValidUtf8())) return std::copy(value.begin(), value.end(), at);
    if (utf8_ || !readable()) return nullptr;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(value.data());
    size_t inLeft = static_cast<size_t>(value.size());
    size_t outLeft = inLeft * 4;
    if (iconv(converter_, &in, &inLeft, &at, &outLeft) == static_cast<size_t>(-1) ||
        iconv(converter_, nullptr, nullptr, &at, &outLeft) == static_cast<size_t>(-1))
      return nullptr;
    return at;
  }

  // Why the value of row `row` (from 1) in `column` cannot be imported.
  QString refusal(qint64 row, const QString& column) const {
    const QString where = QString(" (row %1, column \"%2\").").arg(row).arg(column);
    if (encoding_ == "SQL_ASCII")
      return "The ODBC data source gives text that is not UTF-8 from a database in the encoding SQL_ASCII, which "
             "does not say how its text is written" + where;
    if (!utf8_ && !readable())
      return "The ODBC data source gives its text in the encoding " + QString::fromLatin1(encoding_) +
             ", which cannot be read here" + where;
    return "The ODBC data source gives text that is not valid " + (utf8_ ? "UTF-8" : QString::fromLatin1(encoding_)) +
           where;
  }

 private:
  bool readable() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

  QByteArray encoding_;
  bool utf8_ = true;
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
};

// A block of rows as the driver gave them: the values' bytes one after the
// other. Whoever reads the rows makes them UTF-8, so that the driver's
// thread does little more than fetch while the rows before are written.
struct Block {
  SQLSMALLINT cType = SQL_C_WCHAR;
  size_t columns = 0;
  // The values' bytes, `size` of them, in room for `capacity`: a plain copy
  // each, since the driver's thread makes millions of them.
  std::unique_ptr<char[]> bytes;
  qsizetype size = 0;
  qsizetype capacity = 0;
  std::vector<std::pair<qint32, qint32>> values;  // start and length; length -1: null

  bool empty() const { return values.empty(); }
  size_t rows() const { return columns ? values.size() / columns : 0; }
  // Room for `more` bytes after the ones held, growing by half at least.
  void reserve(qsizetype more) {
    if (size + more <= capacity) return;
    const qsizetype grown = std::max(size + more, capacity * 3 / 2);
    std::unique_ptr<char[]> larger(new char[static_cast<size_t>(grown)]);
    if (size) std::memcpy(larger.get(), bytes.get(), static_cast<size_t>(size));
    bytes = std::move(larger);
    capacity = grown;
  }
  void add(const char* at, SQLLEN length) {
    reserve(length);
    values.emplace_back(static_cast<qint32>(size), static_cast<qint32>(length));
    if (length) std::memcpy(bytes.get() + size, at, static_cast<size_t>(length));
    size += length;
  }
  void add(const std::optional<QByteArray>& value) {
    if (!value) return addNull();
    add(value->constData(), value->size());
  }
  void addNull() { values.emplace_back(0, -1); }
  QByteArrayView raw(size_t index) const {
    const auto [start, length] = values[index];
    if (length < 0) return {};
    if (length == 0) return QByteArrayView("", 0);  // empty, not null
    return QByteArrayView(bytes.get() + start, length);
  }
  QStringView wide(QByteArrayView value) const {
    return QStringView(reinterpret_cast<const char16_t*>(value.data()), value.size() / 2);
  }

  // Row `r` as UTF-8, a null view for a null value. Narrow UTF-8 is given
  // where it lies; wide text, and narrow text in another encoding, is
  // written to `scratch`, which the views then point into. Gives the column
  // of a value that is not text in the narrow encoding, or -1.
  int row(size_t r, std::vector<QByteArrayView>& out, QByteArray& scratch, const NarrowText& narrow) const {
    static thread_local QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    out.resize(columns);
    const size_t first = r * columns;
    if (cType != SQL_C_WCHAR && narrow.isUtf8()) {
      for (size_t c = 0; c < columns; ++c) {
        out[c] = raw(first + c);
        if (!out[c].isNull() && !out[c].isValidUtf8()) return static_cast<int>(c);
      }
      return -1;
    }
    qsizetype room = 1;
    for (size_t c = 0; c < columns; ++c) room += std::max<qsizetype>(raw(first + c).size(), 0) * 4;
    if (scratch.size() < room) scratch.resize(room);
    char* at = scratch.data();
    for (size_t c = 0; c < columns; ++c) {
      const QByteArrayView value = raw(first + c);
      char* start = at;
      if (value.isNull()) {
        out[c] = {};
        continue;
      }
      at = cType == SQL_C_WCHAR ? utf8.appendToBuffer(at, wide(value)) : narrow.toUtf8(value, at);
      if (!at) return static_cast<int>(c);
      out[c] = QByteArrayView(start, at - start);
    }
    return -1;
  }
  int row(size_t r, QStringList& out, const NarrowText& narrow) const {
    std::vector<QByteArrayView> values;
    QByteArray scratch;
    const int bad = row(r, values, scratch, narrow);
    out.clear();
    for (const QByteArrayView value : values) {
      QString text = QString::fromUtf8(value);
      if (!value.isNull() && text.isNull()) text = QLatin1String("");
      out << text;
    }
    return bad;
  }
};

// Appends the driver's next rowset to `block`; false at the end of the
// result. `first`: a refusal of wide characters throws WideRefused.
bool fetchRowset(DriverState& d, Block& block, bool first) {
  Binding& b = d.binding;
  const size_t columnCount = block.columns;
  b.fetched = 0;
  std::fill(b.status.begin(), b.status.end(), static_cast<SQLUSMALLINT>(SQL_ROW_NOROW));
  const SQLRETURN rc = SQLFetch(d.stmt);
  if (rc == SQL_NO_DATA) return false;
  if (!SQL_SUCCEEDED(rc)) {
    QString state;
    diagnostics(SQL_HANDLE_STMT, d.stmt, &state);
    if (first && b.cType == SQL_C_WCHAR && (state == "07006" || state == "HY003" || state == "HYC00"))
      throw WideRefused{};
    d.failStatement("Reading from the ODBC data source failed.");
  }
  // A driver that keeps no count still marks the rows it filled.
  if (b.fetched == 0)
    b.fetched = static_cast<SQLULEN>(std::count_if(b.status.begin(), b.status.end(),
                                                   [](SQLUSMALLINT s) { return s != SQL_ROW_NOROW; }));
  if (b.fetched == 0 && b.rows == 1) b.fetched = 1;
  const SQLLEN zero = b.cType == SQL_C_WCHAR ? static_cast<SQLLEN>(sizeof(SQLWCHAR)) : 1;
  // Room for the rowset, growing by half at least: a block takes several.
  const size_t values = block.values.size() + b.fetched * columnCount;
  if (values > block.values.capacity()) block.values.reserve(std::max(values, block.values.capacity() * 3 / 2));
  if (!b.unbound) {
    qsizetype room = 0;
    for (size_t c = 0; c < columnCount; ++c) {
      if (!b.width[c]) continue;
      // A number's text is longer than its bytes.
      if (b.forms[c] != ColumnForm::Text) {
        room += static_cast<qsizetype>(std::min(b.fetched, b.rows)) * 2 * kShortestNumberChars;
        continue;
      }
      for (SQLULEN r = 0; r < b.fetched && r < b.rows; ++r) room += std::clamp<SQLLEN>(b.indicators[c][r], 0, b.width[c]);
    }
    block.reserve(room);
  }
  const bool kindsWatched = d.sqliteValues.watching();
  for (SQLULEN r = 0; r < b.fetched && r < b.rows; ++r) {
    if (b.status[r] == SQL_ROW_NOROW && b.rows > 1) continue;
    if (b.status[r] == SQL_ROW_ERROR) d.failStatement("Reading from the ODBC data source failed.");
    const qint64 row = d.rowsFetched++;
    for (size_t c = 0; c < columnCount; ++c) {
      if (kindsWatched) {
        double real = 0;
        const SqliteValueWatch::Kind kind = d.sqliteValues.kindOf(row, static_cast<int>(c), real);
        // A blob the driver spelt as text is binary data like any other.
        if (kind == SqliteValueWatch::Kind::Blob) {
          block.addNull();
          continue;
        }
        // A number the driver gives in fifteen digits, as SQLite holds it.
        if (kind == SqliteValueWatch::Kind::Real) {
          char text[2 * kShortestNumberChars];
          block.add(text, numberText(ColumnForm::Double, real, b.cType, text));
          continue;
        }
      }
      if (b.unbound) {
        block.add(unboundValue(d, static_cast<SQLUSMALLINT>(c + 1)));
        continue;
      }
      const SQLLEN indicator = b.width[c] ? b.indicators[c][r] : SQL_NULL_DATA;
      if (indicator == SQL_NULL_DATA) {
        block.addNull();
        continue;
      }
      const char* at = b.buffers[c].data() + static_cast<size_t>(b.width[c]) * r;
      if (b.forms[c] != ColumnForm::Text) {
        if (b.forms[c] == ColumnForm::Bits) {
          block.add(blockText(bitsNumber(at, indicator), b.cType));
        } else {
          char text[2 * kShortestNumberChars];
          block.add(text, numberText(b.forms[c], doubleAt(at), b.cType, text));
        }
        continue;
      }
      if (indicator == SQL_NO_TOTAL || indicator > b.width[c] - zero) {
        if (indicator > mostValueBytes(b.cType)) refuseLongValue(d, static_cast<SQLUSMALLINT>(c + 1));
        // Longer than its buffer: read again whole where the driver can.
        if (d.blockGetData && SQL_SUCCEEDED(SQLSetPos(d.stmt, static_cast<SQLSETPOSIROW>(r + 1), SQL_POSITION,
                                                      SQL_LOCK_NO_CHANGE))) {
          block.add(wholeValue(d, static_cast<SQLUSMALLINT>(c + 1), b.cType));
          continue;
        }
        block.add(at, b.width[c] - zero);
        continue;
      }
      block.add(at, indicator);
    }
  }
  return true;
}

// The next block of rows; empty at the end of the result (and after a
// failure, which the block that met it reports). `first`: the open
// result's first rowset alone, wide characters refused throwing
// WideRefused.
Block fetchBlock(DriverState& d, size_t columnCount, bool first) {
  Block block;
  block.cType = d.binding.cType;
  block.columns = columnCount;
  if (d.resultDone) return block;
  try {
    do {
      if (!fetchRowset(d, block, first)) {
        d.resultDone = true;
        break;
      }
    } while (!first && block.rows() < kBlockRows && block.size < kBlockTextBytes);
  } catch (...) {
    d.resultDone = true;
    throw;
  }
  return block;
}

// What an open result first gives: its columns and its first block.
struct Opened {
  std::vector<Column> columns;
  Block rows;
};

// Runs `start` (a statement or a catalog call) on a new statement handle
// and reads the first block, in wide characters or, where the driver
// refuses them, in narrow ones.
Opened openResult(DriverState& d, const std::function<SQLRETURN(SQLHSTMT)>& start, int querySeconds) {
  d.freeStatement();
  {
    const std::lock_guard<std::mutex> lock(d.statementMutex);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, d.dbc, &d.stmt)))
      d.fail("The ODBC statement cannot be prepared.", SQL_HANDLE_DBC, d.dbc);
  }
  SQLSetStmtAttr(d.stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(querySeconds)), 0);
  Opened opened;
  const std::vector<SQLSMALLINT> cTypes =
      d.narrowIsUtf8 ? std::vector<SQLSMALLINT>{SQL_C_CHAR} : std::vector<SQLSMALLINT>{SQL_C_WCHAR, SQL_C_CHAR};
  for (const SQLSMALLINT cType : cTypes) {
    d.sqliteValues.startResult();
    d.rowsFetched = 0;
    const SQLRETURN rc = start(d.stmt);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) d.failStatement("The statement could not be run on the ODBC data source.");
    opened.columns = describeColumns(d);
    if (opened.columns.empty()) return opened;
    bindColumns(d, opened.columns, cType);
    d.resultDone = false;
    try {
      opened.rows = fetchBlock(d, opened.columns.size(), true);
      return opened;
    } catch (const WideRefused&) {
      SQLFreeStmt(d.stmt, SQL_CLOSE);
      SQLFreeStmt(d.stmt, SQL_UNBIND);
    }
  }
  d.failStatement("Reading from the ODBC data source failed.");
}

// An open connection on its driver's thread.
class OdbcConnection {
 public:
  OdbcConnection(const OdbcTarget& target, const Reading& reading) : limits_(target.timeouts), driver_(target.stop) {
    const OdbcTimeouts limits = limits_;
    info_ = driver_.call<ConnectionInfo>(
        [target, limits, reading](DriverState& d) {
          // An SQLite database the driver opens is watched for the kinds of its values.
          const SqliteValueWatch::Arming watchValues(d.sqliteValues);
          return connectDriver(d, target, limits, reading);
        },
        limits_.loginSeconds, silentMessage(limits_.loginSeconds));
  }

  const ConnectionInfo& info() const { return info_; }

  // What the connection's account can do beyond reading its database, in
  // words; "" when nothing.
  QString accountReach() {
    const SqlDialect dialect = info_.dialect;
    return driver_.call<QString>([dialect](DriverState& d) { return lorvane::accountReach(d, dialect); },
                                 limits_.connectionSeconds, silentMessage(limits_.connectionSeconds));
  }

  // Why the functions `statement` calls must not run from a project, as the
  // server says (PostgreSQL), or "".
  QString callRefusal(const QString& statement) {
    if (info_.dialect != SqlDialect::PostgreSQL) return {};
    const StatementCalls calls = CallsOf(statement, info_.dialect);
    return driver_.call<QString>([calls](DriverState& d) { return postgresCallRefusal(d, calls); },
                                 limits_.connectionSeconds, silentMessage(limits_.connectionSeconds));
  }

  Opened open(std::function<SQLRETURN(SQLHSTMT)> start) {
    const int seconds = limits_.querySeconds;
    // The driver's own time-out speaks first; ours follows if it cannot.
    return driver_.call<Opened>([start, seconds](DriverState& d) { return openResult(d, start, seconds); },
                                limits_.querySeconds + limits_.loginSeconds,
                                silentMessage(limits_.querySeconds + limits_.loginSeconds));
  }

  // Asks for the blocks that follow, so that the driver reads on while the
  // rows before are written; a few blocks ahead at most.
  void requestBlocks(size_t columns) {
    while (pending_.size() < kBlocksAhead)
      pending_.push_back(driver_.post<Block>([columns](DriverState& d) { return fetchBlock(d, columns, false); }));
  }
  // The next block asked for; empty at the end of the rows.
  Block takeBlock() {
    auto pending = std::move(pending_.front());
    pending_.pop_front();
    return driver_.wait(pending, limits_.connectionSeconds, silentMessage(limits_.connectionSeconds));
  }

 private:
  static constexpr size_t kBlocksAhead = 4;

  OdbcTimeouts limits_;
  DriverThread driver_;
  ConnectionInfo info_;
  std::deque<std::shared_ptr<DriverThread::Pending<Block>>> pending_;
};

// A table reference as the table list writes it or a user types it: its
// parts (catalog, schema, table) in order, each taken whole.
QStringList tableParts(const QString& text, const QString& quote) {
  const QString whole = QString(text).replace("\"\"", "\"");
  if (quote.trimmed().isEmpty()) return {whole};
  QStringList parts;
  bool quotedAny = false;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i <= n) {
    QString part;
    if (text.mid(i, quote.size()) == quote) {
      quotedAny = true;
      i += quote.size();
      for (;;) {
        if (i >= n) return {whole};  // a quote never closed: one name
        if (text.mid(i, quote.size()) == quote) {
          if (text.mid(i + quote.size(), quote.size()) == quote) {
            part += quote;
            i += 2 * quote.size();
            continue;
          }
          i += quote.size();
          break;
        }
        part += text[i++];
      }
    } else {
      const qsizetype start = i;
      while (i < n && text[i] != '.' && text.mid(i, quote.size()) != quote) ++i;
      part = text.mid(start, i - start);
      if (part.trimmed().isEmpty() || part != part.trimmed()) return {whole};
    }
    parts << part;
    if (i >= n) break;
    if (text[i] != '.') return {whole};  // something after a quoted part
    ++i;
    if (i >= n) return {whole};
  }
  if (parts.size() > 3 || (parts.size() == 1 && !quotedAny)) return {whole};
  return parts;
}

class OdbcRecords : public SourceRecords {
 public:
  // `table`: `what` names a table; otherwise it is a statement, run as typed.
  OdbcRecords(const OdbcTarget& target, const QString& what, bool table)
      : connection_(target, Reading{table ? OdbcReading::Table : OdbcReading::Statement, what, target.statementTyped}) {
    QString sql = what;
    const SqlDialect dialect = connection_.info().dialect;
    if (table) {
      QStringList quoted;
      for (const QString& part : tableParts(what, connection_.info().quote))
        quoted << QuotedOdbcName(part, connection_.info().quote);
      sql = "SELECT * FROM " + quoted.join('.');
    } else if (target.statementTyped) {
      if (const QString why = StatementRefusal(sql, dialect); !why.isEmpty()) throw AppError(kSourceError, why);
    } else {
      if (const QString why = ProjectStatementRefusal(sql, dialect); !why.isEmpty()) throw AppError(kSourceError, why);
      // A statement that came with a project runs only where it can do
      // no more than read: on an account that can, it is the user's to
      // type.
      if (const QString reach = connection_.accountReach(); !reach.isEmpty())
        throw AppError(kSourceError,
                       "The ODBC data source's account can do more than read its database (" + reach +
                           "), so a statement that came with the project is not run on it. To run it, connect with "
                           "an account that can only read, or type the statement in Connection Settings to make it "
                           "your own.");
      if (const QString why = connection_.callRefusal(sql); !why.isEmpty()) throw AppError(kSourceError, why);
    }
    if (target.stop) target.stop->check();
    Opened opened = connection_.open([sql](SQLHSTMT stmt) {
      Wide text(sql);
      return SQLExecDirectW(stmt, text.data(), text.length());
    });
    for (const Column& c : opened.columns) names_ << c.name;
    block_ = std::move(opened.rows);
    if (!names_.isEmpty() && !block_.empty()) connection_.requestBlocks(static_cast<size_t>(names_.size()));
  }

  QStringList fieldNames() const override { return names_; }

  bool next(QStringList& values) override {
    if (!nextRow()) return false;
    ++read_;
    refuseUnreadable(block_.row(at_++, values, narrow_));
    return true;
  }
  bool nextUtf8(std::vector<QByteArrayView>& values) override {
    if (!nextRow()) return false;
    ++read_;
    refuseUnreadable(block_.row(at_++, values, utf8_, narrow_));
    return true;
  }

 private:
  // Throws why the value in column `bad` of the row read cannot be
  // imported; nothing for -1.
  void refuseUnreadable(int bad) const {
    if (bad >= 0) throw AppError(kSourceError, narrow_.refusal(read_, names_.value(bad)));
  }

  // Whether a row is left, taking the next block when this one is read.
  bool nextRow() {
    if (names_.isEmpty()) return false;
    if (at_ < block_.rows()) return true;
    if (block_.empty()) return false;
    block_ = connection_.takeBlock();
    at_ = 0;
    if (block_.empty()) return false;
    connection_.requestBlocks(static_cast<size_t>(names_.size()));
    return true;
  }

  OdbcConnection connection_;
  NarrowText narrow_{connection_.info().narrowEncoding};
  QStringList names_;
  Block block_;
  size_t at_ = 0;
  qint64 read_ = 0;  // rows read
  QByteArray utf8_;  // the current row's values made UTF-8
};

// How a part of a table's name is written in the table list: as it is when
// nothing in it could be misread, else in the driver's quote.
QString listedPart(const QString& part, const QString& quote) {
  const bool plain = !part.isEmpty() && part == part.trimmed() && !part.contains('.') &&
                     (quote.trimmed().isEmpty() || !part.contains(quote)) && !part.contains('"');
  return plain ? part : QuotedOdbcName(part, quote);
}

}  // namespace

QString QuotedOdbcName(const QString& table, const QString& quote) {
  if (quote.trimmed().isEmpty()) return table;
  QString inner = table;
  inner.replace(quote, quote + quote);
  return quote + inner + quote;
}

QString OdbcSqliteRefusal(const OdbcTarget& target, const QString& what, OdbcReading reading) {
  const QString file = sqliteFileOf(target);
  return file.isEmpty() ? QString() : sqliteRefusal(file, Reading{reading, what, target.statementTyped});
}

std::unique_ptr<SourceRecords> OdbcQuery(const OdbcTarget& target, const QString& statement) {
  return std::make_unique<OdbcRecords>(target, statement, false);
}

std::unique_ptr<SourceRecords> OdbcTable(const OdbcTarget& target, const QString& table) {
  return std::make_unique<OdbcRecords>(target, table, true);
}

QStringList OdbcTableNames(const OdbcTarget& target) {
  OdbcConnection connection(target, Reading{OdbcReading::TableList, {}, false});
  const QString quote = connection.info().quote;
  Opened opened = connection.open([](SQLHSTMT stmt) { return SQLTablesW(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0); });
  if (opened.columns.size() < 3) throw AppError(kSourceError, "The ODBC data source did not list its tables.");
  QStringList names;
  Block block = std::move(opened.rows);
  const NarrowText narrow(connection.info().narrowEncoding);
  QStringList row;
  while (!block.empty()) {
    for (size_t r = 0; r < block.rows(); ++r) {
      if (const int bad = block.row(r, row, narrow); bad >= 0)
        throw AppError(kSourceError, narrow.refusal(names.size() + 1, opened.columns[static_cast<size_t>(bad)].name));
      // TABLE_CAT, TABLE_SCHEM and TABLE_NAME; the connection's own
      // catalog goes without saying.
      QStringList parts;
      const QString catalog = row.value(0);
      if (!catalog.isEmpty() && catalog != connection.info().catalog) parts << listedPart(catalog, quote);
      if (!row.value(1).isEmpty()) parts << listedPart(row.value(1), quote);
      parts << listedPart(row.value(2), quote);
      names << parts.join('.');
    }
    connection.requestBlocks(opened.columns.size());
    block = connection.takeBlock();
  }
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
