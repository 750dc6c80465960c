// What a project's connection and statement can do to the user's own
// MariaDB server (started for these tests by server.sh): no statement
// changes its tables or reaches the server's files, a password stored with
// a data source never goes to another host, and a host the project names
// gets no password but the one the project gives.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include "ImportFixture.h"
#include "LoginListener.h"
#include "LoopbackListener.h"
#include "datasource/odbc/OdbcStatement.h"
#include "datasource/engine/SourceConsent.h"

namespace lorvane {
namespace {

QString serverFolder() {
  QFile state(QStringLiteral(LORVANE_MARIADB_STATE));
  if (!state.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(state.readAll()).trimmed();
}

class MariaDbProjectStatement : public test::ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    server = serverFolder();
    ASSERT_FALSE(server.isEmpty()) << "the MariaDB server of these tests did not start";
    // A data source that keeps the writer's user name and password.
    QFile lists(file("odbc.ini"));
    ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
    lists.write(QString("[Stored]\nDriver=MariaDB\nSocket=%1/run/server.sock\nDatabase=labels\nUID=label writer\n"
                        "PWD=writer\n")
                    .arg(server)
                    .toUtf8());
    lists.close();
    qputenv("ODBCSYSINI", QFile::encodeName(server));
    qputenv("ODBCINI", QFile::encodeName(file("odbc.ini")));
  }

  // The writer, who may change the tables.
  DBConnectionRow asWriter(const QString& statement) {
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Odbc;
    row.ConnectionString = "DSN=Stored";
    row.TableSourceType = TableSourceKind::Sql;
    row.TableSource = statement;
    return row;
  }

  // A login of the server's own data source.
  DBConnectionRow as(const QString& user, const QString& password, const QString& statement) {
    DBConnectionRow row = asWriter(statement);
    row.ConnectionString.clear();
    row.DataSource = "LorvaneMaria";
    row.Username = user;
    row.Password = password;
    return row;
  }
  // `row` as the user types it in Connection Settings.
  DBConnectionRow typed(DBConnectionRow row) {
    rememberUsersChoice(row, true, true);
    return row;
  }

  // The rows of "Parts" (and of "Flat" after them), as the writer counts
  // them.
  QString parts() {
    connect(asWriter("SELECT CONCAT_WS(';', (SELECT GROUP_CONCAT(`Code` ORDER BY `Code`) FROM `Parts`), "
                     "(SELECT GROUP_CONCAT(`Code` ORDER BY `Code`) FROM `Flat`))"));
    QString message;
    EXPECT_EQ(import(&message), 1) << message.toStdString();
    return rows().value(0);
  }

  QString server;
};

// Statements that change the tables, typed by the user on a login that
// may: each fails with the server's refusal to write in a read-only
// transaction, or is refused as several statements before anything
// connects; the rows are all there.
TEST_F(MariaDbProjectStatement, AStatementThatDeletesRowsLeavesThem) {
  ASSERT_EQ(parts(), "A1,B2;F1,F2");
  const QString readOnly = "READ ONLY transaction";
  const QString several = "more than one statement";
  const std::pair<QString, QString> cases[] = {
      {"DELETE FROM `Parts`", readOnly},
      {"TRUNCATE TABLE `Parts`", readOnly},
      {"DROP TABLE `Parts`", readOnly},
      {"INSERT INTO `Parts` VALUES ('C3')", readOnly},
      {"DELETE FROM `Parts`; COMMIT; SELECT 1", several},
      {"SELECT 1; DELETE FROM `Parts`", several},
      {"SELECT 1 /*! ; DELETE FROM `Parts` */", several},
      {"SELECT 'a\\'; DELETE FROM `Parts`; -- '", several},
  };
  for (const auto& [statement, reason] : cases) {
    SCOPED_TRACE(statement.toStdString());
    recorder.messages.clear();
    connect(typed(asWriter(statement)));
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains(reason)) << message.toStdString();
    EXPECT_EQ(parts(), "A1,B2;F1,F2");
  }
  // Nor at connection.
  DBConnectionRow initial = asWriter("SELECT 1");
  initial.ConnectionString = "Driver=MariaDB;Socket=" + server +
                             "/run/server.sock;Database=labels;UID=label writer;PWD=writer;INITSTMT=DELETE FROM `Parts`";
  connect(initial);
  QString message;
  EXPECT_EQ(import(&message), 2);
  EXPECT_TRUE(message.contains("\"INITSTMT\" cannot be used")) << message.toStdString();
  EXPECT_EQ(parts(), "A1,B2;F1,F2");
}

