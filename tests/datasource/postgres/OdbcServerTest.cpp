// ODBC imports from a real PostgreSQL server, started for these tests by
// server.sh (see tests/datasource/CMakeLists.txt), and from a server that
// takes the connection and never answers.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "AssembledProgram.h"
#include "ImportFixture.h"
#include "base/ProgressPopup.h"
#include "datasource/DataSourceDialog.h"
#include "datasource/OdbcSource.h"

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

// A listener on 127.0.0.1 that takes connections (the system does, on its
// behalf) and never says a word.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

void useServerLists(const QString& folder, const QString& odbcIni) {
  qputenv("ODBCSYSINI", QFile::encodeName(folder));
  qputenv("ODBCINI", QFile::encodeName(odbcIni));
}

class OdbcServerTest : public test::ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    server = serverFolder();
    ASSERT_FALSE(server.isEmpty()) << "the PostgreSQL server of these tests did not start";
    useServerLists(server, server + "/odbc.ini");
    savedTimeouts = odbcTimeouts();
  }
  void TearDown() override {
    odbcTimeouts() = savedTimeouts;
    ImportFixture::TearDown();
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

  // Imports with a watcher on the window's thread that counts its turns and
  // clicks the progress window once it shows, when `stop` is set.
  int importWatched(QString& message, bool stop, int& turns) {
    turns = 0;
    bool clicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      ++turns;
      ProgressPopup* popup = ProgressPopup::loaded();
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
  OdbcTimeouts savedTimeouts;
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

// A statement the server is still working on ends at once when the progress
// window is clicked; the rows from before stay.
TEST_F(OdbcServerTest, AStatementStillRunningStopsFromTheProgressWindow) {
  connect(source(1, "Parts"));
  ASSERT_EQ(import(), 1);
  connect(source(3, "SELECT pg_sleep(600)"));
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
  odbcTimeouts().querySeconds = 1;
  connect(source(3, "SELECT pg_sleep(60)"));
  QString message;
  EXPECT_EQ(import(&message), 2);
  EXPECT_FALSE(message.isEmpty());
  EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + message});
  EXPECT_TRUE(reports.isEmpty());
}

// A server that takes the connection and never says a word: the import
// ends with a message once the login time-out is over, the window's events
// run all the while, and the rows from before stay.
TEST_F(OdbcServerTest, AServerThatNeverAnswersTimesOut) {
  connect(source(1, "Parts"));
  ASSERT_EQ(import(), 1);
  SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  const QString lists = file("odbc.ini");
  {
    QFile out(lists);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QString("[Silent]\nDriver=PostgreSQL\nServername=127.0.0.1\nPort=%1\nDatabase=labels\n")
                  .arg(silent.port())
                  .toUtf8());
  }
  useServerLists(server, lists);
  odbcTimeouts().loginSeconds = 2;
  DBConnectionRow row = source(1, "Parts");
  row.DataSource = "Silent";
  connect(row);
  QString message;
  int turns = 0;
  EXPECT_EQ(importWatched(message, false, turns), 2);
  EXPECT_GT(turns, 10);
  EXPECT_FALSE(message.isEmpty());
  EXPECT_FALSE(message.contains(kPassword));
  EXPECT_EQ(recorder.texts(), QStringList{"(3) - " + message});
  EXPECT_EQ(rows(), (QStringList{"A1", "B2"}));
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
    // The list writes the name's quotes twice.
    const QString listed = QString(kTable).replace("\"", "\"\"");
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

}  // namespace
}  // namespace lorvane
