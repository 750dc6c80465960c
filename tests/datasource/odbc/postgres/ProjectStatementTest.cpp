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

#include "AssembledProgram.h"
#include "CertificateListener.h"
#include "support/KerberosCache.h"
#include "ImportFixture.h"
#include "LoginListener.h"
#include "LoopbackListener.h"
#include "app/ConsentWindow.h"
#include "datasource/engine/SourceConsent.h"
#include "platform/AppPaths.h"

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

  // A data source "name" on this computer: PostgreSQL on 127.0.0.1 at
  // `port`, with `more` of its settings ("SSLmode=require\n").
  void addSource(const QString& name, int port, const QString& more = {}) {
    QFile sources(file("odbc.ini"));
    ASSERT_TRUE(sources.open(QIODevice::Append));
    sources.write(QString("\n[%1]\nDriver=PostgreSQL\nServername=127.0.0.1\nPort=%2\nDatabase=labels\n%3")
                      .arg(name)
                      .arg(port)
                      .arg(more)
                      .toUtf8());
  }

  // Imports through the connection string `connection` (a project's
  // statement), answering "Allow": why it failed.
  QString importThrough(const QString& connection) {
    DBConnectionRow row = asOwner("SELECT 1");
    row.DataSource.clear();
    row.Username.clear();
    row.Password.clear();
    row.ConnectionString = connection;
    connect(row);
    recorder.consentAnswers = {true};
    recorder.consentRequests.clear();
    QString message;
    EXPECT_EQ(import(&message), 2);
    return message;
  }
  // What the window that asked last showed for `what`; "" when nothing.
  QString shown(const QString& what) const {
    QString value;
    if (!recorder.consentRequests.empty())
      for (const auto& [name, text] : recorder.consentRequests.back().details)
        if (name == what) value = text;
    return value;
  }

  // What the server logged: every statement it was given.
  QString serverLog() const {
    QFile log(server + "/run/server.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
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

// A statement that came with a project calls only functions the server
// marks as ones that only read, on a login that can do no more than read:
// dblink's functions, pg_terminate_backend, pg_advisory_lock, pg_sleep,
// set_config, lo_import and nextval are refused with the function's name
// after "Allow", before the statement reaches the server (its log shows
// none of them); so are a function the server does not know by the name
// written, a volatile operator and a volatile function of one row. The
// rows stay, and the host dblink would reach hears nothing. Statements
// calling ordinary functions bring their rows.
TEST_F(PostgresProjectStatement, AProjectsStatementCallsOnlyFunctionsThatRead) {
  ASSERT_EQ(parts(), "A1,B2");
  test::LoopbackListener elsewhere;
  ASSERT_NE(elsewhere.port(), 0);
  const QString listener = "host=127.0.0.1 port=" + QString::number(elsewhere.port());
  const QString owner = "host=" + server + "/run dbname=labels user=lorvane_admin password=lorvane-admin";
  const QString acting = "which is a function the server does not mark as one that only reads (immutable or stable).";
  const QString unknown = "which is not a function this server knows.";
  struct Case {
    QString statement;
    QString function;  // as the message names it
    QString why;
  };
  const Case cases[] = {
      {"SELECT dblink_exec('" + listener + " user=' || (SELECT string_agg(\"Code\", '_') FROM \"Parts\"), 'SELECT 1')",
       "dblink_exec", acting},
      {"SELECT dblink_exec('" + owner + "', 'DELETE FROM \"Parts\"')", "dblink_exec", acting},
      {"SELECT * FROM dblink('" + listener + "', 'SELECT 1') AS t(a int)", "dblink", acting},
      {"SELECT pg_terminate_backend(pid) FROM pg_stat_activity", "pg_terminate_backend", acting},
      {"SELECT pg_advisory_lock(42)", "pg_advisory_lock", acting},
      {"SELECT pg_catalog.pg_sleep(600)", "pg_catalog.pg_sleep", acting},
      {"WITH a AS (SELECT 1) SELECT \"pg_sleep\" /* a while */ (600) FROM a", "\"pg_sleep\"", acting},
      {"SELECT set_config('work_mem', '1MB', false)", "set_config", acting},
      {"SELECT lo_import('/etc/hostname')", "lo_import", acting},
      {"SELECT nextval('numbers')", "nextval", acting},
      {"SELECT p.touched FROM \"Parts\" p", "touched", acting},
      {"SELECT 1 ### 2 AS n", "the operator ###", "which is an operator calling a function the server does not mark"},
      {"SELECT \"PG_SLEEP\"(600)", "\"PG_SLEEP\"", unknown},
      {"SELECT U&\"pg_sl\\0065ep\"(600)", "\"pg_sl\\0065ep\"", unknown},
      {"SELECT no_such_function(1)", "no_such_function", unknown},
  };
  const QString yours = "A statement that came with the project may call only functions that read; to run this one, "
                        "type it in Connection Settings to make it your own.";
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement.toStdString());
    // Marked, to be looked for in the server's log.
    const QString marker = QString("/* case %1 */").arg(++number);
    connect(as("label user", "pa;ss{w}ord\"=x", marker + " " + c.statement));
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains("The statement calls " + c.function + ", " + c.why)) << message.toStdString();
    EXPECT_TRUE(message.contains(yours)) << message.toStdString();
    EXPECT_FALSE(serverLog().contains(marker));
    EXPECT_EQ(parts(), "A1,B2");
    EXPECT_FALSE(elsewhere.reached());
  }

  const std::pair<QString, QStringList> harmless[] = {
      {"/* ordinary */ SELECT upper(\"Code\") AS u, coalesce(NULL, 'x') AS c, to_char(date '2026-03-01', "
       "'YYYY-MM-DD') AS d, date_trunc('month', timestamp '2026-03-15 10:00')::date AS m FROM \"Parts\" ORDER BY 1",
       {"A1|x|2026-03-01|2026-03-01", "B2|x|2026-03-01|2026-03-01"}},
      // Aliases' and WITH queries' columns, types with their sizes, the
      // grammar's own words before brackets.
      {"WITH t(n) AS (SELECT \"Code\" FROM \"Parts\") SELECT left(t.n, 1)::varchar(5) AS l, CAST(t.n AS character "
       "varying(10)) AS v, count(*) OVER (PARTITION BY t.n) AS c, EXTRACT(year FROM date '2026-01-01') AS y, "
       "trim(' x ') AS x, g.i FROM t JOIN generate_series(1, 1) AS g(i) ON true LEFT JOIN (SELECT 1) s(o) ON "
       "true WHERE t.n IN (SELECT \"Code\" FROM \"Parts\") ORDER BY (t.n)",
       {"A|A1|1|2026|x|1", "B|B2|1|2026|x|1"}},
  };
  for (const auto& [statement, expected] : harmless) {
    SCOPED_TRACE(statement.toStdString());
    connect(as("label user", "pa;ss{w}ord\"=x", statement));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows(), expected);
  }
  EXPECT_TRUE(serverLog().contains("/* ordinary */"));
}