// A statement that came with a project runs only as one query, and only on
// a login without the FILE or SUPER privilege (its own or a role's): a
// statement that sets the session writable for itself, writes a file on
// the server or reads one (LOAD_FILE, no function that only reads) is
// refused with the reason, and the rows and the server's files stay. Typed by the user on a login that can only read,
// the same statements meet the server's own refusals, as ever; the
// project's harmless statement brings its rows there.
TEST_F(MariaDbProjectStatement, AProjectsStatementRunsOnlyOnALoginThatCanOnlyRead) {
  ASSERT_EQ(parts(), "A1,B2;F1,F2");
  const QString written = server + "/run/parts.txt";
  const QString truncate = "SET STATEMENT tx_read_only=0 FOR TRUNCATE TABLE `Parts`";
  const QString flat = "SET STATEMENT tx_read_only=0 FOR DELETE FROM `Flat`";
  const QString outfile = "SELECT `Code` FROM `Parts` INTO OUTFILE '" + written + "'";
  const QString readFile = "SELECT LOAD_FILE('" + server + "/run/server.pid') AS pid";
  const QString harmless = "SELECT `Code` FROM `Parts` ORDER BY 1";
  const QString set = "The statement begins with SET. Only a statement that reads (SELECT or WITH) can run";
  const QString file = "can do more than read its database (it has the FILE privilege), so a statement that came "
                       "with the project is not run on it. To run it, connect with an account that can only read, "
                       "or type the statement in Connection Settings to make it your own.";
  const DBConnectionRow filer = as("label filer", "filer", harmless);
  const DBConnectionRow roled = as("label roled", "roled", harmless);
  const DBConnectionRow reader = as("label user", "pa;ss{w}ord\"=x", harmless);
  auto on = [](DBConnectionRow row, const QString& statement) {
    row.TableSource = statement;
    return row;
  };
  struct Case {
    DBConnectionRow row;
    QString reason;  // a part of it
  };
  const Case cases[] = {
      {on(filer, truncate), set},
      {on(filer, flat), set},
      {on(filer, outfile), "uses INTO, which would write its rows elsewhere"},
      {on(filer, readFile), "The statement calls LOAD_FILE, which is not one of MariaDB's built-in functions that only "
                            "read."},
      {filer, file},
      {roled, "(it has the FILE privilege through the role label_files)"},
      // The reader's own, typed: the server refuses.
      {typed(on(reader, truncate)), "DROP command denied"},
      {typed(on(reader, flat)), "DELETE command denied"},
      {typed(on(reader, outfile)), "FILE privilege"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.row.Username + ": " + c.row.TableSource).toStdString());
    connect(c.row);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
    EXPECT_EQ(parts(), "A1,B2;F1,F2");
    EXPECT_FALSE(QFile::exists(written));
  }
  // The reader's own LOAD_FILE reads nothing.
  QFile pid(server + "/run/server.pid");
  ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
  const QString number = QString::fromLatin1(pid.readAll().trimmed());
  ASSERT_FALSE(number.isEmpty());
  connect(typed(on(reader, readFile)));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_FALSE(rows().join('|').contains(number));
  connect(reader);
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));
  // A table is read on any login.
  DBConnectionRow table = filer;
  table.TableSourceType = TableSourceKind::Table;
  table.TableSource = "Parts";
  connect(table);
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));
}

