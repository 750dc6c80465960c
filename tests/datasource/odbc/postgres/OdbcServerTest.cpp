// ODBC imports from a real PostgreSQL server, started for these tests by
// server.sh (see tests/datasource/CMakeLists.txt), and from a server that
// takes the connection and never answers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <clocale>

#include "AssembledProgram.h"
#include "ImportFixture.h"
#include "LoopbackListener.h"
#include "SameNumbers.h"
#include "windowkit/ProgressPopup.h"
#include "support/ProgressWindow.h"
#include "sourcewindows/DataSourceDialog.h"
#include "datasource/odbc/OdbcSource.h"
#include "datasource/engine/SourceConsent.h"
#include "sourcewindows/SourceLists.h"
#include "platform/CharacterSet.h"

namespace lorvane {
namespace {

// The login's password holds what a connection string would split or quote.
const QString kPassword = QStringLiteral("pa;ss{w}ord\"=x");
const QString kUser = QStringLiteral("label user");
const QString kTable = QStringLiteral("Price \"list\" 2026");

// The folder of the running server: its socket, its ODBC lists.
QString serverFolder() {
  QFile state(QStringLiteral(LORVANE_POSTGRES_STATE));
  if (!state.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(state.readAll()).trimmed();
}

void useServerLists(const QString& folder, const QString& odbcIni) {
  qputenv("ODBCSYSINI", QFile::encodeName(folder));
  qputenv("ODBCINI", QFile::encodeName(odbcIni));
}

// Every driver installed for a server.
const char* const kServerDrivers[] = {"PostgreSQL", "PostgreSQL ANSI", "MariaDB"};

// Data sources "Silent <driver>" on the silent server's port, in `path`.
void writeSilentSources(const QString& path, int port) {
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  for (const char* driver : kServerDrivers)
    out.write(QString("[Silent %1]\nDriver=%1\nServername=127.0.0.1\nServer=127.0.0.1\nPort=%2\nDatabase=labels\n\n")
                  .arg(driver)
                  .arg(port)
                  .toUtf8());
}

class OdbcServerTest : public test::ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    server = serverFolder();
    ASSERT_FALSE(server.isEmpty()) << "the PostgreSQL server of these tests did not start";
    useServerLists(server, server + "/odbc.ini");
  }

  DBConnectionRow source(int type, const QString& what, const QString& password = kPassword) {
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Odbc;
    row.DataSource = "LorvanePg";
    row.Username = kUser;
    row.Password = password;
    row.TableSourceType = static_cast<TableSourceKind>(type);
    row.TableSource = what;
    return row;
  }

  // `row` as the user types it in Connection Settings: its statement may
  // call any function (pg_sleep, current_query).
  DBConnectionRow typed(DBConnectionRow row) {
    rememberUsersChoice(row, true, true);
    return row;
  }

  // Imports with a watcher on the window's thread that counts its turns and
  // clicks the progress window once it shows, when `stop` is set.
  int importWatched(QString& message, bool stop, int& turns) {
    turns = 0;
    bool clicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      ++turns;
      ProgressPopup* popup = test::progressWindow();
      if (stop && !clicked && popup && popup->isVisible()) {
        clicked = true;
        QTest::mouseClick(popup->surfaceWidget(), Qt::LeftButton);
      }
    });
    watch.start(20);
    const int result = import(&message);
    watch.stop();
    if (stop) {
      EXPECT_TRUE(clicked);
    }
    return result;
  }

  QString server;
};

// A table whose name holds quotes and blanks, read through a DSN whose
// password holds ';', braces and a quote: every value as the driver writes
// it (a date and time in the server's zone), the binary column empty.
TEST_F(OdbcServerTest, ServerValuesArriveAsTheServerWritesThem) {
  connect(source(1, kTable));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(columns(), (QStringList{"Count", "Code", "Name", "Price", "Picture", "Changed", "Remove", "Print Label"}));
  // The server runs in Asia/Kolkata (+05:30); its driver writes the
  // moment in that zone, and that text is kept.
  EXPECT_EQ(rows(), (QStringList{QString::fromUtf8("LV000001|Ångström, Björn 1|1.583||2026-03-01 17:04:56"),
                                 "LV000002||2.500||"}));
  EXPECT_TRUE(recorder.messages.empty());

  // A wrong password is refused by the server, said as such without the
  // password, and the rows stay.
  connect(source(1, kTable, "not;it"));
  ASSERT_EQ(import(&message), 2);
  EXPECT_TRUE(message.contains("password authentication failed")) << message.toStdString();
  EXPECT_FALSE(message.contains("not;it"));
  EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + message});
  EXPECT_EQ(rows().size(), 2);
  EXPECT_TRUE(reports.isEmpty());
}

