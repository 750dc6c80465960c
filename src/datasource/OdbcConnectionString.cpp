#include "datasource/OdbcConnectionString.h"

#include <QDir>
#include <QFile>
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

// A driver whose engine runs inside the program and opens files itself;
// an unknown one counts as such.
bool opensFilesItself(const QString& library) {
  return library.isEmpty() || library.contains("sqlite", Qt::CaseInsensitive);
}

QString quoted(const QString& value) { return "\"" + value.left(200) + "\""; }

QString refusal(const std::vector<Attribute>& list, const std::function<QString(const QString&)>& driverLibrary,
                const std::function<QString(const QString&)>& sourceDriver) {
  static const QSet<QString> secrets = {"PWD", "PASSWORD", "UID", "USER", "USERNAME"};
  static const QSet<QString> refused = {"FILEDSN", "SAVEFILE", "LOADEXT", "PLUGIN_DIR"};
  static const QSet<QString> databaseFiles = {"DATABASE", "DBQ"};
  static const QSet<QString> servers = {"SERVERNAME", "SERVER", "HOST", "SOCKET"};
  // The library the string reaches: its driver's, named or through its
  // data source.
  QString library;
  for (const Attribute& a : list) {
    if (a.key == "DRIVER") library = driverLibrary(a.value);
    if (a.key == "DSN" && library.isEmpty()) library = driverLibrary(sourceDriver(a.value));
  }
  for (const Attribute& a : list) {
    if (a.key == "DRIVER" || a.key == "SETUP") {
      // A name that looks like a file is refused even when registered:
      // what the driver manager cannot find it loads as a file.
      if (a.value.isEmpty() || namesFile(a.value) || a.value.contains(".so", Qt::CaseInsensitive) ||
          driverLibrary(a.value).isEmpty())
        return "The connection string names the driver " + quoted(a.value) +
               ", which is not a driver registered with the ODBC driver manager. Use a registered driver's name.";
    } else if (refused.contains(a.key)) {
      return "The connection string's setting \"" + a.key +
             "\" cannot be used: it would make the program load or write files. Set it in an ODBC data source "
             "instead.";
    } else if (databaseFiles.contains(a.key)) {
      if ((namesFile(a.value) || opensFilesItself(library)) && !isRegularFile(a.value))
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

QString OdbcConnectionStringRefusal(const QString& connectionString,
                                    const std::function<QString(const QString&)>& driverLibrary,
                                    const std::function<QString(const QString&)>& sourceDriver) {
  if (connectionString.contains(QChar(0)))
    return QStringLiteral("The connection string holds a zero character.");
  for (const bool braces : {true, false}) {
    const QString why = refusal(attributes(connectionString, braces), driverLibrary, sourceDriver);
    if (!why.isEmpty()) return why;
  }
  return {};
}

namespace {

// The "Driver" entry of `section` in the first of `files` that has the
// section. The lists are read here rather than through the driver
// manager's own functions, whose cache would outlive a change of lists.
QString driverEntry(const QString& section, const QStringList& files) {
  if (section.isEmpty()) return {};
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    bool inside = false, found = false;
    while (!file.atEnd()) {
      const QString line = QString::fromUtf8(file.readLine(65536)).trimmed();
      if (line.startsWith('[')) {
        inside = line.endsWith(']') && line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
        found = found || inside;
      } else if (inside && !line.startsWith('#') && !line.startsWith(';')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed().compare("Driver", Qt::CaseInsensitive) == 0)
          return line.mid(equals + 1).trimmed();
      }
    }
    if (found) return {};
  }
  return {};
}

QString systemFolder() {
  const QString folder = qEnvironmentVariable("ODBCSYSINI");
  return folder.isEmpty() ? QStringLiteral("/etc") : folder;
}

}  // namespace

QString OdbcConnectionStringRefusal(const QString& connectionString) {
  const QString home = QDir::homePath();
  const QString instFile = qEnvironmentVariable("ODBCINSTINI", "odbcinst.ini");
  const QStringList driverFiles = {QDir(systemFolder()).filePath(instFile), home + "/.odbcinst.ini"};
  const QStringList sourceFiles = {qEnvironmentVariable("ODBCINI", home + "/.odbc.ini"),
                                   QDir(systemFolder()).filePath("odbc.ini")};
  return OdbcConnectionStringRefusal(
      connectionString, [&](const QString& driver) { return driverEntry(driver, driverFiles); },
      [&](const QString& source) { return driverEntry(source, sourceFiles); });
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
