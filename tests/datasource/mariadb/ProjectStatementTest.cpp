// What a project's connection and statement can do to the user's own
// MariaDB server (started for these tests by server.sh): no statement
// changes its tables, a password stored with a data source never goes to
// another host, and a host the project names gets no password but the one
// the project gives.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>

#include "ImportFixture.h"
#include "LoginListener.h"
#include "LoopbackListener.h"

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

  QString parts() {
    connect(asWriter("SELECT GROUP_CONCAT(`Code` ORDER BY `Code`) FROM `Parts`"));
    QString message;
    EXPECT_EQ(import(&message), 1) << message.toStdString();
    return rows().value(0);
  }

  QString server;
};

// Statements that change the tables, on a login that may: each fails with
// the server's refusal to write in a read-only transaction, or is refused
// as several statements before anything connects; the rows are all there.
TEST_F(MariaDbProjectStatement, AStatementThatDeletesRowsLeavesThem) {
  ASSERT_EQ(parts(), "A1,B2");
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
    connect(asWriter(statement));
    QString message;
    EXPECT_EQ(import(&message), 2);
    EXPECT_TRUE(message.contains(reason)) << message.toStdString();
    EXPECT_EQ(parts(), "A1,B2");
  }
  // Nor at connection.
  DBConnectionRow initial = asWriter("SELECT 1");
  initial.ConnectionString = "Driver=MariaDB;Socket=" + server +
                             "/run/server.sock;Database=labels;UID=label writer;PWD=writer;INITSTMT=DELETE FROM `Parts`";
  connect(initial);
  QString message;
  EXPECT_EQ(import(&message), 2);
  EXPECT_TRUE(message.contains("\"INITSTMT\" cannot be used")) << message.toStdString();
  EXPECT_EQ(parts(), "A1,B2");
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