// Floating-point values arrive as the server holds them, through either of
// its drivers: in as few digits as read back as the value, a real's as
// its single-precision value, as the server's own client shows them (which
// spells some of them otherwise: "1.6777216e+07").
TEST_F(OdbcServerTest, FloatingPointValuesArriveAsTheServerHoldsThem) {
  QProcess client;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PGPASSWORD", kPassword);
  client.setProcessEnvironment(environment);
  client.start("psql", {"-h", server + "/run", "-U", kUser, "-d", "labels", "-X", "-A", "-t", "-c",
                        R"(SELECT "Code", "Single", "Double" FROM "Measures")"});
  ASSERT_TRUE(client.waitForFinished(30000));
  ASSERT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  const QStringList shown = QString::fromUtf8(client.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(shown.size(), 9);
  for (const char* dsn : {"LorvanePg", "LorvanePgAnsi"}) {
    SCOPED_TRACE(dsn);
    DBConnectionRow row = source(1, "Measures");
    row.DataSource = dsn;
    connect(row);
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    test::ExpectSameRows(rows(), shown, {{1, true}, {2}});
    EXPECT_EQ(rows(), (QStringList{"seven digits|1234567|1234567", "two to the 24th|16777216|16777216",
                                   "a tenth|0.1|0.1", "nine digits|123456790|0.30000000000000004",
                                   "large|3.4028235E+38|1E+300", "small|1E-45|5E-324",
                                   "negative|-0|-1.2345678901234568E+17", "not numbers|NaN|-Infinity", "none||"}));
  }
}

// A statement the server is still working on ends at once when the progress
// window is clicked; the rows from before stay.
TEST_F(OdbcServerTest, AStatementStillRunningStopsFromTheProgressWindow) {
  connect(source(1, "Parts"));
  ASSERT_EQ(import(), 1);
  connect(typed(source(3, "SELECT pg_sleep(600)")));
  QString message;
  int turns = 0;
  EXPECT_EQ(importWatched(message, true, turns), 2);
  EXPECT_EQ(message, "Operation cancelled");
  EXPECT_GT(turns, 1);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));
}

// A statement that outlasts the query time-out fails with the server's word
// for it.
TEST_F(OdbcServerTest, AStatementThatRunsTooLongFails) {
  run.odbcTimeouts.querySeconds = 1;
  connect(typed(source(3, "SELECT pg_sleep(60)")));
  QString message;
  EXPECT_EQ(import(&message), 2);
  EXPECT_FALSE(message.isEmpty());
  EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + message});
  EXPECT_TRUE(reports.isEmpty());
}

// A server that takes the connection and never says a word, behind every
// driver installed for a server: the import ends with a message once the
// login time-out is over (or at once when the progress window is clicked),
// the window's events run all the while, and the rows from before stay.
TEST_F(OdbcServerTest, AServerThatNeverAnswersTimesOut) {
  connect(source(1, "Parts"));
  ASSERT_EQ(import(), 1);
  // Takes connections (the system does, on its behalf) and never says a word.
  test::LoopbackListener silent;
  ASSERT_NE(silent.port(), 0);
  const QString lists = file("odbc.ini");
  writeSilentSources(lists, silent.port());
  useServerLists(server, lists);
  for (const bool stop : {false, true}) {
    for (const char* driver : kServerDrivers) {
      SCOPED_TRACE(std::string(driver) + (stop ? ", stopped" : ", waited for"));
      recorder.messages.clear();
      run.odbcTimeouts.loginSeconds = stop ? 600 : 2;
      DBConnectionRow row = source(1, "Parts");
      row.DataSource = QString("Silent ") + driver;
      connect(row);
      QString message;
      int turns = 0;
      QElapsedTimer clock;
      clock.start();
      EXPECT_EQ(importWatched(message, stop, turns), 2);
      // Well before any time-out of the driver's own.
      EXPECT_LT(clock.elapsed(), 10000);
      EXPECT_GT(turns, stop ? 5 : 10);
      if (stop) {
        EXPECT_EQ(message, "Operation cancelled");
        EXPECT_TRUE(recorder.messages.empty());
      } else {
        EXPECT_FALSE(message.isEmpty());
        EXPECT_FALSE(message.contains(kPassword));
        EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + message});
      }
      EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));
    }
  }
}

