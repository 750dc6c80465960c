/*
 * Drives the main window's zoom box and zoom buttons against a fake designer that records, in
 * `calls`, each designer call a zoom change makes. Each test checks what text the box ends up
 * showing, the factor the view settings hold, and whether the factor is stored under
 * Last/ZoomFactor. The last test checks the free functions directly: the list of zoom entries and
 * how a stored factor is read back.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "FakeDesigner.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "app/ZoomControl.h"
#include "app/MainWindow.h"
#include "store/Project.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane {
namespace {

// The designer calls that an applied zoom change makes, in this order.
const QStringList kRelayout = {"relayout", "reloadItems", "showSelectionDetails"};

class ZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetDataFolder();
    // The box is filled before the designer is installed, so filling it records no calls.
    fillZoomBox(frame.zoomBox());
    frame.installDesigner(std::make_unique<test::FakeDesigner>(&calls));
  }

  void typeAndEnter(const QString& text) {
    frame.zoomBox()->setEditText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return goes to the box's line edit, because key presses there are what apply typed text.
    QApplication::sendEvent(frame.zoomBox()->lineEdit(), &press);
  }

  test::PromptRecorder recorder;
  Project project;
  MainWindow frame{project};
  QStringList calls;
};

TEST_F(ZoomTest, TypedValuesAreClampedAndStored) {
  struct Case {
    const char* typed;
    const char* shown;
    double factor;
    long lastZoom;
  };
  // Typed text is clamped to 100–1000%, and text that is not a number, or is below 100, falls back
  // to 100%. Spaces are dropped, so "  1 50 % " gives 150%. lastZoom keeps only the whole percent,
  // so 120.5 gives 120.
  const Case table[] = {
      {"250", "250%", 2.5, 250},      {"5000%", "1000%", 10, 1000}, {"abc", "100%", 1, 100},
      {"270", "270%", 2.7, 270},      {"50", "100%", 1, 100},       {"  1 50 % ", "150%", 1.5, 150},
      {"120.5", "120.5%", 1.205, 120}, {"-300", "100%", 1, 100},    {"1000", "1000%", 10, 1000},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.typed);
    calls.clear();
    const long before = frame.lastZoom();
    typeAndEnter(c.typed);
    EXPECT_EQ(frame.zoomBox()->currentText(), c.shown);
    EXPECT_DOUBLE_EQ(frame.viewSettings().zoomFactor(), c.factor);
    EXPECT_EQ(frame.lastZoom(), c.lastZoom);
    // A relayout is expected only when the whole percent changed: typing 250 twice would record
    // nothing the second time.
    EXPECT_EQ(calls, before == c.lastZoom ? QStringList() : kRelayout);
    EXPECT_DOUBLE_EQ(readSetting("Last", "ZoomFactor").toDouble(), c.factor);
    EXPECT_TRUE(frame.isEnabled());
  }
}

TEST_F(ZoomTest, ButtonsStepByTwentyWithinTheLimits) {
  struct Case {
    const char* start;
    QAbstractButton* (MainWindow::*button)() const;
    const char* shown;
  };
  // Each button moves the shown value by 20, held at the limits: 105 in gives 125, and 110 out
  // gives 100, not 90.
  const Case cases[] = {
      {"990%", &MainWindow::zoomInButton, "1000%"},   {"1000%", &MainWindow::zoomInButton, "1000%"},
      {"110%", &MainWindow::zoomOutButton, "100%"},   {"100%", &MainWindow::zoomOutButton, "100%"},
      {"105%", &MainWindow::zoomInButton, "125%"},    {"50", &MainWindow::zoomInButton, "100%"},
      {"300%", &MainWindow::zoomOutButton, "280%"},   {"abc", &MainWindow::zoomOutButton, "100%"},
      {"640%", &MainWindow::actualSizeButton, "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    frame.zoomBox()->setEditText(c.start);
    (frame.*c.button)()->click();
    EXPECT_EQ(frame.zoomBox()->currentText(), c.shown);
  }
}

TEST_F(ZoomTest, OnlyAChangedZoomRelaysOutAndStores) {
  // The zoom shown at start is applied once, since nothing was applied yet.
  frame.zoomBox()->setEditText("100%");
  // Neither setEditText nor setCurrentIndex is enough to apply a value; activated has to be
  // emitted by hand.
  frame.zoomBox()->setCurrentIndex(0);
  emit frame.zoomBox()->activated(0);
  EXPECT_EQ(calls, kRelayout);
  EXPECT_EQ(readSetting("Last", "ZoomFactor"), "1");

  calls.clear();
  removeSetting("Last", "ZoomFactor");
  frame.actualSizeButton()->click();
  EXPECT_TRUE(calls.isEmpty());
  // Actual size at a zoom that is already 100% does nothing, so it neither relays out nor stores
  // the factor.
  EXPECT_EQ(readSetting("Last", "ZoomFactor", "unset"), "unset");

  frame.zoomBox()->setEditText("990%");
  frame.zoomInButton()->click();
  calls.clear();
  frame.zoomInButton()->click();  // already at the top
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(frame.zoomBox()->currentText(), "1000%");
}

TEST_F(ZoomTest, OnlyEnterAppliesTypedText) {
  frame.zoomBox()->setEditText("300");
  QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
  QApplication::sendEvent(frame.zoomBox()->lineEdit(), &key);
  EXPECT_DOUBLE_EQ(frame.viewSettings().zoomFactor(), 1);
  EXPECT_TRUE(calls.isEmpty());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
  QApplication::sendEvent(frame.zoomBox()->lineEdit(), &enter);
  // The expected factor is read from the text that is shown, since where the typed 5 landed
  // depends on the cursor.
  EXPECT_DOUBLE_EQ(frame.viewSettings().zoomFactor(), leadingNumber(frame.zoomBox()->currentText()) / 100);
  EXPECT_EQ(calls, kRelayout);
}

TEST(ZoomControl, ListAndStoredFactor) {
  const QStringList list = zoomListEntries();
  ASSERT_EQ(list.size(), 46);
  EXPECT_EQ(list.first(), "100%");
  EXPECT_EQ(list.at(1), "120%");
  EXPECT_EQ(list.last(), "1000%");

  struct Case {
    const char* stored;
    double factor;
  };
  // Stored factors outside 1–10 (0, 0.5, 10.5), or unreadable ones, read as 1. "2x" keeps its
  // leading number, 2.
  const Case cases[] = {{"1.5", 1.5}, {"10", 10}, {"1", 1}, {"0", 1}, {"abc", 1}, {"10.5", 1}, {"0.5", 1},
                        {"2x", 2},    {"", 1}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(storedZoomFactor(c.stored), c.factor) << c.stored;
  EXPECT_EQ(zoomFactorText(1.5), "150%");
  EXPECT_EQ(zoomFactorText(1.2), "120%");
}

}  // namespace
}  // namespace lorvane
