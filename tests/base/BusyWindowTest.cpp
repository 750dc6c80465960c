#include <gtest/gtest.h>

#include <QWidget>
#include <stdexcept>

#include "base/BusyWindow.h"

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

TEST(BusyWindow, LeavesAWindowDisabledBeforeItDisabled) {
  QWidget window;
  window.setEnabled(false);
  { BusyWindow guard(&window); }
  EXPECT_FALSE(window.isEnabled());
  { BusyWindow noWindow(nullptr); }  // nothing to guard is fine
}

}  // namespace
}  // namespace lorvane