// A statement that came with a project calls only MariaDB's built-in
// functions that read: GET_LOCK, SLEEP, BENCHMARK, RELEASE_LOCK and the
// database's stored function are refused naming the function, before
// anything is asked or connects; CONCAT, DATE_FORMAT and the like bring
// their rows. Every function allowed is one of the server's own, so no
// stored function can take its name.
TEST_F(MariaDbProjectStatement, AProjectsStatementCallsOnlyFunctionsThatRead) {
  const DBConnectionRow reader = as("label user", "pa;ss{w}ord\"=x", {});
  auto on = [](DBConnectionRow row, const QString& statement) {
    row.TableSource = statement;
    return row;
  };
  const QString builtIn = "which is not one of MariaDB's built-in functions that only read.";
  const std::pair<QString, QString> cases[] = {
      {"SELECT GET_LOCK('labels', 10)", "GET_LOCK, " + builtIn},
      {"SELECT `Code`, SLEEP(600) FROM `Parts`", "SLEEP, " + builtIn},
      {"SELECT BENCHMARK(1000000000, MD5('x'))", "BENCHMARK, " + builtIn},
      {"SELECT RELEASE_LOCK('labels')", "RELEASE_LOCK, " + builtIn},
      {"SELECT 1 /*!50000 + sleep (600) */", "sleep, " + builtIn},
      {"SELECT touch()", "touch, " + builtIn},
      {"SELECT labels.touch()", "labels.touch, which is a stored function."},
  };
  for (const auto& [statement, reason] : cases) {
    SCOPED_TRACE(statement.toStdString());
    recorder.consentRequests.clear();
    connect(on(reader, statement));
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains("The statement calls " + reason)) << message.toStdString();
    EXPECT_TRUE(message.contains("type it in Connection Settings to make it your own")) << message.toStdString();
    EXPECT_TRUE(recorder.consentRequests.empty());
  }
  connect(on(reader, "SELECT CONCAT(`Code`, '-', DATE_FORMAT('2026-03-01', '%d.%m.%Y')) AS c, UPPER(`Code`) AS u, "
                     "IF(`Code` LIKE 'A%', LEFT(`Code`, 1), COALESCE(NULL, 'b')) AS f FROM `Parts` ORDER BY 1"));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), (QStringList{"A1-01.03.2026|A1|A", "B2-01.03.2026|B2|b"}));

  // The server's own client calls each allowed name with no arguments: the
  // server knows each as its own (a wrong number of arguments, or its
  // grammar's), never as a routine of the database, as it does a name it
  // has no function by.
  QStringList calls;
  for (const QString& name : MariaDbReadingFunctions()) calls << "SELECT " + name + "();";
  calls << "SELECT no_such_function();";
  QProcess client;
  client.start("mariadb", {"--no-defaults", "--socket=" + server + "/run/server.sock", "--user=label user",
                           "--password=pa;ss{w}ord\"=x", "--database=labels", "--force", "--batch"});
  client.write(calls.join('\n').toUtf8());
  client.closeWriteChannel();
  ASSERT_TRUE(client.waitForFinished(60000));
  const QStringList routines = QString::fromUtf8(client.readAllStandardError()).split('\n').filter("routine");
  EXPECT_EQ(routines.size(), 1) << routines.join('\n').toStdString();
  EXPECT_TRUE(routines.value(0).contains("labels.no_such_function")) << routines.join('\n').toStdString();
}

// The data source that keeps the password, given a server, port or socket
// of its own, is refused before anything connects: the listener is never
// reached. Alone, it connects to its own server with its own password.
TEST_F(MariaDbProjectStatement, AStoredPasswordNeverLeavesForAnotherHost) {
  test::LoopbackListener elsewhere;
  ASSERT_NE(elsewhere.port(), 0);
  const QString port = QString::number(elsewhere.port());
  const QString strings[] = {
      "DSN=Stored;SERVER=127.0.0.1;PORT=" + port,
      "DSN=Stored;Servername=127.0.0.1;Port=" + port,
      "DSN=Stored;SOCKET=/tmp/elsewhere.sock",
      "DSN={Stored}SERVER=127.0.0.1;PORT=" + port,
  };
  for (const QString& string : strings) {
    SCOPED_TRACE(string.toStdString());
    DBConnectionRow row = asWriter("SELECT 1 AS one");
    row.ConnectionString = string;
    connect(row);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains("beside the data source")) << message.toStdString();
    EXPECT_FALSE(elsewhere.reached());
  }
  connect(asWriter("SELECT CURRENT_USER() AS who"));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), QStringList{"label writer@localhost"});
  EXPECT_FALSE(elsewhere.reached());
}

// What a client of MariaDB answers the listener's greeting with when it
// logs in with `password`.
QByteArray answerFor(const QByteArray& password) {
  const auto sha1 = [](const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); };
  QByteArray answer = sha1(password);
  const QByteArray mask = sha1(test::LoginListener::challenge() + sha1(sha1(password)));
  for (qsizetype i = 0; i < answer.size(); ++i) answer[i] = static_cast<char>(answer[i] ^ mask[i]);
  return answer;
}

