#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include "windowkit/ScreenPointer.h"
#include "windowkit/ProgressPopup.h"

namespace lorvane {
namespace {

// Runs are timed on a clock the test moves by hand.
class ProgressPopupTest : public ::testing::Test {
 protected:
  void SetUp() override { run.setClock([this] { return nowMs; }); }
  void TearDown() override { run.endRun(); }

  bool shown() const { return run.loaded() && run.loaded()->isVisible(); }

  static void click(QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }

  qint64 nowMs = 1'000'000;
  ProgressRun run;
};

TEST_F(ProgressPopupTest, ThreeItemsSpreadOverASecond) {
  EXPECT_FALSE(run.setProgress(1, 3, "Creating Labels"));
  ASSERT_NE(run.loaded(), nullptr);
  EXPECT_FALSE(shown());  // no time has passed yet
  EXPECT_EQ(run.loaded()->printedText(), "Busy..");
  EXPECT_EQ(ScreenMousePointer(), MousePointer::Hourglass);

  nowMs += 500;
  EXPECT_FALSE(run.setProgress(2, 3, "Creating Labels"));
  EXPECT_TRUE(shown());
  run.loaded()->advanceAnimation();
  EXPECT_EQ(run.loaded()->printedText(), "67%");

  nowMs += 500;
  EXPECT_FALSE(run.setProgress(3, 3, "Creating Labels"));
  EXPECT_EQ(run.loaded(), nullptr);
  EXPECT_EQ(ScreenMousePointer(), MousePointer::Default);
}

TEST_F(ProgressPopupTest, ShownBetweenFiveAndNinetyNinePercentAfterThreeHundredths) {
  struct Case {
    qint64 elapsedMs;
    double done;  // of 1000
    bool shown;
  };
  const Case cases[] = {
      {500, 45, false},   // 4.5 % rounds to 4
      {500, 55, true},    // 5.5 % rounds to 6
      {500, 994, true},   // 99.4 % rounds to 99
      {500, 995, false},  // 99.5 % rounds to 100, not yet done
      {30, 500, false},   // not older than 0.03 s
      {34, 500, false},   // 0.034 s is 0.03 s in hundredths
      {35, 500, true},    // 0.035 s is 0.04 s
  };
  for (const Case& c : cases) {
    run.endRun();
    run.setProgress(1, 1000, "");
    nowMs += c.elapsedMs;
    EXPECT_FALSE(run.setProgress(c.done, 1000, ""));
    EXPECT_EQ(shown(), c.shown) << c.elapsedMs << " ms, " << c.done;
    ASSERT_NE(run.loaded(), nullptr);  // only 100 % unloads
  }
}

TEST_F(ProgressPopupTest, ZeroTotalNeverShowsNorUnloads) {
  run.setProgress(0, 0, "");
  nowMs += 1000;
  for (double done : {5.0, 50.0, 500.0}) {
    EXPECT_FALSE(run.setProgress(done, 0, ""));
    ASSERT_NE(run.loaded(), nullptr);
    EXPECT_FALSE(shown());
    EXPECT_EQ(run.loaded()->lastPercent(), 0.0);
  }
}

TEST_F(ProgressPopupTest, ClickCancelsUntilCleanUp) {
  run.setProgress(1, 10, "");
  nowMs += 100;
  run.setProgress(5, 10, "");
  ASSERT_TRUE(shown());

  click(run.loaded()->surfaceWidget());
  EXPECT_TRUE(run.setProgress(6, 10, ""));
  EXPECT_EQ(run.loaded(), nullptr);
  EXPECT_EQ(ScreenMousePointer(), MousePointer::Default);
  // A job that goes on anyway keeps hearing it, even from a new run.
  EXPECT_TRUE(run.setProgress(7, 10, ""));
  EXPECT_TRUE(run.setProgress(1, 10, ""));
  EXPECT_EQ(run.loaded(), nullptr);

  run.endRun();
  EXPECT_FALSE(run.setProgress(1, 10, ""));
  EXPECT_NE(run.loaded(), nullptr);
}

TEST_F(ProgressPopupTest, CleanUpEndsARunAndPutsThePointerBack) {
  run.setProgress(1, 10, "");
  EXPECT_EQ(ScreenMousePointer(), MousePointer::Hourglass);
  run.endRun();
  EXPECT_EQ(run.loaded(), nullptr);
  EXPECT_EQ(ScreenMousePointer(), MousePointer::Default);
  run.endRun();  // twice does no harm
  EXPECT_EQ(run.loaded(), nullptr);
}

// A job may report every label: pending events (the animation, a click) run
// on the first report, then at most every 50 ms, and on the last; a window
// whose run ends is gone at once, not when the event loop comes round.
TEST_F(ProgressPopupTest, EventsRunAtMostEveryFiftyMillisecondsAndAFinishedWindowIsGone) {
  int delivered = 0;
  const auto post = [&] { QTimer::singleShot(0, [&] { ++delivered; }); };
  struct Step {
    qint64 afterMs;
    double done;  // of 100
    bool eventsRun;
  };
  const Step steps[] = {
      {0, 1, true},     // the first report
      {10, 2, false},   // 10 ms later
      {30, 3, false},   // 40 ms after the first
      {20, 4, true},    // 60 ms after the first
      {49, 5, false},   // 49 ms after the last run
      {1, 100, true},   // the last report
  };
  for (const Step& step : steps) {
    nowMs += step.afterMs;
    post();
    const int before = delivered;
    run.setProgress(step.done, 100, "");
    EXPECT_EQ(delivered > before, step.eventsRun) << step.done << " of 100";
  }
  EXPECT_EQ(run.loaded(), nullptr);
  EXPECT_EQ(run.windowsAlive(), 0);
  QCoreApplication::processEvents();
}

TEST_F(ProgressPopupTest, AnimationRunsRowByRowAndPrintsThePercentInWhite) {
  run.setProgress(1, 3, "");
  ProgressPopup* window = run.loaded();
  ASSERT_NE(window, nullptr);
  window->animationTimer()->stop();  // steps by hand only
  EXPECT_EQ(window->animationTimer()->interval(), 80);

  QList<std::pair<int, int>> visited;
  for (int i = 0; i < 16; ++i) {
    window->advanceAnimation();
    visited << std::pair(window->frameColumn(), window->frameRow());
  }
  const QList<std::pair<int, int>> expected = {{2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3},
                                               {1, 4}, {2, 4}, {3, 4}, {1, 5}, {2, 5}, {3, 5}, {1, 1}, {2, 1}};
  EXPECT_EQ(visited, expected);

  // The frames have nothing near white, so near-white inside the strip is
  // the text (its edges are smoothed).
  EXPECT_EQ(window->printedText(), "33%");
  const QImage& strip = window->surface();
  int white = 0;
  for (int y = 2; y < strip.height() - 2; ++y)
    for (int x = 2; x < strip.width() - 2; ++x) white += qRed(strip.pixel(x, y)) > 200 && qGreen(strip.pixel(x, y)) > 200;
  EXPECT_GT(white, 10);
}

}  // namespace
}  // namespace lorvane