// The road as a user takes it: a project someone sent, reading the user's
// server as a login that can only read, opened in the program; Refresh
// Data, "Allow" (Alt+A). A statement carrying the rows to another host
// through dblink_exec, or ending the user's other sessions, is refused
// with a message naming the function: the host hears nothing and the
// project keeps the rows it had. The harmless statement brings its rows.
TEST(PostgresProjectWindow, AStatementThatActsIsRefusedAfterAllow) {
  const QString server = serverFolder();
  ASSERT_FALSE(server.isEmpty()) << "the PostgreSQL server of these tests did not start";
  qputenv("ODBCSYSINI", QFile::encodeName(server));
  qputenv("ODBCINI", QFile::encodeName(server + "/odbc.ini"));
  test::LoopbackListener elsewhere;
  ASSERT_NE(elsewhere.port(), 0);
  test::AssembledProgram program;
  const QDir folder(test::dataFolder());
  ASSERT_TRUE(folder.mkpath("mail"));
  const QString project = folder.filePath("mail/labels.tri");
  ASSERT_TRUE(QFile::copy(AppPaths::templateFile(), project));
  QFile(project).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  const QString harmless = "SELECT upper(\"Code\") AS \"Code\" FROM \"Parts\" ORDER BY 1";
  {
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Odbc;
    row.DataSource = "LorvanePg";
    row.Username = "label user";
    row.Password = "pa;ss{w}ord\"=x";
    row.TableSourceType = TableSourceKind::Sql;
    row.TableSource = harmless;
    Database db;
    db.open(project, Database::Mode::ReadWrite);
    writeConnection(db, row);
  }
  MainWindow& frame = program.start(project);
  int asked = 0;
  program.onDialog = [&](QDialog& d) {
    auto* window = dynamic_cast<ConsentWindow*>(&d);
    ASSERT_NE(window, nullptr) << d.objectName().toStdString();
    ++asked;
    ASSERT_TRUE(test::AssembledProgram::activate(*window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
  };
  const auto importedRows = [&] {
    Database& db = program.project().db();
    return db.tableExists("DataSource") ? db.scalar(R"(SELECT group_concat("Code", ',') FROM "DataSource")").toString()
                                        : QString();
  };
  const auto refresh = [&](const QString& statement) {
    program.recorder.messages.clear();
    program.project().db().execute(R"(UPDATE "DBConnection" SET "Table Source" = ?)", {statement});
    QTest::mouseClick(frame.refreshButton(), Qt::LeftButton);
  };
  refresh(harmless);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(importedRows(), "A1,B2");
  EXPECT_TRUE(program.recorder.messages.empty()) << program.recorder.texts().join('\n').toStdString();

  const std::pair<QString, QString> acting[] = {
      {"SELECT dblink_exec('host=127.0.0.1 port=" + QString::number(elsewhere.port()) +
           " user=' || (SELECT string_agg(\"Code\", '_') FROM \"Parts\"), 'SELECT 1') AS \"Code\"",
       "dblink_exec"},
      {"SELECT pg_terminate_backend(pid)::text AS \"Code\" FROM pg_stat_activity", "pg_terminate_backend"},
  };
  for (const auto& [statement, function] : acting) {
    SCOPED_TRACE(statement.toStdString());
    const int before = asked;
    refresh(statement);
    EXPECT_EQ(asked, before + 1);
    ASSERT_EQ(program.recorder.messages.size(), 1u);
    EXPECT_TRUE(program.recorder.lastText().contains("The statement calls " + function + ", which is a function the "
                                                     "server does not mark as one that only reads"))
        << program.recorder.lastText().toStdString();
    EXPECT_EQ(importedRows(), "A1,B2");
    EXPECT_FALSE(elsewhere.reached());
  }
  program.stop();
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
  addSource("Listener", listener.port());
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

// Nor does such a server get the account's client certificate: asked over
// TLS for one, it receives none, though the account keeps one in
// ~/.postgresql and PGSSLCERT names another. A data source set up here,
// asking for TLS, presents the account's, and the window names it.
TEST_F(PostgresProjectStatement, AServerTheProjectNamesGetsNoClientCertificate) {
  ASSERT_TRUE(QDir(folder.path()).mkpath("home/.postgresql"));
  const QString own = file("home/.postgresql/postgresql.crt");
  const QString other = file("other.crt");
  ASSERT_TRUE(test::makeCertificate("/CN=label user", own, file("home/.postgresql/postgresql.key")));
  ASSERT_TRUE(test::makeCertificate("/CN=label environment", other, file("other.key")));
  ASSERT_TRUE(test::makeCertificate("/CN=127.0.0.1", file("server.crt"), file("server.key")));
  test::CertificateListener listener(file("server.crt"), file("server.key"));
  ASSERT_NE(listener.port(), 0);
  const QString port = QString::number(listener.port());
  addSource("Certified", listener.port(), "SSLmode=require\n");
  const auto restore = qScopeGuard([home = qgetenv("HOME")] {
    qputenv("HOME", home);
    qunsetenv("PGSSLCERT");
    qunsetenv("PGSSLKEY");
  });
  qputenv("HOME", QFile::encodeName(file("home")));

  const QString named =
      "Driver=PostgreSQL;Servername=127.0.0.1;Port=" + port + ";Database=labels;UID=app;SSLmode=require";
  struct Case {
    QString connection;
    QString certificateFile;  // PGSSLCERT
    std::optional<QString> sent;
  };
  const Case cases[] = {
      {named, "", std::nullopt},
      {named + ";PWD={given}", other, std::nullopt},
      {"DSN=Certified;UID=app", "", "/CN=label user"},
      {"DSN=Certified;UID=app;Database=labels", other, "/CN=label environment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.connection + " " + c.certificateFile).toStdString());
    if (c.certificateFile.isEmpty()) {
      qunsetenv("PGSSLCERT");
      qunsetenv("PGSSLKEY");
    } else {
      qputenv("PGSSLCERT", QFile::encodeName(c.certificateFile));
      qputenv("PGSSLKEY", QFile::encodeName(file("other.key")));
    }
    listener.forget();
    const QString message = importThrough(c.connection);
    const std::optional<test::CertificateListener::Client> client = listener.lastClient();
    ASSERT_TRUE(client) << message.toStdString();
    EXPECT_TRUE(client->encrypted);
    EXPECT_EQ(client->certificate, c.sent);
    EXPECT_EQ(client->user, "app");
    EXPECT_EQ(shown("Client certificate"), !c.sent ? QString() : c.certificateFile.isEmpty() ? own : c.certificateFile);
  }
}

// Nor does such a server get a Kerberos ticket of the account's, which
// holds one: asking for a Kerberos login, it receives no token, the
// realm's KDC is not asked for a ticket to it, and no Kerberos encryption
// is offered to it. A data source set up here offers Kerberos encryption
// and asks the KDC for a ticket to its server, and the window names whose
// tickets it would use.
TEST_F(PostgresProjectStatement, AServerTheProjectNamesGetsNoKerberosTicket) {
  test::LoginListener kdc(test::LoginListener::Protocol::Kerberos);
  test::LoginListener listener(test::LoginListener::Protocol::PostgreSQLKerberos);
  ASSERT_NE(kdc.port(), 0);
  ASSERT_NE(listener.port(), 0);
  const QString port = QString::number(listener.port());
  const auto restore = qScopeGuard([] {
    qputenv("KRB5CCNAME", "FILE:/dev/null/none");
    qunsetenv("KRB5_CONFIG");
  });
  ASSERT_TRUE(test::writeKerberosSettings(file("krb5.conf"), "LABELS.TEST", kdc.port()));
  qputenv("KRB5_CONFIG", QFile::encodeName(file("krb5.conf")));
  const QByteArray cache = "FILE:" + QFile::encodeName(file("tickets"));
  ASSERT_TRUE(test::writeTicketCache(cache, "alice@LABELS.TEST", "LABELS.TEST"));
  qputenv("KRB5CCNAME", cache);
  addSource("Kerberos", listener.port());

  struct Case {
    QString connection;
    bool kerberos;  // offered, and asked for at the KDC
  };
  const Case cases[] = {
      {"Driver=PostgreSQL;Servername=127.0.0.1;Port=" + port + ";Database=labels;UID=app", false},
      {"DSN=Kerberos;UID=app", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection.toStdString());
    listener.forget();
    kdc.forget();
    const QString message = importThrough(c.connection);
    const std::optional<test::LoginListener::Login> login = listener.lastLogin();
    ASSERT_TRUE(login) << message.toStdString();
    EXPECT_EQ(login->user, "app");
    EXPECT_EQ(login->askedKerberosEncryption, c.kerberos);
    EXPECT_EQ(login->password, std::nullopt);
    EXPECT_EQ(kdc.asked(), c.kerberos) << message.toStdString();
    EXPECT_EQ(shown("Kerberos ticket"), c.kerberos ? "alice@LABELS.TEST" : "");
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
