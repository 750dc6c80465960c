/*
 * Checks the help icon and its help window through synthetic Qt events, with a PromptRecorder
 * catching each dialog the code opens instead of showing it. The press helper sends a mouse press
 * at a fixed local point so the reported coordinates can be checked in twips.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "web/HelpIcon.h"
#include "web/HelpDialog.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

// sendEvent delivers the press straight to the widget, so it is handled at once without a running
// event loop; the point (6, 3) is in pixels.
void press(QWidget* target, Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPointF at(6, 3);
  QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, mods);
  QApplication::sendEvent(target, &event);
}

TEST(HelpTest, IconKeepsItsSize) {
  QWidget parent;
  HelpIcon icon(&parent);
  // The icon holds 18 by 18 pixels whatever geometry or size it is given; only the position
  // follows setGeometry.
  EXPECT_EQ(icon.size(), QSize(18, 18));  // 270 x 270 twips
  icon.setGeometry(10, 10, 33, 27);       // placed at 500 x 400 twips
  EXPECT_EQ(icon.size(), QSize(18, 18));
  icon.resize(60, 5);
  EXPECT_EQ(icon.size(), QSize(18, 18));
  EXPECT_EQ(icon.pos(), QPoint(10, 10));
}

TEST(HelpTest, PressingTheIconRaisesMouseDownThenShowsTheText) {
  test::PromptRecorder recorder;
  QWidget parent;
  HelpIcon icon(&parent);
  // dialogsBefore records how many dialogs had been shown when the signal fired, proving
  // mousePressed comes before the help window opens.
  struct Press {
    int button, shift;
    double x, y;
    qsizetype dialogsBefore;
  };
  std::vector<Press> presses;
  QObject::connect(&icon, &HelpIcon::mousePressed, [&](int button, int shift, double x, double y) {
    presses.push_back({button, shift, x, y, recorder.dialogs.size()});
  });
  QStringList shownTexts;
  recorder.onDialog = [&](QDialog& dialog) {
    auto* help = qobject_cast<HelpDialog*>(&dialog);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Help");
    EXPECT_TRUE(help->helpTextBox->isReadOnly());
    shownTexts << help->helpTextBox->toPlainText();
  };

  press(&icon, Qt::LeftButton);  // Info never written: an empty help window
  // The CRLF in the text must reach the text box as a single line feed, as the second expected
  // entry shows.
  icon.setInfo("Code 39 takes digits,\r\nupper-case letters and - . $ / + % and blank.");
  press(&icon, Qt::RightButton, Qt::ShiftModifier);

  EXPECT_EQ(shownTexts, (QStringList{"", "Code 39 takes digits,\nupper-case letters and - . $ / + % and blank."}));
  ASSERT_EQ(presses.size(), 2u);
  // The left button reports 1, the right 2; shift reads 1 when Shift is held and 0 otherwise.
  EXPECT_EQ(presses[0].button, 1);
  EXPECT_EQ(presses[0].shift, 0);
  EXPECT_EQ(presses[0].dialogsBefore, 0);
  EXPECT_EQ(presses[1].button, 2);
  EXPECT_EQ(presses[1].shift, 1);
  // The pixel point (6, 3) reports as 90 by 45 twips, 15 twips to the pixel in both directions.
  EXPECT_EQ(presses[1].x, 90);  // twips
  EXPECT_EQ(presses[1].y, 45);
  EXPECT_EQ(presses[1].dialogsBefore, 1);
}

TEST(HelpTest, EnterAndEscCloseTheHelpWindow) {
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    HelpDialog help;
    help.show();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Each key goes to the close button, and both Return and Escape must hide the dialog.
    QApplication::sendEvent(help.closeButton, &press);
    EXPECT_TRUE(help.isHidden()) << key;
  }
}

}  // namespace
}  // namespace lorvane