// Listing the tables of a server that never answers: the window's events
// run all the while; the list ends with a message once the login time-out
// is over, or at once, in silence, when the progress window is clicked.
TEST_F(OdbcServerTest, ListingTablesOfASilentServerEndsOrStops) {
  // Takes connections (the system does, on its behalf) and never says a word.
  test::LoopbackListener silent;
  ASSERT_NE(silent.port(), 0);
  const QString lists = file("odbc.ini");
  writeSilentSources(lists, silent.port());
  useServerLists(server, lists);
  for (const bool stop : {false, true}) {
    for (const char* driver : kServerDrivers) {
      SCOPED_TRACE(std::string(driver) + (stop ? ", stopped" : ", waited for"));
      recorder.messages.clear();
      OdbcTimeouts timeouts;
      timeouts.loginSeconds = stop ? 600 : 2;
      OdbcTabSettings tab;
      tab.dsn = QString("Silent ") + driver;
      QComboBox list;
      int turns = 0;
      bool clicked = false;
      QTimer watch;
      QObject::connect(&watch, &QTimer::timeout, [&] {
        ++turns;
        ProgressPopup* popup = test::progressWindow();
        if (stop && !clicked && popup && popup->isVisible()) {
          clicked = true;
          QTest::mouseClick(popup->surfaceWidget(), Qt::LeftButton);
        }
      });
      watch.start(20);
      QElapsedTimer clock;
      clock.start();
      fillOdbcTableList(&project.db, tab, &list, timeouts);
      watch.stop();
      EXPECT_LT(clock.elapsed(), 10000);
      EXPECT_GT(turns, 5);
      EXPECT_EQ(clicked, stop);
      EXPECT_EQ(list.count(), 0);
      // The driver's own time-out or ours, whichever speaks first.
      if (stop) {
        EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join('|').toStdString();
      } else {
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_TRUE(recorder.lastText().startsWith("(10) - The ODBC data source ")) << recorder.lastText().toStdString();
      }
    }
  }
  EXPECT_TRUE(reports.isEmpty());
}

// Tables of one name in two schemas, a reserved word and a dot in a name:
// the list names each table whole, and each entry, or the schema and name
// typed, imports that table and no other.
TEST_F(OdbcServerTest, EveryListedOrTypedTableReadsThatTable) {
  const QStringList listed = OdbcTableNames(OdbcTarget{"", "LorvanePg", kUser, kPassword, {}, nullptr});
  for (const char* entry : {"inv.items", "public.items", "inv.\"a.b\"", "public.order", "public.Parts"})
    EXPECT_TRUE(listed.contains(entry)) << entry << " in " << listed.join(", ").toStdString();
  EXPECT_TRUE(listed.contains("public.\"Price \"\"list\"\" 2026\"")) << listed.join(", ").toStdString();
  const std::pair<QString, QString> cases[] = {
      {"inv.items", "in the inv schema"},
      {"public.items", "in the public schema"},
      {"\"inv\".\"items\"", "in the inv schema"},
      {"items", "in the public schema"},
      {"inv.\"a.b\"", "dotted"},
      {"order", "o1"},
      {"public.order", "o1"},
  };
  for (const auto& [table, value] : cases) {
    SCOPED_TRACE(table.toStdString());
    connect(source(1, table));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows(), QStringList{value});
  }
}

