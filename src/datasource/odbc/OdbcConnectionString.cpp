#include "datasource/odbc/OdbcConnectionString.h"

#include <odbcinst.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <sys/stat.h>

namespace lorvane {

namespace {

// The blanks C's isspace() knows in the "C" locale, which the driver
// manager skips before a key.
bool isBlank(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

// Case-insensitive in ASCII only, as strcasecmp() in the "C" locale.
bool sameKey(const QString& a, const char* b) {
  const qsizetype n = a.size();
  if (static_cast<size_t>(n) != std::strlen(b)) return false;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = a[i].unicode();
    const char y = b[i];
    const auto lower = [](char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(x) != lower(static_cast<char16_t>(static_cast<unsigned char>(y)))) return false;
  }
  return true;
}

QString quoted(const QString& text) { return "\"" + text.left(200) + "\""; }

// What a setting is to the program, whatever the driver calls it.
enum class Role { Dsn, Driver, Server, Socket, Port, Database, SslMode, User, Password };

struct SettingName {
  const char* name;
  Role role;
};

// The settings a kind of driver may be given, each under the names the
// driver knows; the first name of a role is the one written out. Anything
// else a driver offers (statements run at connection, trace and key files,
// plug-ins, option files, extensions) belongs in a data source set up on
// this computer, never in a project.
struct DriverSettings {
  OdbcDriverKind kind;
  const char* title;
  std::vector<SettingName> names;
  bool passwordInBraces;  // the driver takes its password in braces (';' and braces kept)
};

const std::vector<DriverSettings>& driverSettings() {
  static const std::vector<DriverSettings> table = {
      {OdbcDriverKind::PostgreSQL,
       "PostgreSQL",
       {{"DSN", Role::Dsn}, {"DRIVER", Role::Driver}, {"Servername", Role::Server}, {"Server", Role::Server},
        {"Port", Role::Port}, {"Database", Role::Database}, {"SSLmode", Role::SslMode}, {"UID", Role::User},
        {"Username", Role::User}, {"PWD", Role::Password}, {"Password", Role::Password}},
       // An unbraced password is read with '+' and "%xx" decoded.
       true},
      {OdbcDriverKind::MariaDB,
       "MariaDB",
       {{"DSN", Role::Dsn}, {"DRIVER", Role::Driver}, {"SERVER", Role::Server}, {"SERVERNAME", Role::Server},
        {"SOCKET", Role::Socket}, {"PORT", Role::Port}, {"DATABASE", Role::Database}, {"DB", Role::Database},
        {"UID", Role::User}, {"USER", Role::User}, {"PWD", Role::Password}, {"PASSWORD", Role::Password}},
       true},
      // The SQLite driver reads every value to the next ';' and takes no
      // braces.
      {OdbcDriverKind::SQLite,
       "SQLite",
       {{"DSN", Role::Dsn}, {"DRIVER", Role::Driver}, {"Database", Role::Database}, {"UID", Role::User},
        {"PWD", Role::Password}},
       false},
      {OdbcDriverKind::Other,
       "ODBC",
       {{"DSN", Role::Dsn}, {"DRIVER", Role::Driver}, {"SERVER", Role::Server}, {"PORT", Role::Port},
        {"DATABASE", Role::Database}, {"UID", Role::User}, {"PWD", Role::Password}},
       false},
  };
  return table;
}

const DriverSettings& settingsOf(OdbcDriverKind kind) {
  for (const DriverSettings& d : driverSettings())
    if (d.kind == kind) return d;
  return driverSettings().back();
}

const SettingName* nameOf(const DriverSettings& driver, const QString& key) {
  for (const SettingName& n : driver.names)
    if (sameKey(key, n.name)) return &n;
  return nullptr;
}

// The first name of `role`: the one written out.
const char* writtenName(const DriverSettings& driver, Role role) {
  for (const SettingName& n : driver.names)
    if (n.role == role) return n.name;
  return "";
}

// Where the driver manager's narrowing (each UTF-16 unit cut to its low
// byte, ending at a zero) would change `stored`, in words; "" when nowhere.
QString narrowingRefusal(const QString& stored, const QString& what) {
  qsizetype position = 0;
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const char16_t unit = stored[i].unicode();
    ++position;
    if (QChar::isHighSurrogate(unit) && i + 1 < stored.size() && stored[i + 1].isLowSurrogate()) {
      const char32_t code = QChar::surrogateToUcs4(unit, stored[i + 1].unicode());
      return QString("%1 holds \"%2\" (U+%3) at position %4, which the ODBC driver manager would read as two other "
                     "characters. It may hold characters up to U+00FF only.")
          .arg(what, stored.mid(i, 2), QString::number(code, 16).toUpper())
          .arg(position);
    }
    if (unit == 0)
      return QString("%1 holds a zero character at position %2, where the ODBC driver manager would end it.")
          .arg(what)
          .arg(position);
    if (unit <= 0xFF) continue;
    const unsigned char low = unit & 0xFF;
    const QString as = low == 0                   ? QStringLiteral("the end of the text")
                       : (low >= 0x20 && low < 0x7F) ? "\"" + QString(QChar(low)) + "\""
                                                     : QString("the byte 0x%1").arg(static_cast<uint>(low), 2, 16, QChar('0')).toUpper();
    return QString("%1 holds \"%2\" (U+%3) at position %4, which the ODBC driver manager would read as %5. It may hold "
                   "characters up to U+00FF only.")
        .arg(what, QString(QChar(unit)), QString("%1").arg(static_cast<uint>(unit), 4, 16, QChar('0')).toUpper())
        .arg(position)
        .arg(as);
  }
  return {};
}

bool isRegularFile(const QString& path) {
  struct stat st{};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// A value written as it is, or in braces with '}' doubled.
QString written(const QString& value, bool braces) {
  if (!braces) return value;
  return "{" + QString(value).replace("}", "}}") + "}";
}

QString allowedNames(const DriverSettings& driver) {
  QStringList names;
  for (const SettingName& n : driver.names) names << QString::fromLatin1(n.name);
  return names.join(", ");
}

// One section's entry of the lists, read by the driver manager's own
// library as the driver manager reads it.
QString profileEntry(const QString& section, const char* entry, const char* file) {
  if (section.isEmpty()) return {};
  // Sections are looked up by the narrowed name, as the driver manager does.
  const QByteArray name = section.toLatin1();
  char value[4096] = {};
  SQLGetPrivateProfileString(name.constData(), entry, "", value, sizeof value, file);
  return QFile::decodeName(value);
}

}  // namespace

std::vector<OdbcSetting> OdbcSettingsOf(const QString& text) {
  std::vector<OdbcSetting> settings;
  const qsizetype n = text.size();
  qsizetype i = 0;
  for (;;) {
    while (i < n && (isBlank(text[i]) || text[i] == ';')) ++i;
    if (i >= n) break;
    const qsizetype keyStart = i;
    while (i < n && text[i] != '=') ++i;
    if (i >= n) break;  // a key without '=' ends the reading
    OdbcSetting setting;
    setting.key = text.mid(keyStart, i - keyStart);
    ++i;
    if (i < n && text[i] == '{') {
      ++i;
      while (i < n && (text[i] != '}' || (i + 1 < n && text[i + 1] == '}'))) {
        if (text[i] == '}') ++i;
        setting.value += text[i];
        ++i;
      }
      if (i < n) ++i;  // the closing brace; what follows begins the next key
    } else {
      const qsizetype start = i;
      while (i < n && text[i] != ';') ++i;
      setting.value = text.mid(start, i - start);
    }
    settings.push_back(setting);
  }
  return settings;
}

OdbcDriverKind OdbcDriverKindOf(const QString& library) {
  const QString file = QFileInfo(library).fileName().toLower();
  if (file.contains("psqlodbc")) return OdbcDriverKind::PostgreSQL;
  if (file.contains("maodbc") || file.contains("mariadb") || file.contains("myodbc")) return OdbcDriverKind::MariaDB;
  if (file.contains("sqlite3odbc") || file.contains("sqliteodbc")) return OdbcDriverKind::SQLite;
  return OdbcDriverKind::Other;
}

OdbcRegistry SystemOdbcRegistry() {
  OdbcRegistry registry;
  // 64-bit entries first, as the driver manager of a 64-bit program looks.
  registry.driverLibrary = [](const QString& driver) {
    const QString library = profileEntry(driver, "Driver64", "ODBCINST.INI");
    return library.isEmpty() ? profileEntry(driver, "Driver", "ODBCINST.INI") : library;
  };
  registry.sourceDriver = [](const QString& source) { return OdbcSourceEntry(source, "Driver"); };
  return registry;
}

QString OdbcSourceEntry(const QString& source, const char* entry) { return profileEntry(source, entry, "ODBC.INI"); }

QString OdbcSourceNameRefusal(const QString& dsn) { return narrowingRefusal(dsn, "The data source name"); }

CheckedOdbcString CheckOdbcConnectionString(const QString& stored, const OdbcRegistry& registry,
                                            const QString& folder) {
  CheckedOdbcString result;
  OdbcDestination& c = result.connection;
  auto refuse = [&result](const QString& why) {
    result.refusal = why;
    return result;
  };
  if (QString why = narrowingRefusal(stored, "The connection string"); !why.isEmpty()) return refuse(why);
  const std::vector<OdbcSetting> settings = OdbcSettingsOf(QString(stored).remove('"'));

  // A key the driver manager reads with a blank at its end is not the key
  // it looks like to it, and may be to the driver.
  for (const OdbcSetting& s : settings)
    if (!s.key.isEmpty() && isBlank(s.key.back()))
      return refuse("The connection string's setting " + quoted(s.key) + " has blanks around its name.");

  // The data source or driver decides which settings may follow.
  const OdbcSetting* dsn = nullptr;
  const OdbcSetting* driver = nullptr;
  for (const OdbcSetting& s : settings) {
    for (auto [name, found] : {std::pair{"DSN", &dsn}, std::pair{"DRIVER", &driver}}) {
      if (!sameKey(s.key, name)) continue;
      if (*found) return refuse(QString("The connection string gives the setting \"%1\" twice.").arg(name));
      *found = &s;
    }
  }
  if (dsn && driver)
    return refuse("The connection string names both a data source (DSN) and a driver (DRIVER). Name one of them.");
  if (!dsn && !driver)
    return refuse("The connection string names neither a data source (DSN) nor a driver (DRIVER).");
  QString library;
  if (driver) {
    library = driver->value.isEmpty() ? QString() : registry.driverLibrary(driver->value);
    if (library.isEmpty())
      return refuse("The connection string names the driver " + quoted(driver->value) +
                    ", which is not a driver registered with the ODBC driver manager. Use a registered driver's name.");
    c.driver = driver->value;
  } else {
    const QString entry = dsn->value.isEmpty() ? QString() : registry.sourceDriver(dsn->value);
    if (entry.isEmpty())
      return refuse("The connection string names the data source " + quoted(dsn->value) +
                    ", which is not set up on this computer.");
    // A data source names its driver by its registered name or its file.
    library = entry.startsWith('/') ? entry : registry.driverLibrary(entry);
    c.dsn = dsn->value;
    c.driver = entry;
  }
  c.kind = OdbcDriverKindOf(library);
  const DriverSettings& allowed = settingsOf(c.kind);

  std::vector<std::pair<Role, QString>> values;
  for (const OdbcSetting& s : settings) {
    const SettingName* name = nameOf(allowed, s.key);
    if (!name)
      return refuse(QString("The connection string's setting %1 cannot be used with the %2 driver: a project's "
                            "connection string may give %3 only. Other settings belong in a data source set up on "
                            "this computer.")
                        .arg(quoted(s.key), allowed.title, allowedNames(allowed)));
    for (const auto& [role, value] : values)
      if (role == name->role)
        return refuse("The connection string gives the setting " + quoted(writtenName(allowed, role)) +
                      " twice (once as " + quoted(s.key) + ").");
    if (!s.value.isEmpty() && (isBlank(s.value.front()) || isBlank(s.value.back())))
      return refuse("The value of the connection string's setting " + quoted(s.key) + " has blanks at its ends.");
    const bool braced = name->role == Role::Password && allowed.passwordInBraces;
    if (!braced && (s.value.contains(';') || s.value.contains('{') || s.value.contains('}')))
      return refuse("The value of the connection string's setting " + quoted(s.key) +
                    " holds ';', '{' or '}', which the driver cannot be given unchanged.");
    if (dsn && (name->role == Role::Server || name->role == Role::Socket || name->role == Role::Port))
      return refuse("The connection string gives " + quoted(s.key) + " beside the data source " + quoted(dsn->value) +
                    ": the data source's own server is used, so that a password stored with it never goes to "
                    "another.");
    values.emplace_back(name->role, s.value);
  }

  auto valueOf = [&values](Role role) -> const QString* {
    for (const auto& [r, v] : values)
      if (r == role) return &v;
    return nullptr;
  };
  if (c.kind == OdbcDriverKind::SQLite) {
    // The driver takes the whole text for a file name when it names none,
    // and creates a file that is not there: it must name one that is.
    const QString* database = valueOf(Role::Database);
    if (!database && !dsn) return refuse("The connection string names no database file for the SQLite driver.");
    if (database) {
      // A relative name is one in the project's folder, wherever the
      // program was started; without a folder to find it in, none.
      if (QDir::isRelativePath(*database) && folder.isEmpty())
        return refuse("The connection string names the database file " + quoted(*database) +
                      " by a relative name, and there is no project folder to find it in.");
      const QString named = QDir::isRelativePath(*database) ? QDir(folder).filePath(*database) : *database;
      if (!isRegularFile(named))
        return refuse("The connection string names the database file " + quoted(*database) +
                      ", which does not exist. Only an existing database file can be opened.");
      const QString path = QFileInfo(named).canonicalFilePath();
      if (path.contains(';') || path.contains('{') || path.contains('}'))
        return refuse("The database file's path " + quoted(path) +
                      " holds ';', '{' or '}', which the SQLite driver cannot be given.");
      for (auto& [role, value] : values)
        if (role == Role::Database) value = path;
    }
  }

  for (const Role role : {Role::Dsn, Role::Driver, Role::Server, Role::Socket, Role::Port, Role::Database,
                          Role::SslMode, Role::User, Role::Password}) {
    const QString* value = valueOf(role);
    if (!value) continue;
    // An empty user or password gives none: a data source's own is used,
    // which an empty value would replace.
    if ((role == Role::User || role == Role::Password) && value->isEmpty()) continue;
    const bool braces = role == Role::Password && allowed.passwordInBraces;
    c.canonical += QString::fromLatin1(writtenName(allowed, role)) + "=" + written(*value, braces) + ";";
    switch (role) {
      case Role::Server:
      case Role::Socket: c.server = *value; break;
      case Role::Port: c.port = *value; break;
      case Role::Database: c.database = *value; break;
      case Role::User: c.user = *value; break;
      case Role::Password:
        c.hasPassword = true;
        c.password = *value;
        break;
      default: break;
    }
  }
  // Never a new file, whatever a data source says.
  if (c.kind == OdbcDriverKind::SQLite) c.canonical += "NoCreat=1;";
  // A server the string names gets no credential but the password the
  // string gives. MariaDB's client library takes MYSQL_PWD when the driver
  // hands it none, but not beside an empty one; it loads no authentication
  // plug-in from a folder that cannot exist, so it logs in with the
  // password alone (its native and old password methods are built in).
  // PostgreSQL's reads a password file (~/.pgpass, PGPASSFILE) when it has
  // none, and presents the account's client certificate and key
  // (~/.postgresql/postgresql.crt, PGSSLCERT) to a server that asks: the
  // driver hands it `pqopt`'s settings, and files below /dev/null cannot
  // exist, so none is read, silently. Nor does it offer Kerberos
  // encryption (the thread that connects uses no Kerberos ticket at all).
  // A data source keeps its own: its server is the one set up here, and a
  // project cannot name another beside it.
  if (!dsn) {
    if (c.kind == OdbcDriverKind::MariaDB && !c.hasPassword) c.canonical += "PWD={};";
    if (c.kind == OdbcDriverKind::MariaDB) c.canonical += "PLUGIN_DIR=/dev/null/none;";
    if (c.kind == OdbcDriverKind::PostgreSQL)
      c.canonical += "pqopt={passfile=/dev/null/none sslcert=/dev/null/none sslkey=/dev/null/none gssencmode=disable};";
  }
  return result;
}

}  // namespace lorvane
