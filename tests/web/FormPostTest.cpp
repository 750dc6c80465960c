/*
 * Checks the form client two ways: its encoding and field table directly, and its requests against
 * a LocalHttpServer that records what arrives on the wire. The server tests share a fixture that
 * counts error reports and, at tear-down, expects no prompt and no report, so every network
 * failure in them must stay silent. Each case builds a fresh client, adds fields, opens an address
 * with connectTo and only then calls sendRequest, reading lastStatus after the send. Tests that
 * need the event loop start the request from a zero-delay timer so it runs inside
 * QApplication::exec.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "LocalHttpServer.h"
#include "base/ErrorReporter.h"
#include "web/FormPost.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

using test::LocalHttpServer;

// Every character that is not an ASCII letter or digit must become a percent sign and two
// upper-case hex digits, so even -, _ and ~ are encoded, and the empty text encodes to empty.
TEST(FormPostTest, URLEncodeKeepsOnlyLettersAndDigits) {
  const struct {
    QString text;
    QString encoded;
  } cases[] = {
      {"", ""},
      {"Az09", "Az09"},
      {"a b", "a%20b"},
      {"x.y", "x%2Ey"},
      {"<BR>", "%3CBR%3E"},
      {"-_~", "%2D%5F%7E"},
      {"a=b&c", "a%3Db%26c"},
      {"\r\n", "%0D%0A"},
      {QString(QChar(0xE9)), "%E9"},
      {QString(QChar(0x20AC)), "%AC"},  // only the low byte of a wide character goes out
  };
  // Streams the input text into the failure message so a failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(FormPost::urlEncode(c.text), c.encoded) << c.text.toStdString();
}

TEST(FormPostTest, FieldsKeepTheirFirstPlaceAndSpelling) {
  FormPost client;
  // With no fields the body is the empty string, not a lone separator.
  EXPECT_EQ(client.buildRequest(), "");
  client.addField("Error", "a b");
  client.addField("Module", "x.y");
  // An empty value still yields its name and the = sign, as the ErrorLog= part of the expected
  // body shows.
  client.addField("ErrorLog", "");
  EXPECT_EQ(client.buildRequest(), "Error=a%20b&Module=x%2Ey&ErrorLog=");

  client.addField("Version", "1");
  // Names match without regard to case: this add replaces the value in place but keeps the first
  // spelling Version and its fourth position, which is why fieldIndex reports 3 for VERSION.
  client.addField("version", "3.10");
  EXPECT_EQ(client.buildRequest(), "Error=a%20b&Module=x%2Ey&ErrorLog=&Version=3%2E10");
  EXPECT_EQ(client.fieldIndex("VERSION", false), 3);
  // fieldIndex answers -1 for a name never added.
  EXPECT_EQ(client.fieldIndex("Missing", false), -1);

  // Past the first ten rows the table grows and keeps the order.
  FormPost many;
  QString expected;
  // 23 fields run well past the first ten rows; the expected body is built as F0=0&F1=1&..., with
  // & only before the second and later pairs.
  for (int i = 0; i < 23; ++i) {
    many.addField("F" + QString::number(i), QString::number(i));
    expected += (i ? "&F" : "F") + QString::number(i) + "=" + QString::number(i);
  }
  EXPECT_EQ(many.buildRequest(), expected);
  // The lower-case f22 still finds index 22, so lookup ignores case after the table grows too.
  EXPECT_EQ(many.fieldIndex("f22", false), 22);
}

class FormPostServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts each report the reporter emits so TearDown can require none.
    QObject::connect(&errorReporter, &ErrorReporter::reportReady, [this](const ErrorReport&) { ++reports; });
  }
  void TearDown() override {
    // Failures of the network are silent: no message, no error report.
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(reports, 0);
  }

  ErrorReporter errorReporter;
  test::PromptRecorder recorder;
  int reports = 0;
};

TEST_F(FormPostServerTest, RequestsCarryTheFormAsTheVerbWants) {
  const struct {
    const char* name;
    QStringList fields;  // name, value, name, value ...
    QString verb;
    bool reload;
    QByteArray method;
    QByteArray target;
    QByteArray contentType;
    QByteArray body;
  } cases[] = {
      {"post with fields", {"Error", "a b<BR>", "Module", "x.y"}, "post", true, "POST", "/Page.asp",
       "application/x-www-form-urlencoded", "Error=a%20b%3CBR%3E&Module=x%2Ey"},
      {"empty post", {}, "POST", true, "POST", "/Page.asp", "", ""},
      {"get with fields", {"A", "1", "B", "x y"}, "GET", false, "GET", "/Page.asp?A=1&B=x%20y", "", ""},
      {"get without fields", {}, "get", false, "GET", "/Page.asp", "", ""},
  };
  // Verbs arrive in mixed case, post and POST, get and GET, and each must go out upper-case; for
  // GET the fields move into the query after a question mark and the body stays empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalHttpServer server({200, "3.10"});
    FormPost client;
    // Walks the flat list two at a time; the i + 1 bound drops a trailing name that has no value.
    for (qsizetype i = 0; i + 1 < c.fields.size(); i += 2) client.addField(c.fields[i], c.fields[i + 1]);
    ASSERT_TRUE(client.connectTo(server.address()));
    // The server's reply body 3.10 comes back as the answer text, and its 200 as lastStatus.
    EXPECT_EQ(client.sendRequest("Page.asp", c.verb, c.reload), "3.10");
    EXPECT_EQ(client.lastStatus(), 200);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.target, c.target);
    EXPECT_EQ(r.version, "HTTP/1.1");
    EXPECT_EQ(r.body, c.body);
    // A post with fields sends the form type; an empty post and every GET send no Content-Type
    // header at all, not an empty one.
    EXPECT_EQ(r.hasHeader("Content-Type"), !c.contentType.isEmpty());
    EXPECT_EQ(r.header("Content-Type"), c.contentType);
    // Checked only for POST: an empty post must still send a length of 0, the size of its empty
    // body.
    if (c.method == "POST") {
      EXPECT_EQ(r.header("Content-Length"), QByteArray::number(c.body.size()));
    }
    EXPECT_EQ(r.header("User-Agent"), "Lorvane Designer V8 3.10");
    EXPECT_EQ(r.header("Host"), server.address().mid(7).toLatin1());
    EXPECT_EQ(r.header("Pragma"), c.reload ? "no-cache" : "");
    EXPECT_EQ(r.header("Cache-Control"), c.reload ? "no-cache" : "");
    EXPECT_FALSE(r.hasHeader("Expect"));
    EXPECT_FALSE(r.hasHeader("Accept"));
    EXPECT_FALSE(r.hasHeader("Authorization"));
  }
}

TEST_F(FormPostServerTest, AnswerComesBackWholeWhateverItsStatus) {
  QByteArray longAnswer;
  // 500 numbered lines make an answer larger than 3 * 1024 bytes, as the assertion checks, to show
  // a long answer comes back in full.
  for (int i = 0; i < 500; ++i) longAnswer += "line " + QByteArray::number(i) + "\n";
  ASSERT_GT(longAnswer.size(), 3 * 1024);

  LocalHttpServer server({200, longAnswer});
  FormPost client;
  // The trailing slash on the address must still lead to Big.asp with the whole answer.
  ASSERT_TRUE(client.connectTo(server.address() + "/"));
  EXPECT_EQ(client.sendRequest("Big.asp", "POST", false), QString::fromLatin1(longAnswer));

  // An error page is an answer like any other; its status is kept for callers that care.
  server.setReply({500, "Server Error"});
  EXPECT_EQ(client.sendRequest("Big.asp", "POST", false), "Server Error");
  EXPECT_EQ(client.lastStatus(), 500);
  // Two requests are recorded, one for each sendRequest on the same open client.
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(FormPostServerTest, UnreachableOrSilentServerGivesEmptyAnswer) {
  {
    FormPost client;
    // connectTo succeeds even where nothing listens; the failure only shows at send, with an empty
    // answer and a status of 0.
    ASSERT_TRUE(client.connectTo(LocalHttpServer::deadAddress()));
    EXPECT_EQ(client.sendRequest("Page.asp", "POST", true), "");
    EXPECT_EQ(client.lastStatus(), 0);
  }
  {
    // The server reads the request and closes without a status line, so there is no status to keep
    // and lastStatus stays 0.
    LocalHttpServer server({200, "", LocalHttpServer::Behaviour::CloseWithoutAnswer});
    FormPost client;
    ASSERT_TRUE(client.connectTo(server.address()));
    EXPECT_EQ(client.sendRequest("Page.asp", "POST", true), "");
    EXPECT_EQ(client.lastStatus(), 0);
  }
  {
    LocalHttpServer server({200, "", LocalHttpServer::Behaviour::NeverAnswer});
    FormPost client;
    // Short timeouts end the wait long before the default; the request is still recorded because
    // the server reads it before going silent.
    client.setTimeouts(200, 300);
    ASSERT_TRUE(client.connectTo(server.address()));
    EXPECT_EQ(client.sendRequest("Page.asp", "POST", true), "");
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

// A server that streams without end gives no answer and fills no memory; a
// silent one keeps the windows turning while the request waits.
TEST_F(FormPostServerTest, StreamingOrSilentServersNeitherFillTheMemoryNorStopTheWindows) {
  const struct {
    const char* what;
    LocalHttpServer::Behaviour behaviour;
  } cases[] = {
      {"streams for ever", LocalHttpServer::Behaviour::StreamForever},
      {"never answers", LocalHttpServer::Behaviour::NeverAnswer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LocalHttpServer server({200, "", c.behaviour});
    FormPost client;
    // The answer is capped at 1024 bytes; StreamForever sends 64 KB pieces without end, so the
    // client must stop at the cap and give an empty answer rather than keep reading.
    client.setTimeouts(1000, 1500);
    client.setAnswerLimit(1024);
    ASSERT_TRUE(client.connectTo(server.address()));
    int ticks = 0;
    QTimer timer;
    // A 20 ms timer counts turns of the event loop during the wait; at least 10 ticks in the
    // never-answering case show the loop kept running for about 200 ms or more.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer took;
    took.start();
    // Sent from within the running program, as every request is.
    QString answer = "unchanged";
    // The request starts from a zero-delay shot so it runs inside QApplication::exec, and quits
    // the loop once it returns.
    QTimer::singleShot(0, [&] {
      answer = client.sendRequest("Page.asp", "POST", true);
      QApplication::quit();
    });
    QApplication::exec();
    EXPECT_EQ(answer, "");
    // 5000 ms bounds each case well above the timeouts set, so a client ignoring them would fail
    // here.
    EXPECT_LT(took.elapsed(), 5000);
    if (c.behaviour == LocalHttpServer::Behaviour::NeverAnswer) {
      EXPECT_GE(ticks, 10);
    }
  }
}

// The user closes the last window while a request waits: the program ends
// at once instead of when the request gives up.
TEST_F(FormPostServerTest, ClosingTheWindowEndsAWaitingRequest) {
  LocalHttpServer server({200, "", LocalHttpServer::Behaviour::NeverAnswer});
  FormPost client;  // the usual ten seconds
  ASSERT_TRUE(client.connectTo(server.address()));
  QWidget window;
  window.show();
  QString answer = "unchanged";
  // The request starts as soon as the loop runs and the window closes 200 ms later; closing the
  // last window must make exec return and end the waiting request with an empty answer.
  QTimer::singleShot(0, [&] { answer = client.sendRequest("Page.asp", "POST", true); });
  QTimer::singleShot(200, &window, &QWidget::close);
  QElapsedTimer took;
  took.start();
  QApplication::exec();
  EXPECT_EQ(answer, "");
  // The limit is far below the default ten-second wait, so only an early end passes.
  EXPECT_LT(took.elapsed(), 5000);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(FormPostServerTest, OnlyWebAddressesOpen) {
  FormPost client;
  client.addField("A", "1");
  // Each address without an http or https scheme and a host is refused; every refusal leaves the
  // client closed, and a send on it returns empty.
  for (const char* address : {"", "file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1", "http://", "dict://x"}) {
    EXPECT_FALSE(client.connectTo(address)) << address;
    EXPECT_FALSE(client.isOpen());
    EXPECT_EQ(client.sendRequest("Page.asp", "POST", true), "");
  }
  ASSERT_TRUE(client.connectTo("https://www.lorvane.example"));
  EXPECT_EQ(client.sendRequest("Page.asp", "PO ST\r\nX", true), "");  // not a verb: nothing is sent
  // closeConnection returns the client to the not-open state that a refused address also leaves.
  client.closeConnection();
  EXPECT_FALSE(client.isOpen());
}

}  // namespace
}  // namespace lorvane
