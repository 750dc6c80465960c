#include "datasource/engine/SourceConsent.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "datasource/odbc/OdbcConnectionString.h"
#include "datasource/odbc/OdbcSource.h"
#include "datasource/odbc/OdbcStatement.h"
#include "datasource/engine/StatementText.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Kerberos.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "datasource/engine/SourceKinds.h"
#include "platform/UserWindows.h"
#include "datasource/engine/SourceRecords.h"
#include "store/ProjectFileNames.h"

namespace lorvane {

namespace {

const char* const kAllowedSection = "Allowed";

QString settingKey(const QString& allowing) {
  return QString::fromLatin1(QCryptographicHash::hash(allowing.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool remembered(const QString& allowing) {
  return !allowing.isEmpty() && !readSetting(kAllowedSection, settingKey(allowing)).isEmpty();
}

void remember(const QString& allowing) {
  if (allowing.isEmpty()) return;
  // The value only says when; what was allowed is not kept in words.
  writeSetting(kAllowedSection, settingKey(allowing), QDateTime::currentDateTime().toString(Qt::ISODate));
}

// `path` lies below `folder`; both are full paths without links.
bool liesIn(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  return path.startsWith(folder.endsWith('/') ? folder : folder + "/");
}

// What the window calls the kind's file: its word in the kind's row.
QString fileKind(ConnectionKind kind) {
  const SourceKindRow* row = sourceKind(kind);
  return row ? QString::fromUtf8(row->fileWord) : QString();
}

QString fileAllowing(const QString& canonicalPath) { return "file\n" + canonicalPath; }

// Why a file the project names is asked about: nothing when it is one of
// the project's own, in its folder or below, as the project brought it or
// the user put it there. A hidden file or folder there is not (the
// project's folder may hold a user's settings and keys), and nothing is
// when the project lies in the home folder or above it, where every
// private file is below. `path` and the folder are compared without links.
QString whyAsked(const QString& path, const QString& projectFolder) {
  const QString folder = QFileInfo(projectFolder).canonicalFilePath();
  if (!liesIn(path, folder)) return QStringLiteral("It lies outside the project's folder.");
  const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
  if (!home.isEmpty() && (home == folder || liesIn(home, folder)))
    return QStringLiteral("The project lies in your home folder, which holds all your files.");
  const QStringList below = path.mid(folder.size() + (folder.endsWith('/') ? 0 : 1)).split('/');
  if (std::any_of(below.begin(), below.end(), [](const QString& part) { return part.startsWith('.'); }))
    return QStringLiteral("It is hidden, or lies in a hidden folder.");
  return QString();
}

SourceReach fileReach(const DBConnectionRow& row, const QString& projectFile) {
  SourceReach reach;
  // A relative name is one in the project's folder.
  const QString named = fullPathInProject(row.DataSource, projectFile);
  // A file that is not there is not read: its import says so.
  const QString path = QFileInfo(named).canonicalFilePath();
  if (path.isEmpty()) return reach;
  const QString why = whyAsked(path, projectFolderOf(projectFile));
  if (why.isEmpty()) return reach;
  reach.asks = true;
  reach.allowing = fileAllowing(path);
  reach.request.kind = ConsentRequest::Kind::File;
  reach.request.details = {{"File", path}, {"Kind", fileKind(row.ConnectionType)}};
  if (named != path) reach.request.details.emplace_back("Named in the project as", row.DataSource);
  reach.request.details.emplace_back("Asked because", why);
  return reach;
}

// Why the window asking about a connection to the SQLite database at
// `path` (its full path without links) names the file as a text file's
// window would: it is hidden or lies in a hidden folder anywhere on its
// path (a browser's history, a program's settings), or it lies right in
// the home folder, which holds all the user's files (outside the project's
// folder, or the project lies there too). "" for any other file.
QString whySqliteFileAsked(const QString& path, const QString& projectFolder) {
  const QStringList parts = path.split('/', Qt::SkipEmptyParts);
  if (std::any_of(parts.begin(), parts.end(), [](const QString& part) { return part.startsWith('.'); }))
    return QStringLiteral("It is hidden, or lies in a hidden folder.");
  const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
  if (home.isEmpty() || QFileInfo(path).absolutePath() != home) return {};
  return whyAsked(path, projectFolder);
}

// An ODBC target as it is allowed and shown; throws when its connection
// string is refused.
struct OdbcConsent {
  QString connection;  // what identifies the connection in an answer
  // For an SQLite database, what it holds that can run when it is read.
  QString contents;
  OdbcDriverKind kind = OdbcDriverKind::Other;
  std::vector<std::pair<QString, QString>> details;
};

QString masked(bool given) { return given ? QStringLiteral("••••••••") : QStringLiteral("(none)"); }

// The first of `entries` a data source set up on this computer gives.
QString firstSourceEntry(const QString& dsn, std::initializer_list<const char*> entries) {
  for (const char* entry : entries)
    if (const QString value = OdbcSourceEntry(dsn, entry); !value.isEmpty()) return value;
  return {};
}

// The user a data source keeps and whether it keeps a password, under the
// names its kind of driver reads them by. SQLite's driver has no login.
struct StoredLogin {
  QString user;
  bool hasPassword = false;
};
StoredLogin storedLogin(const QString& dsn, OdbcDriverKind kind) {
  switch (kind) {
    case OdbcDriverKind::PostgreSQL:
      return {OdbcSourceEntry(dsn, "Username"), !OdbcSourceEntry(dsn, "Password").isEmpty()};
    case OdbcDriverKind::MariaDB:
      return {firstSourceEntry(dsn, {"UID", "USER"}), !firstSourceEntry(dsn, {"PWD", "PASSWORD"}).isEmpty()};
    case OdbcDriverKind::SQLite: return {};
    case OdbcDriverKind::Other:
      return {firstSourceEntry(dsn, {"UID", "Username", "User"}),
              !firstSourceEntry(dsn, {"PWD", "Password"}).isEmpty()};
  }
  return {};
}

// What a data source set up on this computer says of its server.
void addSourceDetails(const QString& dsn, std::vector<std::pair<QString, QString>>& details, const QString& server,
                      const QString& port, const QString& database) {
  details.emplace_back("Data source (DSN)", dsn);
  const QString driver = OdbcSourceEntry(dsn, "Driver");
  if (!driver.isEmpty()) details.emplace_back("Driver", driver);
  const QString host = firstSourceEntry(dsn, {"Servername", "Server", "Socket", "Host"});
  details.emplace_back("Host", server.isEmpty() ? host : server);
  details.emplace_back("Port", port.isEmpty() ? firstSourceEntry(dsn, {"Port"}) : port);
  details.emplace_back("Database", database.isEmpty() ? firstSourceEntry(dsn, {"Database", "DB"}) : database);
}

// Who a data source logs in as: the project's user and password where it
// gives them, else what the data source keeps; for PostgreSQL, else a line
// of the account's password file for the data source's own server (a
// server named without a data source never reads that file).
void addSourceLogin(const QString& dsn, OdbcDriverKind kind, std::vector<std::pair<QString, QString>>& details,
                    const QString& user, bool hasPassword) {
  const StoredLogin stored = storedLogin(dsn, kind);
  details.emplace_back("User", user.isEmpty() ? stored.user : user);
  details.emplace_back("Password", hasPassword         ? masked(true)
                                   : stored.hasPassword ? QStringLiteral("stored with the data source")
                                   : kind == OdbcDriverKind::PostgreSQL
                                       ? QStringLiteral("(none, or a line in ~/.pgpass for this server)")
                                       : masked(false));
}

// The value of `key` in libpq's connection settings `settings`
// ("sslcert=/a/b.crt passfile='x y'"), the last one given; "" for none.
QString libpqSetting(const QString& settings, const char* key) {
  QString found;
  const qsizetype n = settings.size();
  qsizetype i = 0;
  const auto skipBlanks = [&] {
    while (i < n && settings[i].isSpace()) ++i;
  };
  while (i < n) {
    skipBlanks();
    const qsizetype start = i;
    while (i < n && settings[i] != '=' && !settings[i].isSpace()) ++i;
    const QString name = settings.mid(start, i - start);
    skipBlanks();
    if (i >= n || settings[i] != '=') break;
    ++i;
    skipBlanks();
    const bool quoted = i < n && settings[i] == '\'';
    if (quoted) ++i;
    QString value;
    while (i < n && (quoted ? settings[i] != '\'' : !settings[i].isSpace())) {
      if (settings[i] == '\\' && i + 1 < n) ++i;
      value += settings[i++];
    }
    if (quoted) ++i;
    if (name == QLatin1String(key)) found = value;
  }
  return found;
}

// What else a data source set up on this computer logs in with, beside
// its user and password: a client certificate, which goes to its server
// when the server asks for one (PostgreSQL's from the data source's
// libpq settings, PGSSLCERT or ~/.postgresql/postgresql.crt; MariaDB's
// from its SSLCERT), and the account's Kerberos tickets, which either
// server may ask for. A server a project names gets neither.
void addSourceCredentials(const QString& dsn, OdbcDriverKind kind, std::vector<std::pair<QString, QString>>& details) {
  if (kind != OdbcDriverKind::PostgreSQL && kind != OdbcDriverKind::MariaDB) return;
  QString certificate;
  if (kind == OdbcDriverKind::PostgreSQL) {
    certificate = libpqSetting(OdbcSourceEntry(dsn, "pqopt"), "sslcert");
    if (certificate.isEmpty()) certificate = qEnvironmentVariable("PGSSLCERT");
    if (certificate.isEmpty()) certificate = QDir::homePath() + "/.postgresql/postgresql.crt";
  } else {
    certificate = OdbcSourceEntry(dsn, "SSLCERT");
  }
  if (!certificate.isEmpty() && QFileInfo(certificate).isFile())
    details.emplace_back("Client certificate", certificate);
  if (const QString holder = KerberosTicketHolder(); !holder.isEmpty()) details.emplace_back("Kerberos ticket", holder);
}

// What an SQLite database holds that can run when it is read (its views
// and triggers, its tables' generated columns and checks), as a hash of
// every entry of its schema, read by our own engine, read only. Its rows
// are not part of it. "" for no file, and one fixed text for a file that
// cannot be read.
QString sqliteSchemaOf(const QString& path) {
  if (path.isEmpty()) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  try {
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    const Recordset schema = db.query(R"(SELECT "type", "name", "sql" FROM "sqlite_master" ORDER BY 1, 2, 3)");
    for (int r = 0; r < schema.recordCount(); ++r)
      for (int c = 0; c < schema.columnCount(); ++c) {
        const QVariant value = schema.at(r, c);
        // Each value with its length, so that no two schemas read alike.
        const QByteArray text = value.isNull() ? QByteArray() : value.toString().toUtf8();
        hash.addData(value.isNull() ? QByteArray("-;") : QByteArray::number(text.size()) + ":" + text);
      }
  } catch (const AppError&) {
    return QStringLiteral("unreadable");
  }
  return QString::fromLatin1(hash.result().toHex());
}

OdbcConsent odbcConsentOf(const OdbcTarget& target) {
  OdbcConsent consent;
  if (target.usesConnectionString()) {
    const CheckedOdbcString checked =
        CheckOdbcConnectionString(target.connectionString, SystemOdbcRegistry(), target.folder);
    if (!checked.ok()) throw AppError(kSourceError, MaskSecrets(checked.refusal));
    const OdbcDestination& c = checked.connection;
    // The text the driver manager is given, password and all.
    consent.connection = "odbc\n" + c.canonical;
    consent.kind = c.kind;
    if (!c.dsn.isEmpty()) {
      addSourceDetails(c.dsn, consent.details, c.server, c.port, c.database);
      addSourceLogin(c.dsn, c.kind, consent.details, c.user, c.hasPassword);
      addSourceCredentials(c.dsn, c.kind, consent.details);
    } else {
      consent.details = {{"Driver", c.driver},     {"Host", c.server}, {"Port", c.port},
                         {"Database", c.database}, {"User", c.user},   {"Password", masked(c.hasPassword)}};
    }
    if (c.kind == OdbcDriverKind::SQLite) {
      consent.contents = sqliteSchemaOf(!c.database.isEmpty() ? c.database
                                        : !c.dsn.isEmpty()    ? OdbcSourceEntry(c.dsn, "Database")
                                                              : QString());
      if (!c.database.isEmpty()) {
        if (const QString why = whySqliteFileAsked(c.database, target.folder); !why.isEmpty())
          consent.details.emplace_back("Asked because", why);
      }
    }
  } else {
    if (const QString why = OdbcSourceNameRefusal(target.dsn); !why.isEmpty()) throw AppError(kSourceError, why);
    consent.connection = "dsn\n" + target.dsn + "\n" + target.user + "\n" + target.password;
    const QString driver = OdbcSourceEntry(target.dsn, "Driver");
    consent.kind = OdbcDriverKindOf(driver.startsWith('/') ? driver : SystemOdbcRegistry().driverLibrary(driver));
    addSourceDetails(target.dsn, consent.details, {}, {}, {});
    addSourceLogin(target.dsn, consent.kind, consent.details, target.user, !target.password.isEmpty());
    addSourceCredentials(target.dsn, consent.kind, consent.details);
    if (consent.kind == OdbcDriverKind::SQLite)
      consent.contents = sqliteSchemaOf(OdbcSourceEntry(target.dsn, "Database"));
  }
  return consent;
}

SqlDialect dialectOf(OdbcDriverKind kind) {
  switch (kind) {
    case OdbcDriverKind::PostgreSQL: return SqlDialect::PostgreSQL;
    case OdbcDriverKind::MariaDB: return SqlDialect::MariaDB;
    case OdbcDriverKind::SQLite: return SqlDialect::SQLite;
    case OdbcDriverKind::Other: return SqlDialect::Other;
  }
  return SqlDialect::Other;
}

QString listingAllowing(const OdbcConsent& consent) { return consent.connection + "\n\nlist"; }

QString readingOf(const OdbcConsent& consent, const DBConnectionRow& row) {
  return consent.connection + "\n\n" +
         (row.TableSourceType == TableSourceKind::Table ? "table\n" : "sql\n") + row.TableSource;
}

// An answer about a statement or table holds what an SQLite database
// holds that can run: a file whose views changed is asked about again.
QString statementAllowing(const OdbcConsent& consent, const DBConnectionRow& row) {
  return readingOf(consent, row) + (consent.contents.isEmpty() ? QString() : "\n\nschema\n" + consent.contents);
}

// Kept beside the answer: the user typed the statement (or picked the
// table) on this computer, whatever the file holds.
QString typedAllowing(const OdbcConsent& consent, const DBConnectionRow& row) {
  return "typed\n" + readingOf(consent, row);
}

SourceReach odbcReach(const DBConnectionRow& row, const QString& projectFile) {
  SourceReach reach;
  OdbcTarget target = odbcTargetOf(row, projectFile);
  // Nothing to connect to, or nothing to read: the import says so.
  if (target.isEmpty() || row.TableSource.trimmed().isEmpty()) return reach;
  const OdbcConsent consent = odbcConsentOf(target);
  reach.typed = remembered(typedAllowing(consent, row));
  // A statement its driver's engine would refuse to run, or one from the
  // project that is no query, is not asked about (the connection checks
  // it again against the server it reaches).
  if (row.TableSourceType != TableSourceKind::Table) {
    const SqlDialect dialect = dialectOf(consent.kind);
    // A project's statement is shown whole in the window, or not at all.
    QString why = reach.typed ? QString() : HiddenTextRefusal(row.TableSource);
    if (why.isEmpty())
      why = reach.typed ? StatementRefusal(row.TableSource, dialect)
                        : ProjectStatementRefusal(row.TableSource, dialect);
    if (!why.isEmpty()) throw AppError(kSourceError, why);
  }
  // What an SQLite database holds, and what the project's statement calls
  // on it, is checked by our own engine before anything is asked.
  target.statementTyped = reach.typed;
  if (const QString why = OdbcSqliteRefusal(target, row.TableSource,
                                            row.TableSourceType == TableSourceKind::Table ? OdbcReading::Table
                                                                                          : OdbcReading::Statement);
      !why.isEmpty())
    throw AppError(kSourceError, why);
  reach.asks = true;
  reach.allowing = statementAllowing(consent, row);
  reach.connectionOnly = listingAllowing(consent);
  reach.request.details = consent.details;
  if (row.TableSourceType == TableSourceKind::Table) {
    reach.request.kind = ConsentRequest::Kind::Table;
    reach.request.details.emplace_back("Table", row.TableSource);
  } else {
    reach.request.kind = ConsentRequest::Kind::Statement;
    reach.request.statement = row.TableSource;
    reach.request.statementStart = FirstRunningWord(row.TableSource, dialectOf(consent.kind));
  }
  return reach;
}

}  // namespace

SourceReach sourceReachOf(const DBConnectionRow& row, const QString& projectFile) {
  switch (row.ConnectionType) {
    case ConnectionKind::TextFile:
    case ConnectionKind::Workbook:
    case ConnectionKind::Access: return fileReach(row, projectFile);
    case ConnectionKind::Odbc: return odbcReach(row, projectFile);
  }
  return {};
}

SourceReach tableListReachOf(const OdbcTarget& target) {
  SourceReach reach;
  if (target.isEmpty()) return reach;
  const OdbcConsent consent = odbcConsentOf(target);
  if (const QString why = OdbcSqliteRefusal(target, {}, OdbcReading::TableList); !why.isEmpty())
    throw AppError(kSourceError, why);
  reach.asks = true;
  reach.allowing = listingAllowing(consent);
  reach.request.kind = ConsentRequest::Kind::TableList;
  reach.request.details = consent.details;
  return reach;
}

bool mayReach(const SourceReach& reach) {
  if (!reach.asks || remembered(reach.allowing)) return true;
  UserWindows* windows = userWindows();
  if (!windows || !windows->allow(reach.request)) {
    qCInfo(logDataSource).noquote() << "a data source the project names was not allowed, and not read";
    return false;
  }
  remember(reach.allowing);
  // Allowing a statement on a connection allows listing its tables.
  remember(reach.connectionOnly);
  return true;
}

QString openProjectFile(const Database& db) {
  const UserWindows* windows = userWindows();
  const QString file = windows ? windows->projectFile() : QString();
  return file.isEmpty() ? db.path() : file;
}

void rememberChosenFile(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (!canonical.isEmpty()) remember(fileAllowing(canonical));
}

void rememberUsersChoice(const DBConnectionRow& row, bool connectionIsUsers, bool statementIsUsers,
                         const QString& projectFile) {
  if (row.ConnectionType != ConnectionKind::Odbc) {
    if (connectionIsUsers) rememberChosenFile(row.DataSource);
    return;
  }
  const OdbcTarget target = odbcTargetOf(row, projectFile);
  if (target.isEmpty()) return;
  OdbcConsent consent;
  try {
    consent = odbcConsentOf(target);
  } catch (const AppError&) {
    return;  // refused: the import says why
  }
  if (connectionIsUsers) remember(listingAllowing(consent));
  if (statementIsUsers && !row.TableSource.trimmed().isEmpty() &&
      (connectionIsUsers || remembered(listingAllowing(consent)))) {
    remember(statementAllowing(consent, row));
    remember(typedAllowing(consent, row));
  }
}

}  // namespace lorvane