// A statement reaches the server as typed: its double quotes name things
// and stay inside texts.
TEST_F(OdbcServerTest, StatementsRunAsTyped) {
  const std::pair<QString, QStringList> cases[] = {
      {"SELECT * FROM \"order\"", {"o1"}},
      {"SELECT \"Code\" FROM inv.\"a.b\"", {"dotted"}},
      // Values longer than a fetch buffer arrive whole (then trimmed and cut).
      {"SELECT repeat(' ', 3000) || 'end' AS padded, repeat('é', 3000) AS long",
       {"end|" + QString(255, QChar(0xe9))}},
      {"SELECT 'a\"b' AS \"say \"\"it\"\"\", 2 AS two", {"a\"b|2"}},
  };
  for (const auto& [sql, expected] : cases) {
    SCOPED_TRACE(sql.toStdString());
    connect(source(3, sql));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows(), expected);
  }
  EXPECT_EQ(columns(), (QStringList{"Count", "say \"it\"", "two", "Remove", "Print Label"}));
}

// The server's driver reads the rows through a cursor, a block at a time
// (the statement runs inside the driver's fetches), whatever its data
// source says about that: a data source saying nothing, one that turns it
// off, and a connection string (which cannot say it).
TEST_F(OdbcServerTest, RowsAreReadThroughACursorWhateverTheSourceSays) {
  const QString lists = file("odbc.ini");
  QFile out(lists);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QString("[LorvanePg]\nDriver=PostgreSQL\nServername=%1/run\nPort=5432\nDatabase=labels\n\n"
                    "[Whole results]\nDriver=PostgreSQL\nServername=%1/run\nPort=5432\nDatabase=labels\n"
                    "UseDeclareFetch=0\nFetch=5\n")
                .arg(server)
                .toUtf8());
  out.close();
  useServerLists(server, lists);
  const QString statement = "SELECT current_query() AS q, count(*) AS n FROM generate_series(1, 3000)";
  DBConnectionRow typedRow = source(3, statement);
  typedRow.ConnectionString = "Driver=PostgreSQL;Servername=" + server +
                           "/run;Port=5432;Database=labels;UID=lorvane_admin;PWD=lorvane-admin";
  DBConnectionRow off = source(3, statement);
  off.DataSource = "Whole results";
  // The statements are the user's own.
  for (const DBConnectionRow& row : {this->typed(source(3, statement)), this->typed(off), this->typed(typedRow)}) {
    SCOPED_TRACE((row.DataSource + row.ConnectionString).toStdString());
    connect(row);
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    const QStringList got = rows();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].contains("fetch", Qt::CaseInsensitive)) << got[0].toStdString();
    EXPECT_TRUE(got[0].endsWith("|3000")) << got[0].toStdString();
  }
  // Every row of a longer result, in order, through the blocks.
  connect(source(3, "SELECT g, repeat('é', g % 7) AS t FROM generate_series(1, 5000) AS g"));
  ASSERT_EQ(import(), 1);
  const QStringList all = rows();
  ASSERT_EQ(all.size(), 5000);
  for (int g : {1, 1023, 1024, 1025, 4096, 5000})
    EXPECT_EQ(all[g - 1], QString::number(g) + "|" + QString(g % 7, QChar(0xe9)));
}

// One value longer than the import takes ends it with a message naming
// its row and column, through either of the server's drivers (wide
// characters, and narrow UTF-8); one as long as the limit imports, cut as
// any long value is.
TEST_F(OdbcServerTest, AValueLongerThanALabelCanShowEndsTheImport) {
  const QString refusal =
      "Row 2 holds a value of more than 1048576 characters in the column \"t\", far more than a label can show. "
      "Leave that column out of the import, or shorten the value, and try again.";
  for (const char* dsn : {"LorvanePg", "LorvanePgAnsi"}) {
    SCOPED_TRACE(dsn);
    DBConnectionRow row = source(3, "SELECT repeat(chr(233), 1048576) AS t");
    row.DataSource = dsn;
    connect(row);
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows(), QStringList{QString(255, QChar(0xe9))});
    for (const char* value : {"repeat('x', 1048577)", "repeat(chr(119070), 524289)"}) {
      SCOPED_TRACE(value);
      row.TableSource = QString("SELECT t FROM (VALUES (1, 'a'), (2, %1), (3, 'c')) AS v(n, t) ORDER BY n").arg(value);
      connect(row);
      EXPECT_EQ(import(&message), 2);
      EXPECT_EQ(message, refusal);
      EXPECT_EQ(rows(), QStringList{QString(255, QChar(0xe9))});
    }
  }
}

