// What a project's connection and statement can do to the user's own
// PostgreSQL server (started for these tests by server.sh): no statement
// changes its rows or reaches the server's files and programs, a password
// stored with a data source never goes to another host, and a host the
// project names gets no password but the one the project gives.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "ImportFixture.h"
#include "LoginListener.h"
#include "LoopbackListener.h"
#include "datasource/SourceConsent.h"

namespace lorvane {
namespace {

QString serverFolder() {
  QFile state(QStringLiteral(LORVANE_POSTGRES_STATE));
  if (!state.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(state.readAll()).trimmed();
}

class PostgresProjectStatement : public test::ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    server = serverFolder();
    ASSERT_FALSE(server.isEmpty()) << "the PostgreSQL server of these tests did not start";
    // The server's own data source, and one that keeps the owner's user
    // name and password.
    QFile lists(file("odbc.ini"));
    ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
    lists.write(QString("[LorvanePg]\nDriver=PostgreSQL\nServername=%1/run\nPort=5432\nDatabase=labels\n\n"
                        "[Stored]\nDriver=PostgreSQL\nServername=%1/run\nPort=5432\nDatabase=labels\n"
                        "Username=lorvane_admin\nPassword=lorvane-admin\n")
                    .arg(server)
                    .toUtf8());
    lists.close();
    qputenv("ODBCSYSINI", QFile::encodeName(server));
    qputenv("ODBCINI", QFile::encodeName(file("odbc.ini")));
  }

  // The owner of the tables, a superuser of the server.
  DBConnectionRow asOwner(const QString& statement) { return as("lorvane_admin", "lorvane-admin", statement); }
  DBConnectionRow as(const QString& user, const QString& password, const QString& statement) {
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Odbc;
    row.DataSource = "LorvanePg";
    row.Username = user;
    row.Password = password;
    row.TableSourceType = TableSourceKind::Sql;
    row.TableSource = statement;
    return row;
  }
  // `row` as the user types it in Connection Settings.
  DBConnectionRow typed(DBConnectionRow row) {
    rememberUsersChoice(row, true, true);
    return row;
  }

  // The rows of "Parts", as the owner counts them.
  QString parts() {
    connect(typed(asOwner("SELECT string_agg(\"Code\", ',' ORDER BY \"Code\") FROM \"Parts\"")));
    QString message;
    EXPECT_EQ(import(&message), 1) << message.toStdString();
    return rows().value(0);
  }

  QString server;
};

// Statements that delete rows, typed by the owner on their own login: each
// fails with the server's refusal to write in a read-only transaction, or
// is refused as several statements before anything connects; the rows are
// all there.
TEST_F(PostgresProjectStatement, AStatementThatDeletesRowsLeavesThem) {
  ASSERT_EQ(parts(), "A1,B2");
  const QString readOnly = "read-only transaction";
  const QString several = "more than one statement";
  const std::pair<QString, QString> cases[] = {
      {"DELETE FROM \"Parts\" RETURNING \"Code\"", readOnly},
      // (read through a cursor, which takes no such statement)
      {"WITH gone AS (DELETE FROM \"Parts\" RETURNING *) SELECT * FROM gone", "data-modifying"},
      {"DO $$BEGIN DELETE FROM \"Parts\"; END$$", readOnly},
      {"SELECT set_config('transaction_read_only', 'off', false)", "read-write"},
      {"DELETE FROM \"Parts\"; COMMIT; SELECT 1", several},
      {"COMMIT; DELETE FROM \"Parts\" RETURNING 1", several},
      {"SELECT 1 /* ; */; DELETE FROM \"Parts\" RETURNING 1", several},
      {"SELECT $x$;$x$; DELETE FROM \"Parts\" RETURNING 1", several},
  };
  for (const auto& [statement, reason] : cases) {
    SCOPED_TRACE(statement.toStdString());
    recorder.messages.clear();
    connect(typed(asOwner(statement)));
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains(reason)) << message.toStdString();
    EXPECT_EQ(parts(), "A1,B2");
  }
  // Nor at connection.
  DBConnectionRow settings = asOwner("SELECT 1");
  settings.ConnectionString = "DSN=Stored;ConnSettings={DELETE FROM \"Parts\"}";
  connect(settings);
  QString message;
  EXPECT_EQ(import(&message), 2);
  EXPECT_TRUE(message.contains("\"ConnSettings\" cannot be used")) << message.toStdString();
  EXPECT_EQ(parts(), "A1,B2");
}

