// Connection strings read as the ODBC driver manager reads them, and the
// one plain form they are handed on in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ImportFixture.h"
#include "SourceFiles.h"
#include "datasource/odbc/OdbcConnectionString.h"

namespace lorvane {
namespace {

// Each setting as "key|value", joined by "][".
QString read(const QString& text) {
  QStringList settings;
  for (const OdbcSetting& s : OdbcSettingsOf(text)) settings << s.key + "|" + s.value;
  return settings.join("][");
}

TEST(OdbcConnectionString, SettingsAreReadAsTheDriverManagerReadsThem) {
  const std::pair<QString, QString> cases[] = {
      {"DSN=a;UID=b", "DSN|a][UID|b"},
      // Blanks and ';' before a key are skipped; blanks after it and
      // around a value are kept.
      {" ;;\tDSN = a ;", "DSN | a "},
      // A braced value runs to a single '}', "}}" standing for one.
      {"PWD={a;b}}c};UID=x", "PWD|a;b}c][UID|x"},
      {"PWD={never closed;UID=x", "PWD|never closed;UID=x"},
      // What follows a closing brace is read as the next key.
      {"DRIVER={x}DRIVER=y", "DRIVER|x][DRIVER|y"},
      {"Database={x}junk;LoadExt=y", "Database|x][junk;LoadExt|y"},
      // A key runs to the next '=', ';' and all.
      {"Description;DRIVER=y", "Description;DRIVER|y"},
      // A brace after a blank is part of a plain value.
      {"A= {x};B=={y}", "A| {x}][B|={y}"},
      // Text without '=' at the end is no setting.
      {"A=1;tail", "A|1"},
      {"", ""},
  };
  for (const auto& [text, settings] : cases) EXPECT_EQ(read(text), settings) << text.toStdString();
}

// Registered drivers of each kind and two data sources; nothing is loaded.
OdbcRegistry fakeRegistry() {
  OdbcRegistry registry;
  registry.driverLibrary = [](const QString& driver) -> QString {
    if (driver == "PostgreSQL") return "/usr/lib/odbc/psqlodbcw.so";
    if (driver == "MariaDB") return "/usr/lib/odbc/libmaodbc.so";
    if (driver == "SQLite3") return "/usr/lib/odbc/libsqlite3odbc.so";
    if (driver == "Other") return "/usr/lib/odbc/libother.so";
    return {};
  };
  registry.sourceDriver = [](const QString& source) -> QString {
    if (source == "Shop") return "PostgreSQL";
    if (source == "Direct") return "/usr/lib/odbc/libmaodbc.so";
    return {};
  };
  return registry;
}

// Every reader reads the plain form alike: keys by their first name, in a
// fixed order, a password in braces where the driver takes them (an
// unbraced one would have its '+' made a blank), a SQLite file by its full
// path and never created. An empty user or password is left out (a data
// source's own counts); a server named without a data source gets no
// password from elsewhere: MariaDB's an empty one, PostgreSQL's no
// password file.
TEST(OdbcConnectionString, IsHandedOnInOnePlainForm) {
  QTemporaryDir dir;
  const QString file = dir.filePath("parts.db");
  test::WriteBytes(file, "");
  const std::pair<QString, QString> cases[] = {
      {"DRIVER={SQLite3};Database=" + dir.path() + "/./parts.db;", "DRIVER=SQLite3;Database=" + file + ";NoCreat=1;"},
      {"Pwd={p;w}}d};uid=me;DSN=Shop", "DSN=Shop;UID=me;PWD={p;w}}d};"},
      {"Driver=PostgreSQL;Server=db.example;Port=5432;Database=Björn;Username=u;Password=p+q;SSLmode=require",
       "DRIVER=PostgreSQL;Servername=db.example;Port=5432;Database=Björn;SSLmode=require;UID=u;PWD={p+q};"
       "pqopt={passfile=/dev/null/none sslcert=/dev/null/none sslkey=/dev/null/none gssencmode=disable};"},
      {"Driver=PostgreSQL;Database=labels;UID=;PWD=",
       "DRIVER=PostgreSQL;Database=labels;"
       "pqopt={passfile=/dev/null/none sslcert=/dev/null/none sslkey=/dev/null/none gssencmode=disable};"},
      {"driver=MariaDB;db=labels;user=u;socket=/run/mysqld/mysqld.sock;pwd=",
       "DRIVER=MariaDB;SOCKET=/run/mysqld/mysqld.sock;DATABASE=labels;UID=u;PWD={};PLUGIN_DIR=/dev/null/none;"},
      {"Driver=MariaDB;Server=h;UID=u", "DRIVER=MariaDB;SERVER=h;UID=u;PWD={};PLUGIN_DIR=/dev/null/none;"},
      {"Driver=MariaDB;Server=h;UID=u;PWD=p", "DRIVER=MariaDB;SERVER=h;UID=u;PWD={p};PLUGIN_DIR=/dev/null/none;"},
      {"DSN=Direct;UID=u", "DSN=Direct;UID=u;"},
      {"DSN=Shop;UID=;PWD=", "DSN=Shop;"},
      {"\"Driver=Other\";SERVER=h;DATABASE=d", "DRIVER=Other;SERVER=h;DATABASE=d;"},
  };
  for (const auto& [stored, canonical] : cases) {
    SCOPED_TRACE(stored.toStdString());
    const CheckedOdbcString checked = CheckOdbcConnectionString(stored, fakeRegistry());
    EXPECT_EQ(checked.refusal, "");
    EXPECT_EQ(checked.connection.canonical, canonical);
  }
  const OdbcDestination shop = CheckOdbcConnectionString("DSN=Shop;UID=me;PWD=x", fakeRegistry()).connection;
  EXPECT_EQ(shop.kind, OdbcDriverKind::PostgreSQL);
  EXPECT_EQ(shop.dsn, "Shop");
  EXPECT_EQ(shop.driver, "PostgreSQL");
  EXPECT_EQ(shop.user, "me");
  EXPECT_TRUE(shop.hasPassword);
  const OdbcDestination direct =
      CheckOdbcConnectionString("Driver=MariaDB;Server=h;Port=3307;Database=d", fakeRegistry()).connection;
  EXPECT_EQ(direct.kind, OdbcDriverKind::MariaDB);
  EXPECT_EQ(direct.server + ":" + direct.port + "/" + direct.database, "h:3307/d");
  EXPECT_FALSE(direct.hasPassword);
}

// A relative SQLite file is the one in the project's folder, wherever the
// program was started; with no folder to look in, none is.
TEST(OdbcConnectionString, ARelativeSqliteFileIsTheOneInTheProjectsFolder) {
  QTemporaryDir project, started;
  test::WriteBytes(project.filePath("parts.db"), "");
  test::WriteBytes(started.filePath("parts.db"), "");
  const QString before = QDir::currentPath();
  QDir::setCurrent(started.path());
  const CheckedOdbcString beside =
      CheckOdbcConnectionString("DRIVER=SQLite3;Database=parts.db", fakeRegistry(), project.path());
  const CheckedOdbcString missing =
      CheckOdbcConnectionString("DRIVER=SQLite3;Database=other.db", fakeRegistry(), project.path());
  const CheckedOdbcString noFolder = CheckOdbcConnectionString("DRIVER=SQLite3;Database=parts.db", fakeRegistry());
  QDir::setCurrent(before);
  EXPECT_EQ(beside.refusal, "");
  EXPECT_EQ(beside.connection.database, QFileInfo(project.filePath("parts.db")).canonicalFilePath());
  EXPECT_EQ(beside.connection.canonical, "DRIVER=SQLite3;Database=" + beside.connection.database + ";NoCreat=1;");
  EXPECT_TRUE(missing.refusal.contains("\"other.db\", which does not exist")) << missing.refusal.toStdString();
  EXPECT_EQ(noFolder.refusal, "The connection string names the database file \"parts.db\" by a relative name, and "
                              "there is no project folder to find it in.");
}

// A data source name goes to the driver manager by itself; its characters
// must reach it unchanged all the same.
TEST(OdbcConnectionString, ADataSourceNameIsNotNarrowed) {
  EXPECT_EQ(OdbcSourceNameRefusal(QString::fromUtf8("Läger 2")), "");
  EXPECT_EQ(OdbcSourceNameRefusal(QString::fromUtf8("Shop\u013BDRIVER")),
            QString::fromUtf8("The data source name holds \"\u013B\" (U+013B) at position 5, which the ODBC driver "
                              "manager would read as \";\". It may hold characters up to U+00FF only."));
}

}  // namespace
}  // namespace lorvane