// The server's ANSI driver refuses wide characters: the values come as its
// narrow text, the same as through the Unicode driver.
TEST_F(OdbcServerTest, TheAnsiDriverGivesTheSameValues) {
  connect(source(1, kTable));
  ASSERT_EQ(import(), 1);
  const QStringList wide = rows();
  DBConnectionRow row = source(1, kTable);
  row.DataSource = "LorvanePgAnsi";
  connect(row);
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), wide);
  EXPECT_TRUE(recorder.messages.empty());
}

// Values of every kind, with characters of two, three and four bytes and
// one longer than a fetched block's room for it, arrive exactly through
// both of the server's drivers, whatever the program's locale: a driver
// whose narrow text would be the locale's, not the server's UTF-8, is read
// in wide characters.
TEST_F(OdbcServerTest, ValuesOfEveryKindArriveExactlyWhateverTheLocale) {
  const QString text = "chr(937) || 'mega ' || chr(8364) || ' ' || chr(119070)";
  const QString statement = "SELECT " + text + " AS t, " + text +
                            "::varchar(20) AS v, 12345.678::numeric(10, 3) AS n, interval '1 day 02:03:04' AS i, "
                            "json_build_object('k', " + text + ") AS j, ARRAY['a b', chr(233), NULL] AS a, "
                            "NULL::text AS z, repeat(chr(8364), 1500) AS l";
  const QString omega = QString::fromUtf8("\u03A9mega \u20AC \U0001D11E");
  const QString expected = QStringList{omega, omega, "12345.678", "1 day 02:03:04", "{\"k\" : \"" + omega + "\"}",
                                       QString::fromUtf8("{\"a b\",\u00E9,NULL}"), "", QString(255, QChar(0x20AC))}
                               .join('|');
  const QByteArray locale = qgetenv("LC_ALL");
  const bool hadLocale = qEnvironmentVariableIsSet("LC_ALL");
  struct Case {
    const char* dsn;
    const char* locale;
  };
  for (const Case& c : {Case{"LorvanePg", "C.UTF-8"}, Case{"LorvanePg", "C"}, Case{"LorvanePgAnsi", "C.UTF-8"},
                        Case{"LorvanePgAnsi", "C"}}) {
    SCOPED_TRACE(std::string(c.dsn) + " in the locale " + c.locale);
    // The drivers take the locale from the environment as they connect.
    qputenv("LC_ALL", c.locale);
    DBConnectionRow row = source(3, statement);
    row.DataSource = c.dsn;
    connect(row);
    QString message;
    EXPECT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows(), QStringList{expected});
  }
  if (hadLocale)
    qputenv("LC_ALL", locale);
  else
    qunsetenv("LC_ALL");
}

