#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lorvane {

// A connection string comes from a project file as often as from the user,
// and more than one reader reads it: the ODBC driver manager (unixODBC),
// which finds the driver from it, and the driver, which reads the rest. So
// the stored text never reaches them. It is read here as the driver
// manager reads it, checked setting by setting against the few settings a
// label's data needs, and written again in one plain form that every reader
// reads alike; only that text is handed on.

// One setting as the driver manager reads it.
struct OdbcSetting {
  QString key;    // as written; the driver manager compares it without regard to case
  QString value;  // braces taken off, "}}" made "}"
};

// The settings of `text` in the order written, as unixODBC 2.3.11 reads
// them (on its copy narrowed to one byte a character, which
// CheckOdbcConnectionString refuses to let change a character): blanks and
// ';' before a key are skipped; a key runs to the next '=' (';' included);
// a value that starts with '{' runs to the next '}' not doubled, and what
// follows that brace starts the next key; any other value runs to the next
// ';'. Text after the last '=' that has none of its own is no setting.
std::vector<OdbcSetting> OdbcSettingsOf(const QString& text);

// The drivers whose settings and statements the program knows.
enum class OdbcDriverKind { PostgreSQL, MariaDB, SQLite, Other };
// The kind of the driver in the library `library` (its file).
OdbcDriverKind OdbcDriverKindOf(const QString& library);

// What the driver manager's lists say.
struct OdbcRegistry {
  // The library a registered driver name stands for, "" when the name is
  // not registered.
  std::function<QString(const QString& driver)> driverLibrary;
  // The "Driver" entry of a data source (a driver's name or a library),
  // "" when there is no such data source.
  std::function<QString(const QString& source)> sourceDriver;
};
// The lists the driver manager itself reads, read by its own library:
// odbcinst.ini in $ODBCSYSINI (or /etc) and the account's home, odbc.ini
// in $ODBCINI (or the account's home) and $ODBCSYSINI.
OdbcRegistry SystemOdbcRegistry();
// One entry of a data source set up on this computer ("Servername",
// "Port" ...), as the driver manager's lists give it; "" when there is none.
QString OdbcSourceEntry(const QString& source, const char* entry);

// Where a checked connection string leads, and the text that goes to the
// driver manager.
struct OdbcDestination {
  QString dsn;      // the data source named, or ""
  QString driver;   // the driver named, or the data source's
  OdbcDriverKind kind = OdbcDriverKind::Other;
  QString server;   // host, socket or socket folder, as given
  QString port;
  QString database;
  QString user;      // "" when none is given
  bool hasPassword = false;  // a password that is not empty is given
  QString password;  // kept only to mask it in the driver's messages
  // The settings again, one plain form: "KEY=value;" in a fixed order, a
  // password in braces where the driver takes them, an empty user or
  // password left out. A server named without a data source also gets what
  // keeps its driver from any credential but that password (MariaDB: an
  // empty password where none is given, no authentication plug-ins;
  // PostgreSQL: no password file, client certificate or key, no Kerberos
  // encryption).
  QString canonical;
};

struct CheckedOdbcString {
  OdbcDestination connection;
  QString refusal;  // why the string cannot be used; empty when it can
  bool ok() const { return refusal.isEmpty(); }
};

// Reads `stored` (a connection string as the project stores it: its double
// quotes are taken out first, as the import always has) and checks it:
//  - a character the driver manager's narrowing would turn into another
//    (anything above U+00FF) or a zero character is refused with its
//    position in `stored`;
//  - it names a data source or a driver registered with the driver manager
//    (not both), and a data source that is set up;
//  - each setting is one the driver's kind allows, given once (under any of
//    its names), with no blanks around its name or value; a value holding
//    ';', '{' or '}' only where the driver takes it in braces;
//  - beside a data source no server or port, which would send its stored
//    password elsewhere;
//  - SQLite: an existing database file, never one to create; a relative
//    name is one in `folder` (the project's), and refused without one.
CheckedOdbcString CheckOdbcConnectionString(const QString& stored,
                                            const OdbcRegistry& registry = SystemOdbcRegistry(),
                                            const QString& folder = {});

// Why a data source name given on its own (its user name and password go
// as values of their own) cannot be used, or "": a character the driver
// manager's narrowing would turn into another.
QString OdbcSourceNameRefusal(const QString& dsn);

}  // namespace lorvane
