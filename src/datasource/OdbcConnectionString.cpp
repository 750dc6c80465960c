#include "datasource/OdbcConnectionString.h"

#include <sql.h>
#include <sqlext.h>

#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>

namespace lorvane {

namespace {

struct Attribute {
  QString key;  // trimmed, upper case
  QString value;
};

// The attributes of a connection string. With `braces`, a value that starts
// with '{' runs to its closing '}' ("}}" inside stands for one) as the ODBC
// rules have it; without, every ';' ends a value. Both readings are checked,
// so that no driver manager's reading can slip a setting past the other.
std::vector<Attribute> attributes(const QString& text, bool braces) {
  std::vector<Attribute> found;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    qsizetype end = i;
    while (end < n && text[end] != ';' && text[end] != '=') ++end;
    if (end >= n || text[end] == ';') {
      // A word without a value: nothing the driver manager acts on.
      i = end + 1;
      continue;
    }
    Attribute a;
    a.key = text.mid(i, end - i).trimmed().toUpper();
    i = end + 1;
    while (i < n && text[i] == ' ') ++i;
    if (braces && i < n && text[i] == '{') {
      ++i;
      while (i < n) {
        if (text[i] == '}') {
          if (i + 1 < n && text[i + 1] == '}') {
            a.value += '}';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        a.value += text[i++];
      }
      while (i < n && text[i] != ';') ++i;
    } else {
      const qsizetype start = i;
      while (i < n && text[i] != ';') ++i;
      a.value = text.mid(start, i - start).trimmed();
    }
    ++i;
    found.push_back(a);
  }
  return found;
}

bool namesFile(const QString& value) {
  return value.contains('/') || value.contains('\\') || value.startsWith('~');
}

bool isRegularFile(const QString& path) {
  struct stat st{};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isSocketOrFolder(const QString& path) {
  struct stat st{};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (S_ISSOCK(st.st_mode) || S_ISDIR(st.st_mode));
}

const OdbcDriver* findDriver(const std::vector<OdbcDriver>& drivers, const QString& name) {
  for (const OdbcDriver& d : drivers)
    if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

// A driver whose engine runs inside the program and opens files itself.
bool opensFilesItself(const OdbcDriver* driver) {
  return !driver || driver->library.contains("sqlite", Qt::CaseInsensitive);
}

QString quoted(const QString& value) { return "\"" + value.left(200) + "\""; }

QString refusal(const std::vector<Attribute>& list, const std::vector<OdbcDriver>& drivers,
                const std::vector<std::pair<QString, QString>>& sources) {
  static const QSet<QString> secrets = {"PWD", "PASSWORD", "UID", "USER", "USERNAME"};
  static const QSet<QString> refused = {"FILEDSN", "SAVEFILE", "LOADEXT", "PLUGIN_DIR"};
  static const QSet<QString> databaseFiles = {"DATABASE", "DBQ"};
  static const QSet<QString> servers = {"SERVERNAME", "SERVER", "HOST", "SOCKET"};
  // The driver the string reaches: named, or through its data source.
  const OdbcDriver* driver = nullptr;
  for (const Attribute& a : list) {
    if (a.key == "DRIVER") driver = findDriver(drivers, a.value);
    if (a.key == "DSN" && !driver)
      for (const auto& [name, driverName] : sources)
        if (name == a.value) driver = findDriver(drivers, driverName);
  }
  for (const Attribute& a : list) {
    if (a.key == "DRIVER" || a.key == "SETUP") {
      if (!findDriver(drivers, a.value))
        return "The connection string names the driver " + quoted(a.value) +
               ", which is not a driver registered with the ODBC driver manager. Use a registered driver's name.";
    } else if (refused.contains(a.key)) {
      return "The connection string's setting \"" + a.key +
             "\" cannot be used: it would make the program load or write files. Set it in an ODBC data source "
             "instead.";
    } else if (databaseFiles.contains(a.key)) {
      if ((namesFile(a.value) || opensFilesItself(driver)) && !isRegularFile(a.value))
        return "The connection string names the database file " + quoted(a.value) +
               ", which does not exist. Only an existing database file can be opened.";
    } else if (servers.contains(a.key)) {
      if (namesFile(a.value) && !isSocketOrFolder(a.value))
        return "The connection string names the server socket " + quoted(a.value) + ", which does not exist.";
    } else if (!secrets.contains(a.key) && namesFile(a.value)) {
      return "The connection string's setting \"" + a.key +
             "\" names a file. Settings that name files belong in an ODBC data source.";
    }
  }
  return {};
}

// The words of a statement outside its texts, quoted names and comments,
// in upper case.
QStringList statementWords(const QString& sql) {
  QStringList words;
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const QChar close = c == '[' ? QChar(']') : c;
      ++i;
      while (i < n && sql[i] != close) ++i;
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const qsizetype end = sql.indexOf("*/", i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c.isLetterOrNumber() || c == '_') {
      const qsizetype start = i;
      while (i < n && (sql[i].isLetterOrNumber() || sql[i] == '_')) ++i;
      words << sql.mid(start, i - start).toUpper();
    } else {
      ++i;
    }
  }
  return words;
}

}  // namespace

QString OdbcConnectionStringRefusal(const QString& connectionString, const std::vector<OdbcDriver>& drivers,
                                    const std::vector<std::pair<QString, QString>>& sources) {
  if (connectionString.contains(QChar(0)))
    return QStringLiteral("The connection string holds a zero character.");
  for (const bool braces : {true, false}) {
    const QString why = refusal(attributes(connectionString, braces), drivers, sources);
    if (!why.isEmpty()) return why;
  }
  return {};
}

std::vector<OdbcDriver> OdbcInstalledDrivers() {
  std::vector<OdbcDriver> drivers;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return drivers;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLCHAR name[512] = {};
    SQLCHAR attributes[4096] = {};
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    const SQLRETURN rc = SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes, sizeof attributes,
                                    &attributesLength);
    if (!SQL_SUCCEEDED(rc)) break;
    direction = SQL_FETCH_NEXT;
    OdbcDriver driver;
    driver.name = QString::fromUtf8(reinterpret_cast<const char*>(name));
    // The attributes come as "key=value" texts, each ended by a zero.
    const char* at = reinterpret_cast<const char*>(attributes);
    const char* end = at + std::min<qsizetype>(attributesLength, sizeof attributes - 1);
    while (at < end && *at) {
      const QString pair = QString::fromUtf8(at);
      if (pair.startsWith("Driver=", Qt::CaseInsensitive)) driver.library = pair.mid(7).trimmed();
      at += qstrlen(at) + 1;
    }
    if (!driver.name.isEmpty()) drivers.push_back(driver);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return drivers;
}

QString OdbcConnectionStringRefusal(const QString& connectionString) {
  std::vector<std::pair<QString, QString>> sources;
  SQLHENV env = SQL_NULL_HENV;
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
      SQLCHAR name[1024] = {};
      SQLCHAR driver[1024] = {};
      SQLSMALLINT nameLength = 0, driverLength = 0;
      if (!SQL_SUCCEEDED(
              SQLDataSources(env, direction, name, sizeof name, &nameLength, driver, sizeof driver, &driverLength)))
        break;
      direction = SQL_FETCH_NEXT;
      sources.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(name)),
                           QString::fromUtf8(reinterpret_cast<const char*>(driver)));
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
  return OdbcConnectionStringRefusal(connectionString, OdbcInstalledDrivers(), sources);
}

QString InProcessStatementRefusal(const QString& statement) {
  static const QSet<QString> refused = {"ATTACH", "DETACH", "VACUUM", "LOAD_EXTENSION"};
  for (const QString& word : statementWords(statement))
    if (refused.contains(word))
      return "The statement uses " + word +
             ", which would make the data source open, write or load other files. Only reading statements can run.";
  return {};
}

}  // namespace lorvane
