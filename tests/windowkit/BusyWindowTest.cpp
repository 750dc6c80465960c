#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <functional>
#include <stdexcept>

#include "windowkit/BusyWindow.h"

namespace lorvane {
namespace {

TEST(BusyWindow, GivesTheWindowBackOnEveryWayOut) {
  QWidget window;
  {
    BusyWindow outer(&window);
    EXPECT_FALSE(window.isEnabled());
    {
      BusyWindow inner(&window);  // a command run from inside another
      EXPECT_TRUE(BusyWindow::isBusy(&window));
    }
    EXPECT_FALSE(window.isEnabled());  // the outer command still runs
  }
  EXPECT_TRUE(window.isEnabled());
  EXPECT_FALSE(BusyWindow::isBusy(&window));

  try {
    BusyWindow guard(&window);
    throw std::runtime_error("failed");
  } catch (const std::exception&) {
  }
  EXPECT_TRUE(window.isEnabled());
}

// A box that runs a command as it loses the focus.
class BoxWithCommand : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> onFocusOut;

 protected:
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (onFocusOut) onFocusOut();
  }
};

// Making a window busy takes the focus from its box; a command run as the
// focus leaves may make the window busy too, half way through. The window
// still comes back whole, controls after the box included.
TEST(BusyWindow, ACommandRunAsTheFocusLeavesStillGetsTheWindowBackWhole) {
  QWidget window;
  auto* box = new BoxWithCommand(&window);
  auto* after = new QPushButton("after", &window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  box->setFocus();
  ASSERT_TRUE(box->hasFocus());
  int commands = 0;
  box->onFocusOut = [&] {
    BusyWindow inner(&window);
    ++commands;
  };
  {
    BusyWindow outer(&window);
    EXPECT_FALSE(after->isEnabled());
  }
  EXPECT_EQ(commands, 1);
  EXPECT_FALSE(BusyWindow::isBusy(&window));
  EXPECT_TRUE(window.isEnabled());
  EXPECT_TRUE(box->isEnabled());
  EXPECT_TRUE(after->isEnabled());
}

TEST(BusyWindow, LeavesAWindowDisabledBeforeItDisabled) {
  QWidget window;
  window.setEnabled(false);
  { BusyWindow guard(&window); }
  EXPECT_FALSE(window.isEnabled());
  { BusyWindow noWindow(nullptr); }  // nothing to guard is fine
}

}  // namespace
}  // namespace lorvane
