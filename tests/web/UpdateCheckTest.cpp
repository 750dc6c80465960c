/*
 * Drives the start-up update check against a LocalHttpServer whose address is written into the web
 * server setting, with the check preference cleared before and after each test. OK/Cancel
 * questions go through a function made by box(), which records the message, category and
 * suppressed default and answers as told; message boxes and dialogs are caught by PromptRecorder
 * and opened URLs by UrlCatcher. The fixture's server answers 3.9 unless a test changes it, which
 * the offer tests treat as newer than the running 3.10 because versions compare as text.
 */
#include <gtest/gtest.h>


#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "LocalHttpServer.h"
#include "support/UrlCatcher.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "windowkit/ConfirmBox.h"
#include "web/UpdateCheck.h"
#include "web/WebAddress.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

using test::LocalHttpServer;

// The exact texts the offer box and the note before download must show.
const char* const kOffer = "There is an update of Lorvane V8 available, do you want to download it now";
const char* const kDownloadNote =
    "After you have downloaded the update, install it as the download page describes, then start Lorvane again.";

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&errorReporter, &ErrorReporter::reportReady, [this](const ErrorReport&) { ++reports; });
    // Written before each test so every check reaches this fixture's server.
    writeSetting(kWebServerSection, kWebServerKey, server.address());
    removeSetting("Check", "Updates");
  }
  void TearDown() override {
    removeSetting(kWebServerSection, kWebServerKey);
    removeSetting("Check", "Updates");
    EXPECT_EQ(reports, 0);
  }

  // The OK/Cancel box, answering `answer` and keeping what it was asked.
  OkCancelQuestion box(bool ok) {
    // Records the suppressed default as the text OK or Cancel so a test can compare it in a
    // QStringList.
    return [this, ok](const QString& message, const QString& category, ConfirmAnswer whenSuppressed) {
      asked.push_back({message, category, whenSuppressed == ConfirmAnswer::OK ? "OK" : "Cancel"});
      return ok;
    };
  }

  ErrorReporter errorReporter;
  LocalHttpServer server{LocalHttpServer::Reply{200, "3.9"}};
  test::PromptRecorder recorder;
  test::UrlCatcher browser;
  std::vector<QStringList> asked;
  int reports = 0;
};

TEST_F(UpdateCheckTest, AnswerCountsOnlyWhenItIsAVersionNumber) {
  const struct {
    LocalHttpServer::Reply reply;
    QString latest;
  } cases[] = {
      {{200, "3.11"}, "3.11"},
      {{200, "3.9\r\n"}, "3.9"},
      {{200, "4"}, "4"},
      {{200, ""}, ""},
      {{404, "3.11"}, ""},
      {{500, "3.11"}, ""},
      {{200, "<html>Sign in to the network</html>"}, ""},
      {{200, "3.9 beta"}, ""},
      {{200, "3..9"}, ""},
      {{200, "", LocalHttpServer::Behaviour::CloseWithoutAnswer}, ""},
      {{200, "", LocalHttpServer::Behaviour::StreamForever}, ""},
  };
  // Only a 200 answer of digits and single dots counts; a trailing CRLF is trimmed, while an error
  // status, a sign-in page, extra words, a doubled dot, a closed connection and an endless stream
  // all give the empty text.
  for (const auto& c : cases) {
    server.setReply(c.reply);
    EXPECT_EQ(checkForUpgrades(), c.latest) << c.reply.status << " " << c.reply.body.toStdString();
  }
  // Each check is an empty post that asks caches for a fresh answer.
  const auto requests = server.requests();
  // Each case sends exactly one request, the failing ones included.
  ASSERT_EQ(requests.size(), std::size(cases));
  for (const auto& r : requests) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/CheckForUpgradeV8.asp");
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.header("Content-Length"), "0");
    EXPECT_FALSE(r.hasHeader("Content-Type"));
    EXPECT_EQ(r.header("Pragma"), "no-cache");
  }

  // A server with nothing listening also gives the empty text, and no message is shown.
  writeSetting(kWebServerSection, kWebServerKey, LocalHttpServer::deadAddress());
  EXPECT_EQ(checkForUpgrades(), "");
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(UpdateCheckTest, NewerVersionIsOfferedAndAcceptingEndsTheProgram) {
  writeSetting("Check", "Updates", "0");
  // runUpdateCheckAtStart returns true when the offer is taken, which the test name ties to ending
  // the program.
  EXPECT_TRUE(runUpdateCheckAtStart(box(true)));

  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (QStringList{kOffer, "Upgrade", "Cancel"}));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.lastText(), kDownloadNote);
  EXPECT_EQ(recorder.messages.back().icon, MessageIcon::Information);
  ASSERT_EQ(browser.opened.size(), 1);
  // The download page receives the running version 3.10 as its V query value.
  EXPECT_EQ(browser.opened[0].toString(), server.address() + "/UpgradeV8.asp?V=3.10");
}

// At start-up the server is asked only once the program runs, so a silent
// one holds up nothing; the offer comes then, and taking it ends the program.
// At start-up the server is asked only once the program runs, with its
// window up; the offer comes then, and taking it ends the program.
TEST_F(UpdateCheckTest, StartUpAsksTheServerOnceTheProgramRuns) {
  writeSetting("Check", "Updates", "0");
  // startUpdateCheck only schedules the check, so nothing reaches the server and nothing is asked
  // until the event loop runs.
  startUpdateCheck(box(true));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(asked.empty());
  QApplication::exec();  // ends when the offer is taken
  EXPECT_EQ(server.requests().size(), 1u);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0][0], kOffer);
  EXPECT_EQ(browser.opened.size(), 1);
}

