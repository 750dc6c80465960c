/*
 * Tests ConfirmBox and confirmOkCancel. A test::PromptRecorder catches each shown dialog and runs
 * its onDialog hook, which plays a scripted UserAction: it sets the don't-ask-again tick, then
 * presses a button or key. The answer is read from the box's result(). A category that has any
 * stored value under section "Message" is answered with the caller's whenSuppressed default, and
 * no dialog is shown. SetUp calls test::resetDataFolder before each test, and every test expects
 * no stored value at its start.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "platform/Settings.h"
#include "windowkit/ScreenPointer.h"
#include "windowkit/ConfirmBox.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

// OK and Cancel click the buttons, CloseBox closes the window, and Enter and Esc are delivered as
// key presses.
enum class Press { OK, Cancel, CloseBox, Enter, Esc };

// What the user does in the shown box.
struct UserAction {
  bool tick = false;
  Press press = Press::OK;
};

// The dynamic_cast to a reference throws std::bad_cast if the recorded dialog is not a ConfirmBox,
// which fails the test. The tick is set before the press, so the box state at the press decides
// what gets saved.
void act(QDialog& dialog, const UserAction& action) {
  auto& box = dynamic_cast<ConfirmBox&>(dialog);
  box.dontAskAgainBox()->setChecked(action.tick);
  switch (action.press) {
    case Press::OK: box.okButton()->click(); break;
    case Press::Cancel: box.cancelButton()->click(); break;
    case Press::CloseBox: box.close(); break;
    case Press::Enter:
    case Press::Esc: {
      // Sent to the read-only message: the keys must work even with it focused.
      QWidget* target = box.messageView();
      QKeyEvent key(QEvent::KeyPress, action.press == Press::Enter ? Qt::Key_Return : Qt::Key_Escape,
                    Qt::NoModifier);
      QApplication::sendEvent(target, &key);
      break;
    }
  }
}

class ConfirmBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { test::resetDataFolder(); }

  // One request the way every caller makes it; true when the answer is OK.
  bool ask(const QString& category, ConfirmAnswer whenSuppressed, UserAction action = {}) {
    // The hook is replaced on each call, so each request plays only its own action.
    recorder.onDialog = [&](QDialog& d) { act(d, action); };
    ConfirmBox box;
    box.ask("Go on?", category, whenSuppressed);
    // When the category is suppressed no dialog runs, so this reads the result that ask set from
    // whenSuppressed.
    return box.result() == QDialog::Accepted;
  }

  test::PromptRecorder recorder;
};

TEST_F(ConfirmBoxTest, AnswersOfTheShownBox) {
  struct Case {
    Press press;
    bool accepted;
  };
  // Only OK and Enter accept. With the tick left clear, no press may write the "Margin" setting.
  const Case cases[] = {
      {Press::OK, true}, {Press::Enter, true}, {Press::Cancel, false}, {Press::Esc, false}, {Press::CloseBox, false},
  };
  for (const Case& c : cases) {
    recorder.dialogs.clear();
    EXPECT_EQ(ask("Margin", ConfirmAnswer::OK, {false, c.press}), c.accepted) << int(c.press);
    EXPECT_EQ(recorder.dialogs, QStringList{"ConfirmBox"});
    EXPECT_EQ(readSetting("Message", "Margin"), "");
  }
}

TEST_F(ConfirmBoxTest, StoredSettingAnswersWithTheCallersDefault) {
  struct Case {
    QString stored;         // "Message"/"Rule" before the request
    ConfirmAnswer whenSuppressed;  // what the caller passes
    bool shown;
    bool accepted;  // when shown, the user presses OK
  };
  // Every non-empty stored text suppresses the box, including "no" and "0". The answer then comes
  // from whenSuppressed alone: "no" with OK accepts, and "0" with Cancel declines.
  const Case cases[] = {
      {"", ConfirmAnswer::OK, true, true},      {"", ConfirmAnswer::Cancel, true, true},
      {"1", ConfirmAnswer::OK, false, true},    {"1", ConfirmAnswer::Cancel, false, false},
      {"no", ConfirmAnswer::OK, false, true},   {"0", ConfirmAnswer::Cancel, false, false},
  };
  for (const Case& c : cases) {
    // An empty case removes the key instead of writing an empty value.
    if (c.stored.isEmpty())
      removeSetting("Message", "Rule");
    else
      writeSetting("Message", "Rule", c.stored);
    recorder.dialogs.clear();
    EXPECT_EQ(ask("Rule", c.whenSuppressed), c.accepted) << c.stored.toStdString() << "/" << int(c.whenSuppressed);
    EXPECT_EQ(recorder.dialogs.size(), c.shown ? 1 : 0) << c.stored.toStdString();
  }
}

// The tick saves "1" whichever button ends the box. Later answers follow the caller's default, not
// the button that was pressed: for example, "Upgrade" ticked with OK later declines, because its
// default is Cancel.
TEST_F(ConfirmBoxTest, TickingTheBoxSuppressesWhicheverButtonIsPressed) {
  // Cancel with the box ticked: later margin warnings go on printing unasked.
  EXPECT_FALSE(ask("Margin", ConfirmAnswer::OK, {true, Press::Cancel}));
  EXPECT_EQ(readSetting("Message", "Margin"), "1");
  EXPECT_TRUE(ask("Margin", ConfirmAnswer::OK));

  // Esc is the Cancel button and saves the tick too.
  EXPECT_FALSE(ask("Rule", ConfirmAnswer::OK, {true, Press::Esc}));
  EXPECT_EQ(readSetting("Message", "Rule"), "1");

  // OK on the update offer accepts this one; later offers are declined unasked.
  EXPECT_TRUE(ask("Upgrade", ConfirmAnswer::Cancel, {true, Press::OK}));
  recorder.dialogs.clear();
  EXPECT_FALSE(ask("Upgrade", ConfirmAnswer::Cancel, {false, Press::OK}));
  EXPECT_TRUE(recorder.dialogs.isEmpty());
}

// The close box saves nothing even when ticked. Suppressing "Margin" leaves "Rule" and "Upgrade"
// asked, so exactly 2 dialogs appear.
TEST_F(ConfirmBoxTest, SuppressionIsPerCategoryAndTheCloseBoxSavesNothing) {
  EXPECT_FALSE(ask("Upgrade", ConfirmAnswer::Cancel, {true, Press::CloseBox}));
  EXPECT_EQ(readSetting("Message", "Upgrade"), "");

  ask("Margin", ConfirmAnswer::OK, {true, Press::OK});
  recorder.dialogs.clear();
  EXPECT_FALSE(ask("Rule", ConfirmAnswer::OK, {false, Press::Cancel}));
  EXPECT_TRUE(ask("Upgrade", ConfirmAnswer::Cancel, {false, Press::OK}));
  EXPECT_EQ(recorder.dialogs.size(), 2);
}

TEST_F(ConfirmBoxTest, MessageKeepsItsLinesAndCannotBeEdited) {
  QString shownText;
  bool readOnly = false;
  bool scrolls = false;
  recorder.onDialog = [&](QDialog& d) {
    auto& box = dynamic_cast<ConfirmBox&>(d);
    shownText = box.messageView()->toPlainText();
    readOnly = box.messageView()->isReadOnly();
    scrolls = box.messageView()->verticalScrollBar()->maximum() > 0;
    box.cancelButton()->click();
  };
  QString lines;
  for (int i = 1; i <= 40; ++i) lines += "Line " + QString::number(i) + "\r\n";
  ConfirmBox box;
  // Each "\r\n" is shown as "\n". There are 2 heading lines plus 40 lines each ending in a break,
  // which gives 1 + 1 + 40 = 42 newlines. That many lines makes the vertical scroll bar's maximum
  // greater than 0.
  box.ask("Left margin\r\nis too small" + QString("\r\n") + lines, "Margin", ConfirmAnswer::OK);
  EXPECT_TRUE(shownText.startsWith("Left margin\nis too small\nLine 1\n"));
  EXPECT_EQ(shownText.count('\n'), 42);
  EXPECT_TRUE(readOnly);
  EXPECT_TRUE(scrolls);
}

TEST_F(ConfirmBoxTest, ClearsTheHourglassEvenWhenSuppressed) {
  for (const QString& stored : {QString(), QString("1")}) {
    writeSetting("Message", "Margin", stored);
    // The hourglass is set twice. After one request the pointer must be Default with no override
    // cursor left, both when the box is shown and when "1" suppresses it.
    SetScreenMousePointer(MousePointer::Hourglass);
    SetScreenMousePointer(MousePointer::Hourglass);
    ask("Margin", ConfirmAnswer::OK);
    EXPECT_EQ(ScreenMousePointer(), MousePointer::Default) << stored.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// This test has no fixture, so it resets the data folder itself.
TEST(confirmOkCancel, TrueOnlyForOK) {
  test::resetDataFolder();
  test::PromptRecorder recorder;
  recorder.onDialog = [](QDialog& d) { dynamic_cast<ConfirmBox&>(d).okButton()->click(); };
  EXPECT_TRUE(confirmOkCancel("Download now?", "Upgrade", ConfirmAnswer::Cancel));
  recorder.onDialog = [](QDialog& d) { dynamic_cast<ConfirmBox&>(d).cancelButton()->click(); };
  EXPECT_FALSE(confirmOkCancel("Download now?", "Upgrade", ConfirmAnswer::Cancel));
}

}  // namespace
}  // namespace lorvane