// A statement that came with a project, on a login that can do more than
// read (a superuser, a member of pg_read_server_files): refused with the
// reason, whatever it is; it neither reaches another session through
// dblink, nor runs a program, nor reads a file. Typed by the user on a
// login that can only read, the same statements fail on the server's
// refusals, as ever; the project's harmless statement brings its rows
// there.
TEST_F(PostgresProjectStatement, AProjectsStatementRunsOnlyOnALoginThatCanOnlyRead) {
  ASSERT_EQ(parts(), "A1,B2");
  const QString ran = server + "/run/ran.txt";
  const QString elsewhere = "host=" + server + "/run dbname=labels";
  const QString deleteThrough = "SELECT dblink_exec('" + elsewhere +
                                " user=lorvane_admin password=lorvane-admin', 'DELETE FROM \"Parts\"')";
  const QString program = "COPY (SELECT 1) TO PROGRAM 'touch " + ran + "'";
  const QString readFile = "SELECT pg_read_file('postgresql.conf') AS settings";
  const QString harmless = "SELECT \"Code\" FROM \"Parts\" ORDER BY 1";
  const QString superuser = "can do more than read its database (it is a superuser), so a statement that came with "
                            "the project is not run on it. To run it, connect with an account that can only read, or "
                            "type the statement in Connection Settings to make it your own.";
  const QString filer = "(it is a member of pg_read_server_files)";
  const DBConnectionRow filerRow = as("label filer", "filer", readFile);
  const DBConnectionRow reader = as("label user", "pa;ss{w}ord\"=x", harmless);
  struct Case {
    DBConnectionRow row;
    QString reason;  // a part of it
  };
  auto on = [](DBConnectionRow row, const QString& statement) {
    row.TableSource = statement;
    return row;
  };
  const Case cases[] = {
      {asOwner(deleteThrough), superuser},
      {asOwner(program), "The statement begins with COPY. Only a statement that reads (SELECT or WITH) can run"},
      {asOwner(readFile), superuser},
      {asOwner(harmless), superuser},
      {filerRow, filer},
      {on(filerRow, harmless), filer},
      // The reader's own, typed: the server refuses.
      {typed(on(reader, "SELECT dblink_exec('" + elsewhere + "', 'DELETE FROM \"Parts\"')")), "password"},
      {typed(on(reader, program)), "pg_execute_server_program"},
      {typed(on(reader, readFile)), "permission denied for function pg_read_file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.row.Username + ": " + c.row.TableSource).toStdString());
    connect(c.row);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
    EXPECT_FALSE(message.contains("max_connections")) << message.toStdString();
    EXPECT_EQ(parts(), "A1,B2");
    EXPECT_FALSE(QFile::exists(ran));
  }
  connect(reader);
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));
  // A table is read on any login.
  DBConnectionRow table = asOwner("Parts");
  table.TableSourceType = TableSourceKind::Table;
  connect(table);
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));
}

// A connection string naming the data source that keeps the password, with
// a host or port of its own, is refused before anything connects: the
// listener on that port is never reached. The data source alone connects
// to its own server with its own password.
TEST_F(PostgresProjectStatement, AStoredPasswordNeverLeavesForAnotherHost) {
  test::LoopbackListener elsewhere;
  ASSERT_NE(elsewhere.port(), 0);
  const QString port = QString::number(elsewhere.port());
  const QString strings[] = {
      "DSN=Stored;Servername=127.0.0.1;Port=" + port,
      "DSN=Stored;server=127.0.0.1;port=" + port,
      "DSN=Stored;Port=" + port,
      "DSN=Stored;pqopt={host=127.0.0.1 port=" + port + "}",
      "DSN=Stored" + QString(QChar(0x13B)) + "Servername" + QString(QChar(0x13D)) + "127.0.0.1",
  };
  for (const QString& string : strings) {
    SCOPED_TRACE(string.toStdString());
    DBConnectionRow row = asOwner("SELECT 1 AS one");
    row.ConnectionString = string;
    row.DataSource.clear();
    connect(row);
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_FALSE(message.contains("lorvane-admin"));
    EXPECT_FALSE(elsewhere.reached());
  }
  DBConnectionRow own = asOwner("SELECT current_user AS who");
  own.ConnectionString = "DSN=Stored";
  connect(typed(own));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), QStringList{"lorvane_admin"});
  EXPECT_FALSE(elsewhere.reached());
}