TEST_F(UpdateCheckTest, OfferGoesThroughTheOKCancelBox) {
  writeSetting("Check", "Updates", "0");
  QString shownMessage;
  recorder.onDialog = [&](QDialog& dialog) {
    auto* box = qobject_cast<ConfirmBox*>(&dialog);
    ASSERT_NE(box, nullptr);
    shownMessage = box->messageView()->toPlainText();
    // Ticking don't-ask-again and pressing OK takes the offer and stores the choice; the test
    // removes the Message/Upgrade setting at its end so later tests see the box again.
    box->dontAskAgainBox()->setChecked(true);
    box->okButton()->click();
  };
  EXPECT_TRUE(runUpdateCheckAtStart());
  EXPECT_EQ(shownMessage, kOffer);
  EXPECT_EQ(browser.opened.size(), 1);

  // Ticked once, the offer is answered with its default, Cancel, unseen.
  EXPECT_FALSE(runUpdateCheckAtStart());
  // The dialog count stays at 1: the second offer is answered without a box and without opening
  // the browser.
  EXPECT_EQ(recorder.dialogs.size(), 1);
  EXPECT_EQ(browser.opened.size(), 1);
  removeSetting("Message", "Upgrade");
}

TEST_F(UpdateCheckTest, OfferFollowsThePreferenceAndATextComparison) {
  const struct {
    const char* preference;
    LocalHttpServer::Reply reply;
    bool boxOk;
    size_t requests;
    bool offered;
  } cases[] = {
      {"0", {200, "3.9"}, false, 1, true},     // declined: start goes on
      {"0", {200, "3.10"}, true, 1, false},  // the running version
      {"0", {200, "3.1"}, true, 1, false},
      {"0", {200, "10.0"}, true, 1, false},  // texts, not numbers: "10.0" sorts before "3.10"
      {"0", {200, ""}, true, 1, false},
      {"0", {503, "9.9"}, true, 1, false},
      {"1", {200, "3.9"}, true, 0, false},  // never check
      {"x", {200, "3.9"}, true, 0, false},
  };
  size_t requestsSoFar = 0;
  // Preference 0 means check; 1 and x both send no request. The box is asked only when the answer
  // sorts after 3.10 as text and came with a 200 status.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.preference) + " " + c.reply.body.toStdString());
    writeSetting("Check", "Updates", c.preference);
    server.setReply(c.reply);
    asked.clear();
    // Every case returns false: a declined offer, no offer and no check all let start-up go on.
    EXPECT_FALSE(runUpdateCheckAtStart(box(c.boxOk)));
    requestsSoFar += c.requests;
    EXPECT_EQ(server.requests().size(), requestsSoFar);
    EXPECT_EQ(asked.size(), c.offered ? 1u : 0u);
  }
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(browser.opened.isEmpty());
  EXPECT_TRUE(recorder.dialogs.isEmpty());
}

TEST_F(UpdateCheckTest, FirstStartAsksThePreference) {
  const struct {
    const char* name;
    std::function<void(UpdateCheckDialog&)> user;
    QString stored;
    size_t requests;  // and offers: the server has a newer version
  } cases[] = {
      {"OK as offered", [](UpdateCheckDialog& w) { w.okButton->click(); }, "0", 1},
      {"never",
       [](UpdateCheckDialog& w) {
         w.checkChoiceBox->setCurrentIndex(1);
         w.okButton->click();
       },
       "1", 0},
      {"close box", [](UpdateCheckDialog& w) { w.close(); }, "", 0},
  };
  size_t requestsSoFar = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    removeSetting("Check", "Updates");
    // The dialog must open in the rejected state with checking on start-up preselected; the user
    // callback then decides the outcome.
    recorder.onDialog = [&](QDialog& dialog) {
      auto* window = qobject_cast<UpdateCheckDialog*>(&dialog);
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->windowTitle(), "Product Updates");
      EXPECT_EQ(window->result(), QDialog::Rejected);
      EXPECT_EQ(window->checkChoiceBox->currentText(), "Automatically check for updates on startup.");
      c.user(*window);
    };
    asked.clear();
    EXPECT_FALSE(runUpdateCheckAtStart(box(false)));
    // OK stores 0 and the never choice stores 1; the close box stores an empty value, since the
    // default unset is not what comes back.
    EXPECT_EQ(readSetting("Check", "Updates", "unset"), c.stored);
    requestsSoFar += c.requests;
    EXPECT_EQ(server.requests().size(), requestsSoFar);
    EXPECT_EQ(asked.size(), c.requests);
  }
  // One preference dialog per case, three in all.
  EXPECT_EQ(recorder.dialogs.size(), 3);
  // The preference is asked again after the close box: it stayed empty.
  recorder.onDialog = [](QDialog& dialog) { static_cast<UpdateCheckDialog&>(dialog).okButton->click(); };
  // With OK pressed and the box answering true, the check runs and the offer is taken.
  EXPECT_TRUE(runUpdateCheckAtStart(box(true)));
  EXPECT_EQ(recorder.dialogs.size(), 4);
  // Once chosen, it is not asked again.
  EXPECT_FALSE(runUpdateCheckAtStart(box(false)));
  EXPECT_EQ(recorder.dialogs.size(), 4);
}

}  // namespace
}  // namespace lorvane