// Databases in other encodings, read by either of the server's drivers
// with the program in the C locale, where the ANSI driver passes the
// database's own bytes on, or in a UTF-8 one: the names arrive exactly, or
// the import is refused naming the encoding, and the rows from before stay.
TEST_F(OdbcServerTest, TextInOtherEncodingsArrivesExactlyOrIsRefused) {
  const QString lists = file("odbc.ini");
  QFile out(lists);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  for (const char* database : {"latin", "japanese", "bytes", "mule"})
    for (const char* driver : {"PostgreSQL", "PostgreSQL ANSI"})
      out.write(QString("[%1 %2]\nDriver=%1\nServername=%3/run\nPort=5432\nDatabase=%2\n\n")
                    .arg(driver, database, server)
                    .toUtf8());
  out.close();
  useServerLists(server, lists);
  const QStringList latin{QString::fromUtf8("\u00c5ngstr\u00f6m, Bj\u00f6rn"),
                          QString::fromUtf8("na\u00efve caf\u00e9 \u00ff"), "plain"};
  const QStringList japanese{QString::fromUtf8("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8"),
                             QString::fromUtf8("\uff76\uff85 and ASCII"), "plain"};
  struct Case {
    const char* dsn;
    const char* locale;
    QStringList rows;  // none: refused
    const char* refusal = "";
  };
  const Case cases[] = {
      {"PostgreSQL ANSI latin", "C", latin},
      {"PostgreSQL ANSI latin", "C.UTF-8", latin},
      {"PostgreSQL latin", "C", latin},
      {"PostgreSQL ANSI japanese", "C", japanese},
      {"PostgreSQL ANSI bytes", "C", {},
       "The ODBC data source gives text that is not UTF-8 from a database in the encoding SQL_ASCII, which does "
       "not say how its text is written (row 1, column \"Name\")."},
      {"PostgreSQL ANSI mule", "C", {},
       "The ODBC data source gives its text in the encoding MULE_INTERNAL, which cannot be read here (row 2, "
       "column \"Name\")."},
  };
  const QByteArray locale = qgetenv("LC_ALL");
  const bool hadLocale = qEnvironmentVariableIsSet("LC_ALL");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dsn) + " in the locale " + c.locale);
    connect(source(1, "Parts"));
    ASSERT_EQ(import(), 1);
    recorder.messages.clear();
    // The drivers take the locale from the environment as they connect.
    qputenv("LC_ALL", c.locale);
    DBConnectionRow row = source(3, "SELECT \"Name\" FROM names");
    row.DataSource = c.dsn;
    connect(row);
    QString message;
    if (c.rows.isEmpty()) {
      EXPECT_EQ(import(&message), 2);
      EXPECT_EQ(message, QString(c.refusal));
      EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + message});
      EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));
    } else {
      EXPECT_EQ(import(&message), 1) << message.toStdString();
      EXPECT_EQ(rows(), c.rows);
      EXPECT_TRUE(recorder.messages.empty());
    }
  }
  if (hadLocale)
    qputenv("LC_ALL", locale);
  else
    qunsetenv("LC_ALL");
}

// A machine where no locale was set up: the program starts in C.UTF-8, so
// the ANSI driver's text and the statements it is given are UTF-8, which
// the server converts from and to the database's encoding: text typed into
// a statement finds its rows.
TEST_F(OdbcServerTest, TheAnsiDriverTakesAndGivesEveryCharacterInTheProgramsLocale) {
  const QString lists = file("odbc.ini");
  QFile out(lists);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  for (const char* database : {"latin", "japanese"})
    out.write(QString("[%1]\nDriver=PostgreSQL ANSI\nServername=%2/run\nPort=5432\nDatabase=%1\n\n")
                  .arg(database, server)
                  .toUtf8());
  out.close();
  useServerLists(server, lists);
  const char* const variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  QByteArray saved[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = qgetenv(variables[i]);
    qunsetenv(variables[i]);
  }
  useUtf8InTheCLocale();
  const std::pair<const char*, QString> cases[] = {
      {"latin", QString::fromUtf8("\u00c5ngstr\u00f6m, Bj\u00f6rn")},
      {"japanese", QString::fromUtf8("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8")},
  };
  for (const auto& [database, name] : cases) {
    SCOPED_TRACE(database);
    DBConnectionRow row = source(3, "SELECT \"Name\" FROM names WHERE \"Name\" LIKE '" + name.left(2) + "%'");
    row.DataSource = database;
    connect(row);
    QString message;
    EXPECT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows(), QStringList{name});
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i].isEmpty())
      qunsetenv(variables[i]);
    else
      qputenv(variables[i], saved[i]);
  }
  std::setlocale(LC_CTYPE, "");
}

void click(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at); }
void click(QWidget* w) { click(w, w->rect().center()); }

