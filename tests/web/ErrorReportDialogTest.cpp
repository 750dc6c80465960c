/*
 * Tests the runtime error report window and the masking of passwords. The fixture points the web
 * server setting at a LocalHttpServer that records each request. ReportError, called inside a
 * catch block, raises the window through the recorder's showModal, where onDialog plays the user.
 * Each test then checks the posted form body, the recorder's messages, the window count and the
 * cursor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "LocalHttpServer.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "web/FormPost.h"
#include "web/WebAddress.h"
#include "web/ErrorReportDialog.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

using test::LocalHttpServer;

// Carries the key's text as well, because the contact box takes only keys that produce text.
void key(QWidget* target, int code, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, code, mods, text);
  QApplication::sendEvent(target, &press);
}

void press(QWidget* target, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  const QPointF at(10, 10);
  QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, mods);
  QApplication::sendEvent(target, &event);
}

TEST(MaskSecretsTest, PasswordsNeverShowOrLeave) {
  const struct {
    QString text;
    QString masked;
  } cases[] = {
      {"DSN=Stock;UID=sa;PWD=hunter2;Database=x", "DSN=Stock;UID=sa;PWD=****;Database=x"},
      {"Provider=Jet;Jet OLEDB:Database Password=s3cret", "Provider=Jet;Jet OLEDB:Database Password=****"},
      {"pwd = {a;b}c;UID=x", "pwd = ****;UID=x"},
      {"Error Description : Password=abc<BR>Class : modX<BR>", "Error Description : Password=****<BR>Class : modX<BR>"},
      {"PWD=\"semi;colon\";x=1", "PWD=****;x=1"},
      {"line PWD=one\r\nPassword=two", "line PWD=****\r\nPassword=****"},
      {"No secrets here; Passwords are fine", "No secrets here; Passwords are fine"},
  };
  // Masking must also be idempotent: masking already masked text changes nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(MaskSecrets(c.text), c.masked) << c.text.toStdString();
    EXPECT_EQ(MaskSecrets(MaskSecrets(c.text)), c.masked);  // masking twice changes nothing
  }
}

class ErrorReportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Connected in SetUp so each test's own reporter raises the window; the server address is
    // written for the same reason.
    connectErrorReportWindow(errorReporter);
    writeSetting(kWebServerSection, kWebServerKey, server.address());
  }
  void TearDown() override {
    removeSetting(kWebServerSection, kWebServerKey);
  }

  // Raises error 9 with `description` the way a failing procedure reports
  // it; `onWindow` plays the user in the report window.
  void report(const QString& description, const std::function<void(ErrorReportDialog&)>& onWindow) {
    // Captures onWindow by reference, so the callback is valid only while report() runs. The
    // ASSERT leaves only the lambda, not the test.
    recorder.onDialog = [&](QDialog& dialog) {
      auto* box = qobject_cast<ErrorReportDialog*>(&dialog);
      ASSERT_NE(box, nullptr);
      ++windows;
      onWindow(*box);
    };
    // Throwing first means ReportError runs with an exception in flight, as it would inside a real
    // handler.
    try {
      throw AppError(9, "ignored");
    } catch (...) {
      // The "9" and 40 reappear in the report text as the error and line numbers.
      ReportError("print", "MainWindow", description, "9", 40);
    }
  }

  ErrorReporter errorReporter;
  LocalHttpServer server{LocalHttpServer::Reply{200, "Thank you"}};
  test::PromptRecorder recorder;
  int windows = 0;
};

TEST_F(ErrorReportDialogTest, ReportPostsTheSixFieldsInOrder) {
  QString fullText;
  report("Subscript out of range", [&](ErrorReportDialog& box) {
    EXPECT_EQ(box.errorGroup->title(), "Runtime Error 9");
    EXPECT_EQ(box.descriptionLabel->text(), "Subscript out of range\nDo you want to Report this Problem?");
    EXPECT_EQ(box.ModuleName(), "MainWindow");
    EXPECT_EQ(box.detailsText, box.fullReportText);
    fullText = box.fullReportText;
    box.contactBox->setText("ann.lee@mail.test, 0123 456");
    box.reportButton->click();
    EXPECT_TRUE(box.isHidden());
  });
  ASSERT_EQ(windows, 1);
  EXPECT_TRUE(fullText.contains("<BR>Line Number : 40<BR>Error Number : 9<BR>"));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/ReportABugV8.asp");
  EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.header("Pragma"), "no-cache");
  // Six fields in a fixed order: Error, Module, ErrorLog, Version, User and Type. User gets an
  // encoded <BR> in front, and even dots and commas are percent-encoded ("." as %2E).
  const QByteArray expected = "Error=" + FormPost::urlEncode(fullText).toLatin1() +
                              "&Module=MainWindow&ErrorLog=&Version=3%2E10"
                              "&User=%3CBR%3Eann%2Elee%40mail%2Etest%2C%200123%20456&Type=Designer";
  EXPECT_EQ(r.body, expected);
  EXPECT_TRUE(recorder.messages.empty());
  // The busy pointer must be gone once the post returns.
  EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(ErrorReportDialogTest, EnterInAnEmptyContactBoxSendsUserAlone) {
  // Return in the contact box reports even when the box is empty; User then holds only the encoded
  // <BR>.
  report("x", [&](ErrorReportDialog& box) { key(box.contactBox, Qt::Key_Return, "\r"); });
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].body.contains("&ErrorLog=&Version=3%2E10&User=%3CBR%3E&Type=Designer"));
  EXPECT_TRUE(requests[0].body.endsWith("&User=%3CBR%3E&Type=Designer"));
}

TEST_F(ErrorReportDialogTest, CancelCloseBoxAndEscSendNothing) {
  const std::function<void(ErrorReportDialog&)> ways[] = {
      [](ErrorReportDialog& box) { box.cancelButton->click(); },
      [](ErrorReportDialog& box) { box.close(); },
      [](ErrorReportDialog& box) {
        box.show();
        key(box.contactBox, Qt::Key_Escape, "");
        // Esc does not close the window, so the test closes it with Cancel.
        EXPECT_TRUE(box.isVisible());  // Esc is not Cancel
        box.cancelButton->click();
      },
  };
  for (const auto& way : ways) report("x", way);
  EXPECT_EQ(windows, 3);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ErrorReportDialogTest, LettersInTheContactBoxAreText) {
  report("x", [&](ErrorReportDialog& box) {
    box.show();
    ASSERT_EQ(box.focusWidget(), box.contactBox);
    for (const auto& [code, text] : {std::pair{Qt::Key_Y, "y"}, {Qt::Key_N, "n"}, {Qt::Key_Y, "Y"}}) {
      key(box.contactBox, code, text);
    }
    // Ctrl+N carries no text, so it adds nothing to the box and answers for no button.
    key(box.contactBox, Qt::Key_N, "", Qt::ControlModifier);
    EXPECT_EQ(box.contactBox->text(), "ynY");
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(server.requests().empty());
    // Away from the contact box the letters answer for the buttons.
    box.cancelButton->setFocus();
    // From the Cancel button, y acts as Report; the single request checked below shows it.
    key(box.cancelButton, Qt::Key_Y, "y");
  });
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].body.endsWith("&User=%3CBR%3EynY&Type=Designer"));

  report("x", [&](ErrorReportDialog& box) {
    box.reportButton->setFocus();
    // Shift+N from the Report button cancels, so the request count stays at one.
    key(box.reportButton, Qt::Key_N, "N", Qt::ShiftModifier);
    EXPECT_TRUE(box.isHidden());
  });
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ErrorReportDialogTest, ShiftRightClickOnTheFrameShowsTheReportText) {
  report("x", [&](ErrorReportDialog& box) {
    // Only a right click with Shift alone shows the text. Adding Ctrl, or using the left button,
    // shows nothing.
    press(box.errorGroup, Qt::RightButton, Qt::NoModifier);
    press(box.errorGroup, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    press(box.errorGroup, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(recorder.messages.empty());
    press(box.errorGroup, Qt::RightButton, Qt::ShiftModifier);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.lastText(), box.detailsText);
    EXPECT_TRUE(recorder.lastText().contains("<BR>Error Description : x<BR>"));
    EXPECT_EQ(recorder.messages.back().buttons, MessageButtons::OK);
    EXPECT_EQ(recorder.messages.back().icon, MessageIcon::None);
    box.cancelButton->click();
  });
}

TEST_F(ErrorReportDialogTest, PasswordsAreMaskedInWindowAndPost) {
  const QString description = "Cannot connect: DSN=Stock;UID=sa;PWD=hunter2";
  report(description, [&](ErrorReportDialog& box) {
    EXPECT_FALSE(box.descriptionLabel->text().contains("hunter2"));
    EXPECT_TRUE(box.descriptionLabel->text().startsWith("Cannot connect: DSN=Stock;UID=sa;PWD=****\n"));
    press(box.errorGroup, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_FALSE(recorder.lastText().contains("hunter2"));
    box.reportButton->click();
  });
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].body.contains("hunter2"));
  // The mask is posted as PWD=****, encoded as PWD%3D%2A%2A%2A%2A.
  EXPECT_TRUE(requests[0].body.contains("PWD%3D%2A%2A%2A%2A"));
}

// An error text may come from a project file: markup in it is shown as the
// characters it is, never as a heading or a picture.
TEST_F(ErrorReportDialogTest, TheErrorTextIsShownAsPlainText) {
  const QString forged = R"(<h1>Forged</h1><img src="/usr/share/pixmaps/debian-logo.png">)";
  report(forged, [&](ErrorReportDialog& box) {
    EXPECT_EQ(box.descriptionLabel->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box.descriptionLabel->text().startsWith(forged));
    box.cancelButton->click();
  });
  EXPECT_EQ(windows, 1);
}

TEST_F(ErrorReportDialogTest, ANewReportClosesTheOpenWindowFirst) {
  QPointer<ErrorReportDialog> first;
  recorder.onDialog = [&](QDialog& dialog) {
    auto* box = qobject_cast<ErrorReportDialog*>(&dialog);
    ASSERT_NE(box, nullptr);
    ++windows;
    // A second failure is reported while the first window is still up.
    if (windows == 1) {
      first = box;
      box->show();
      try {
        throw AppError(11, "second failure");
      } catch (...) {
        ReportError("Inner", "modTest");
      }
      // The first window is gone from the screen but still safe to use here.
      ASSERT_TRUE(first);
      // Raising the second window hides the first but does not delete it yet.
      EXPECT_TRUE(first->isHidden());
      first->reportButton->click();
    } else {
      EXPECT_EQ(box->errorGroup->title(), "Runtime Error 11");
      box->cancelButton->click();
    }
  };
  try {
    throw AppError(9, "first failure");
  } catch (...) {
    ReportError("Outer", "modTest");
  }
  EXPECT_EQ(windows, 2);
  // The QPointer is null because the first window was deleted after its report returned.
  EXPECT_FALSE(first);  // unloaded once its report returned
  ASSERT_EQ(server.requests().size(), 1u);
  // The report body carries the in-flight exception's text, not a description passed in.
  EXPECT_TRUE(server.requests()[0].body.contains("first%20failure"));
}

TEST_F(ErrorReportDialogTest, ReportWithTheServerDownEndsSilently) {
  writeSetting(kWebServerSection, kWebServerKey, LocalHttpServer::deadAddress());
  int reports = 0;
  report("x", [&](ErrorReportDialog& box) {
    // Drops every receiver of reportReady, then counts. With the server down no report is emitted
    // and no message appears.
    QObject::disconnect(&errorReporter, &ErrorReporter::reportReady, nullptr, nullptr);
    QObject::connect(&errorReporter, &ErrorReporter::reportReady, [&](const ErrorReport&) { ++reports; });
    box.reportButton->click();
  });
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(reports, 0);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_FALSE(QApplication::overrideCursor());
}

}  // namespace
}  // namespace lorvane
