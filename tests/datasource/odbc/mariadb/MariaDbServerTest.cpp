// ODBC imports from a real MariaDB server, started for these tests by
// server.sh (see tests/datasource/CMakeLists.txt), compared cell by cell
// with what the server's own client exports.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "ImportFixture.h"
#include "SameNumbers.h"
#include "windowkit/ProgressPopup.h"
#include "support/ProgressWindow.h"
#include "datasource/odbc/OdbcSource.h"
#include "datasource/engine/SourceConsent.h"

namespace lorvane {
namespace {

const QString kPassword = QStringLiteral("pa;ss{w}ord\"=x");
const QString kUser = QStringLiteral("label user");
const QString kTable = QStringLiteral("Price \"list\" `2026`");

QString serverFolder() {
  QFile state(QStringLiteral(LORVANE_MARIADB_STATE));
  if (!state.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(state.readAll()).trimmed();
}

class MariaDbServerTest : public test::ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    server = serverFolder();
    ASSERT_FALSE(server.isEmpty()) << "the MariaDB server of these tests did not start";
    qputenv("ODBCSYSINI", QFile::encodeName(server));
    qputenv("ODBCINI", QFile::encodeName(server + "/odbc.ini"));
  }

  DBConnectionRow source(int type, const QString& what) {
    DBConnectionRow row;
    row.ConnectionType = ConnectionKind::Odbc;
    row.DataSource = "LorvaneMaria";
    row.Username = kUser;
    row.Password = kPassword;
    row.TableSourceType = static_cast<TableSourceKind>(type);
    row.TableSource = what;
    return row;
  }

  // The rows of `sql` as the server's own client exports them, cells joined
  // by "|", a null as an empty cell.
  QStringList exported(const QString& sql) {
    QProcess client;
    client.start("mariadb", {"--no-defaults", "--socket=" + server + "/run/server.sock", "--user=" + kUser,
                             "--password=" + kPassword, "--default-character-set=utf8mb4", "--batch", "--raw",
                             "--skip-column-names", "--database=labels", "--execute=" + sql});
    EXPECT_TRUE(client.waitForFinished(30000));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    QStringList out;
    for (const QString& line : QString::fromUtf8(client.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
      QStringList cells = line.split('\t');
      for (QString& cell : cells)
        if (cell == "NULL") cell.clear();
      out << cells.join('|');
    }
    return out;
  }

  QString server;
};

// A table whose name holds a backtick, a quote and blanks, read through a
// DSN whose password holds ';', braces and a quote: every value as the
// server's client shows it, in every script; the binary column empty.
TEST_F(MariaDbServerTest, ValuesMatchTheServersOwnExport) {
  connect(source(1, kTable));
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(columns(), (QStringList{"Count", "Code", "Name", "Price", "Weight", "Made", "Changed", "Picture", "Big",
                                    "Remove", "Print Label"}));
  const QStringList expected =
      exported("SELECT `Code`, `Name`, `Price`, `Weight`, `Made`, `Changed`, '', `Big` FROM `Price \"list\" ``2026```");
  ASSERT_EQ(expected.size(), 3);
  test::ExpectSameRows(rows(), expected, {{3}});
  EXPECT_TRUE(recorder.messages.empty());
}

// Floating-point values arrive as the server holds them, not as a text the
// driver rounds: a FLOAT's single-precision value whole (the server's own
// client shows it to six digits; in a sum it shows the value itself), a
// DOUBLE's in as few digits as read back as it.
TEST_F(MariaDbServerTest, FloatingPointValuesArriveAsTheServerHoldsThem) {
  for (const QString& what : {QString("Measures"), QString("SELECT `Code`, `Single`, `Double`, `Real` FROM `Measures`")}) {
    SCOPED_TRACE(what.toStdString());
    connect(source(what.startsWith("SELECT") ? 3 : 1, what));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    test::ExpectSameRows(rows(), exported("SELECT `Code`, `Single` + 0, `Double`, `Real` FROM `Measures`"),
                         {{1, true}, {2}, {3}});
    EXPECT_EQ(rows().mid(0, 4), (QStringList{"seven digits|1234567|1234567|1234567",
                                             "two to the 24th|16777216|16777216|16777216", "a tenth|0.1|0.1|0.1",
                                             "nine digits|123456790|0.30000000000000004|123456789.125"}));
    EXPECT_EQ(rows().value(7), "none|||");
  }
}

// Bit strings arrive as the numbers they hold, as the server shows them
// in a sum: 0 is "0", not empty like a null.
TEST_F(MariaDbServerTest, BitStringsArriveAsNumbers) {
  const std::pair<QString, QString> cases[] = {
      {"Flags", "SELECT `Code`, `On` + 0, `Mask` + 0, `Wide` + 0 FROM `Flags`"},
      {"SELECT `Mask`, `Code` FROM `Flags` WHERE `On` = 1", "SELECT `Mask` + 0, `Code` FROM `Flags` WHERE `On` = 1"},
  };
  for (const auto& [what, export_] : cases) {
    SCOPED_TRACE(what.toStdString());
    connect(source(what.startsWith("SELECT") ? 3 : 1, what));
    QString message;
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    const QStringList expected = exported(export_);
    ASSERT_GE(expected.size(), 2);
    EXPECT_EQ(rows(), expected);
  }
  EXPECT_EQ(rows(), (QStringList{"5|one", "255|high"}));
}

// The table list names each table so that the entry reads it back; typed
// statements reach the server as they are.
TEST_F(MariaDbServerTest, ListedTablesAndTypedStatements) {
  const QStringList listed = OdbcTableNames(OdbcTarget{"", "LorvaneMaria", kUser, kPassword, {}, nullptr});
  for (const char* entry : {"Parts", "`Price \"list\" ``2026```", "information_schema.SCHEMATA"})
    EXPECT_TRUE(listed.contains(entry)) << entry << " in " << listed.join(", ").toStdString();
  QString message;
  for (const QString& entry : {listed.value(listed.indexOf("`Price \"list\" ``2026```")), QString("information_schema.SCHEMATA")}) {
    SCOPED_TRACE(entry.toStdString());
    connect(source(1, entry));
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows().size(), entry.startsWith("info") ? 2 : 3);
  }