void clickTab(QTabWidget* tabs, int index) {
  click(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
  ASSERT_EQ(tabs->currentIndex(), index);
}

void typeInto(QLineEdit* box, const QString& text) {
  click(box);
  box->selectAll();
  QTest::keyClicks(box, text);
  ASSERT_EQ(box->text(), text);
}

// The whole road as a user takes it: the connection dialog from the menu,
// the ODBC tab, the DSN with its user and password typed, the server's
// tables listed and one chosen by keyboard, OK; the project's rows are the
// table's.
TEST(OdbcServerDialog, ATableChosenInTheConnectionDialogIsImported) {
  const QString server = serverFolder();
  ASSERT_FALSE(server.isEmpty()) << "the PostgreSQL server of these tests did not start";
  useServerLists(server, server + "/odbc.ini");
  test::AssembledProgram program;
  program.start();
  bool shown = false;
  program.onDialog = [&](QDialog& d) {
    auto* dialog = dynamic_cast<DataSourceDialog*>(&d);
    ASSERT_NE(dialog, nullptr);
    shown = true;
    clickTab(dialog->sourceTypeTabs(), 3);
    typeInto(dialog->dsnBox(), "LorvanePg");
    typeInto(dialog->dsnUserBox(), kUser);
    typeInto(dialog->dsnPasswordBox(), kPassword);
    click(dialog->odbcConnectButton());
    // The list names the table with its schema, in the driver's quotes.
    const QString listed = "public.\"" + QString(kTable).replace("\"", "\"\"") + "\"";
    QComboBox* tables = dialog->odbcTableBox();
    ASSERT_GE(tables->findText(listed), 0) << tables->currentText().toStdString();
    tables->setFocus();
    for (int i = 0; i < tables->count() && tables->currentText() != listed; ++i) QTest::keyClick(tables, Qt::Key_Down);
    ASSERT_EQ(tables->currentText(), listed);
    click(dialog->okButton());
  };
  program.clickMenu("Tools", "Data Source Connection");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join('\n').toStdString();
  Recordset rs = program.project().database()->query(R"(SELECT "Code", "Name", "Changed" FROM "DataSource" ORDER BY "Count")");
  ASSERT_EQ(rs.recordCount(), 2);
  EXPECT_EQ(rs.at(0, 0).toString(), "LV000001");
  EXPECT_EQ(rs.at(0, 1).toString(), QString::fromUtf8("Ångström, Björn 1"));
  EXPECT_EQ(rs.at(0, 2).toString(), "2026-03-01 17:04:56");
  EXPECT_EQ(rs.at(1, 0).toString(), "LV000002");
}

// "Connect" on a server that never answers, in the program's own dialog:
// the progress window shows, a click on it stops the listing at once, and
// the dialog takes the user's input again (OK stores the connection).
TEST(OdbcServerDialog, ConnectingToASilentServerStopsFromTheProgressWindow) {
  const QString server = serverFolder();
  ASSERT_FALSE(server.isEmpty()) << "the PostgreSQL server of these tests did not start";
  // Takes connections (the system does, on its behalf) and never says a word.
  test::LoopbackListener silent;
  ASSERT_NE(silent.port(), 0);
  QTemporaryDir lists;
  writeSilentSources(lists.filePath("odbc.ini"), silent.port());
  useServerLists(server, lists.filePath("odbc.ini"));
  test::AssembledProgram program;
  program.start();
  bool clicked = false;
  qint64 waited = 0;
  program.onDialog = [&](QDialog& d) {
    auto* dialog = dynamic_cast<DataSourceDialog*>(&d);
    ASSERT_NE(dialog, nullptr);
    clickTab(dialog->sourceTypeTabs(), 3);
    typeInto(dialog->dsnBox(), "Silent MariaDB");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      ProgressPopup* popup = test::progressWindow();
      if (!clicked && popup && popup->isVisible()) {
        clicked = true;
        QTest::mouseClick(popup->surfaceWidget(), Qt::LeftButton);
      }
    });
    watch.start(20);
    QElapsedTimer clock;
    clock.start();
    click(dialog->odbcConnectButton());
    waited = clock.elapsed();
    watch.stop();
    EXPECT_EQ(dialog->odbcTableBox()->count(), 0);
    // The dialog takes clicks again: Cancel closes it.
    click(dialog->cancelButton());
    EXPECT_FALSE(dialog->isVisible());
  };
  program.clickMenu("Tools", "Data Source Connection");
  EXPECT_TRUE(clicked);
  // Within the program's login time-out (15 seconds): the click ended it.
  EXPECT_LT(waited, 10000);
  // A stop says nothing.
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join('\n').toStdString();
}

}  // namespace
}  // namespace lorvane