// A server a project names without a data source gets no password but the
// one its connection string gives, which the window masks: not MYSQL_PWD,
// which MariaDB's client library would take for a connection given none.
// (The program, and these tests' main, also remove MYSQL_PWD at start.)
TEST_F(MariaDbProjectStatement, AServerTheProjectNamesGetsOnlyThePasswordItGives) {
  test::LoginListener listener(test::LoginListener::Protocol::MariaDB);
  ASSERT_NE(listener.port(), 0);
  const auto restore = qScopeGuard([] { qunsetenv("MYSQL_PWD"); });
  qputenv("MYSQL_PWD", QByteArrayLiteral("from-environment"));
  const QString server = "Driver=MariaDB;Server=127.0.0.1;Port=" + QString::number(listener.port()) + ";UID=app";
  struct Case {
    QString connection;
    QString passwordShown;
    QByteArray answer;
  };
  const Case cases[] = {
      {server, "(none)", ""},
      {server + ";PWD=", "(none)", ""},
      {server + ";PWD={given}", "••••••••", answerFor("given")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection.toStdString());
    listener.forget();
    DBConnectionRow row = asWriter("SELECT 1");
    row.ConnectionString = c.connection;
    connect(row);
    recorder.consentAnswers = {true};
    QString message;
    EXPECT_EQ(import(&message), 2);
    // What the window said of this connection (asked once for each).
    ASSERT_FALSE(recorder.consentRequests.empty());
    EXPECT_EQ(recorder.consentRequests.back().details.back(),
              (std::pair<QString, QString>("Password", c.passwordShown)));
    const std::optional<test::LoginListener::Login> login = listener.lastLogin();
    ASSERT_TRUE(login) << message.toStdString();
    EXPECT_EQ(login->user, "app");
    EXPECT_EQ(login->password, std::optional<QByteArray>(c.answer));
  }
}

// Nor does such a server get more than that password: asked to log in
// again with another plug-in (the clear-text one, which would send the
// password as it is typed; a Kerberos one would send a ticket), the client
// has none to load and sends no password again. A data source set up here
// loads the plug-ins the server asks for, as it always has.
TEST_F(MariaDbProjectStatement, AServerTheProjectNamesGetsNoAuthenticationPlugIn) {
  test::LoginListener listener(test::LoginListener::Protocol::MariaDB, "mysql_clear_password");
  ASSERT_NE(listener.port(), 0);
  const QString port = QString::number(listener.port());
  QFile sources(file("odbc.ini"));
  ASSERT_TRUE(sources.open(QIODevice::Append));
  sources.write(QString("\n[Listener]\nDriver=MariaDB\nServer=127.0.0.1\nPort=%1\n").arg(port).toUtf8());
  sources.close();
  // Whether the password went again as it is typed.
  const std::pair<QString, bool> cases[] = {
      {"Driver=MariaDB;Server=127.0.0.1;Port=" + port + ";UID=app;PWD={given}", false},
      {"DSN=Listener;UID=app;PWD={given}", true},
  };
  for (const auto& [connection, clearText] : cases) {
    SCOPED_TRACE(connection.toStdString());
    listener.forget();
    DBConnectionRow row = asWriter("SELECT 1");
    row.ConnectionString = connection;
    connect(row);
    recorder.consentAnswers = {true};
    QString message;
    EXPECT_EQ(import(&message), 2);
    const std::optional<test::LoginListener::Login> login = listener.lastLogin();
    ASSERT_TRUE(login) << message.toStdString();
    EXPECT_EQ(login->password, std::optional<QByteArray>(answerFor("given")));
    EXPECT_EQ(login->switchedAnswer.value_or(QByteArray()).contains("given"), clearText) << message.toStdString();
  }
}

// A data source named alone, with no user or password of the project's,
// logs in as the user it keeps, with its password: the one the window
// names.
TEST_F(MariaDbProjectStatement, ADataSourceNamedAloneLogsInAsItsOwnUser) {
  DBConnectionRow row = asWriter("SELECT CURRENT_USER() AS who");
  row.ConnectionString.clear();
  row.DataSource = "Stored";
  connect(row);
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), QStringList{"label writer@localhost"});
  ASSERT_FALSE(recorder.consentRequests.empty());
  const auto& details = recorder.consentRequests.back().details;
  EXPECT_EQ(std::vector(details.end() - 2, details.end()),
            (std::vector<std::pair<QString, QString>>{{"User", "label writer"},
                                                     {"Password", "stored with the data source"}}));
}

// A password typed into a connection string in braces, with ';', braces, a
// '+' and a "%41" in it, reaches the server whole.
TEST_F(MariaDbProjectStatement, APasswordInBracesReachesTheServerWhole) {
  DBConnectionRow row = asWriter("SELECT CURRENT_USER() AS who");
  row.ConnectionString = "Driver=MariaDB;Socket=" + server +
                         "/run/server.sock;Database=labels;UID=brace user;PWD={w;r}}i{t+e%41r}";
  connect(row);
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), QStringList{"brace user@localhost"});
}

}  // namespace
}  // namespace lorvane