// A server a project names without a data source gets no password but the
// one its connection string gives, which the window masks: not the
// account's ~/.pgpass, nor the file PGPASSFILE names, each with a line for
// every server. (PGPASSWORD and PGSERVICE never reach the driver: the
// program, and these tests' main, remove them at start.) A data source set
// up here, whose server a project cannot change, keeps its ~/.pgpass line,
// and the window says so.
TEST_F(PostgresProjectStatement, AServerTheProjectNamesGetsOnlyThePasswordItGives) {
  test::LoginListener listener(test::LoginListener::Protocol::PostgreSQL);
  ASSERT_NE(listener.port(), 0);
  const QString port = QString::number(listener.port());
  QFile sources(file("odbc.ini"));
  ASSERT_TRUE(sources.open(QIODevice::Append));
  sources.write(QString("\n[Listener]\nDriver=PostgreSQL\nServername=127.0.0.1\nPort=%1\nDatabase=labels\n")
                    .arg(port)
                    .toUtf8());
  sources.close();
  // Password files as users keep them: readable by their owner only.
  ASSERT_TRUE(QDir(folder.path()).mkpath("home"));
  const QString pgpass = file("home/.pgpass");
  const QString passfile = file("passwords");
  for (const auto& [path, password] : {std::pair{pgpass, "from-pgpass"}, std::pair{passfile, "from-passfile"}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("*:*:*:app:") + password + "\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
  }
  const auto restore = qScopeGuard([home = qgetenv("HOME")] {
    qputenv("HOME", home);
    qunsetenv("PGPASSFILE");
  });
  qputenv("HOME", QFile::encodeName(file("home")));

  const QString server = "Driver=PostgreSQL;Servername=127.0.0.1;Port=" + port + ";Database=labels;UID=app";
  struct Case {
    QString connection;
    QString passwordFile;  // PGPASSFILE
    QString passwordShown;
    std::optional<QByteArray> passwordSent;
  };
  const Case cases[] = {
      {server, "", "(none)", std::nullopt},
      {server, passfile, "(none)", std::nullopt},
      {server + ";PWD={given}", "", "••••••••", "given"},
      {server + ";PWD={given}", passfile, "••••••••", "given"},
      {"DSN=Listener;UID=app", "", "(none, or a line in ~/.pgpass for this server)", "from-pgpass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.connection + " " + c.passwordFile).toStdString());
    if (c.passwordFile.isEmpty())
      qunsetenv("PGPASSFILE");
    else
      qputenv("PGPASSFILE", QFile::encodeName(c.passwordFile));
    listener.forget();
    DBConnectionRow row = asOwner("SELECT 1");
    row.DataSource.clear();
    row.Username.clear();
    row.Password.clear();
    row.ConnectionString = c.connection;
    connect(row);
    recorder.consentAnswers = {true};
    QString message;
    EXPECT_EQ(import(&message), 2);
    // What the window said of this connection (asked once for each).
    ASSERT_FALSE(recorder.consentRequests.empty());
    const auto& details = recorder.consentRequests.back().details;
    EXPECT_EQ(details.back(), (std::pair<QString, QString>("Password", c.passwordShown)));
    const std::optional<test::LoginListener::Login> login = listener.lastLogin();
    ASSERT_TRUE(login) << message.toStdString();
    EXPECT_EQ(login->user, "app");
    EXPECT_EQ(login->password, c.passwordSent);
  }
}

// A password typed into a connection string in braces, with ';', braces, a
// '+' and a "%41" in it, reaches the server whole: it goes on in braces,
// which the driver neither splits nor decodes.
TEST_F(PostgresProjectStatement, APasswordInBracesReachesTheServerWhole) {
  DBConnectionRow row = asOwner("SELECT current_user AS who");
  row.ConnectionString = "Driver=PostgreSQL;Servername=" + server +
                         "/run;Port=5432;Database=labels;UID=brace user;PWD={w;r}}i{t+e%41r}";
  connect(row);
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), QStringList{"brace user"});
}

}  // namespace
}  // namespace lorvane