  const std::pair<QString, QString> statements[] = {
      {"SELECT 'a\"b' AS x, \"c\" AS y", "SELECT 'a\"b' AS x, \"c\" AS y"},
      // Values longer than a fetch buffer arrive whole (then trimmed and cut).
      {"SELECT CONCAT(REPEAT(' ', 3000), 'end') AS padded, REPEAT('é', 3000) AS `long`",
       "SELECT 'end', REPEAT('é', 255)"},
      {"SELECT `Code` FROM `Parts` ORDER BY 1", "SELECT `Code` FROM `Parts` ORDER BY 1"},
  };
  for (const auto& [sql, export_] : statements) {
    SCOPED_TRACE(sql.toStdString());
    connect(source(3, sql));
    ASSERT_EQ(import(&message), 1) << message.toStdString();
    EXPECT_EQ(rows(), exported(export_));
  }
  EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));

  // A connection string of the user's own reaches the server by its socket.
  DBConnectionRow custom = source(3, "SELECT 'a\"b'");
  custom.DataSource.clear();
  custom.ConnectionString = "Driver=MariaDB;Socket=" + server + "/run/server.sock;Database=labels;UID=" + kUser +
                            ";PWD={" + QString(kPassword).remove('"').replace("}", "}}") + "};";
  connect(custom);
  // The import takes the double quotes out of a stored connection string,
  // so this password no longer matches; the refusal is the server's own.
  EXPECT_EQ(import(&message), 2);
  EXPECT_TRUE(message.contains("Access denied")) << message.toStdString();
  EXPECT_FALSE(message.contains("pa;ss"));
}

// A data source whose character set is not UTF-8 gives its text in wide
// characters, and values longer than a block's buffers arrive without the
// driver reading beyond them (the sanitizer build sees it).
TEST_F(MariaDbServerTest, LongValuesFromADataSourceInAnotherCharacterSet) {
  QFile::copy(server + "/odbc.ini", file("odbc.ini"));
  QFile lists(file("odbc.ini"));
  ASSERT_TRUE(lists.open(QIODevice::Append));
  lists.write(QString("\n[Latin1]\nDriver=MariaDB\nSocket=%1/run/server.sock\nDatabase=labels\nCHARSET=latin1\n")
                  .arg(server)
                  .toUtf8());
  lists.close();
  qputenv("ODBCINI", QFile::encodeName(file("odbc.ini")));
  DBConnectionRow row =
      source(3, "SELECT REPEAT('\u00e9', 4000) AS `long`, RIGHT(REPEAT('\u00e5x', 4000), 3) AS `end`");
  row.DataSource = "Latin1";
  connect(row);
  QString message;
  ASSERT_EQ(import(&message), 1) << message.toStdString();
  EXPECT_EQ(rows(), QStringList{QString(255, QChar(0xe9)) + QString::fromUtf8("|x\u00e5x")});
}

// A statement the server is still working on ends at once when the progress
// window is clicked; the rows from before stay.
TEST_F(MariaDbServerTest, AStatementStillRunningStops) {
  connect(source(1, "Parts"));
  ASSERT_EQ(import(), 1);
  DBConnectionRow sleeping = source(3, "SELECT SLEEP(600)");
  // The user's own statement, which may call SLEEP.
  rememberUsersChoice(sleeping, true, true);
  connect(sleeping);
  bool clicked = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    ProgressPopup* popup = test::progressWindow();
    if (!clicked && popup && popup->isVisible()) {
      clicked = true;
      QTest::mouseClick(popup->surfaceWidget(), Qt::LeftButton);
    }
  });
  watch.start(20);
  QString message;
  EXPECT_EQ(import(&message), 2);
  watch.stop();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(message, "Operation cancelled");
  EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));
}

}  // namespace
}  // namespace lorvane
