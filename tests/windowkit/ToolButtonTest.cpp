/*
 * Tests ToolButton, a toolbar button that paints its own gradient, frame, picture and caption. The
 * fixture gives it a red 32-pixel picture, a grey disabled picture and a size of 77 x 59 pixels.
 * It stops the hover timer so that the cursor watch runs only when cursorAt calls watchCursor. Its
 * Click, mousePressed, mouseReleased and mouseMoved signals are logged as strings in events, so
 * each test can compare the whole sequence. Looks are checked by reading pixels of a grab, and
 * geometry is checked in twips at 15 per pixel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "windowkit/ToolButton.h"

namespace lorvane {
namespace {

// These are the exact colours the tests expect for the hover fill, the pressed fill and the frame
// line.
const QRgb kHoverFill = qRgb(182, 189, 210);
const QRgb kPressedFill = qRgb(133, 146, 181);
const QRgb kBorder = qRgb(10, 36, 106);

// A toolbar button of 1155 x 885 twips with a 32-pixel picture.
class ToolButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    QPixmap grey(32, 32);
    grey.fill(Qt::gray);
    button.setCaption("Print");
    button.setIcon(picture);
    button.setDisabledIcon(grey);
    // At 15 twips per pixel this is 1155 x 885 twips.
    button.setFixedSize(77, 59);
    button.move(100, 100);
    button.show();
    button.hoverTimer()->stop();  // the watch ticks by hand here
    QObject::connect(&button, &ToolButton::Click, [this] { events << "Click"; });
    QObject::connect(&button, &ToolButton::mousePressed, [this](int b, int s, float x, float y) {
      // The fields are the button number, the Shift flag, then x and y in twips. For example, a
      // left press with Shift at pixel (10, 20) logs "Down 1 1 150 300".
      events << QString("Down %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
    });
    QObject::connect(&button, &ToolButton::mouseReleased, [this](int b, int s, float x, float y) {
      events << QString("Up %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
    });
    QObject::connect(&button, &ToolButton::mouseMoved, [this](int, int, float, float) { events << "Move"; });
  }

  void mouse(QEvent::Type type, QPoint at, Qt::MouseButton which = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Press and double-click events carry the button as held, while releases and moves carry no
    // held button. A move also reports no acting button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : which;
    QMouseEvent event(type, QPointF(at), button.mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : which,
                      held, modifiers);
    QApplication::sendEvent(&button, &event);
  }

  // Puts the cursor at a point of the button (pixels) and lets the watch look.
  void cursorAt(QPoint at) {
    // This moves the real screen cursor, because watchCursor reads the cursor position rather than
    // any event.
    QCursor::setPos(button.mapToGlobal(at));
    button.watchCursor();
  }

  QRgb pixel(int x, int y) { return button.grab().toImage().pixel(x, y); }

  ToolButton button;
  QStringList events;
};

// Only the first press-release pair yields Click and clicked. The double-click's press logs zero
// coordinates, and afterwards the button is left in Hover.
TEST_F(ToolButtonTest, DoubleClickGivesOneClickAndTwoPresses) {
  int clicked = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicked; });
  mouse(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::ShiftModifier);
  mouse(QEvent::MouseButtonRelease, {10, 20});
  mouse(QEvent::MouseButtonDblClick, {10, 20});
  mouse(QEvent::MouseButtonRelease, {10, 20});
  EXPECT_EQ(events, QStringList({"Down 1 1 150 300", "Up 1 0 150 300", "Click", "Down 1 0 0 0", "Up 1 0 150 300"}));
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(button.State(), ToolButton::Hover);
}

TEST_F(ToolButtonTest, PressAndReleaseFrames) {
  mouse(QEvent::MouseButtonPress, {30, 30}, Qt::RightButton);
  EXPECT_EQ(button.State(), ToolButton::Pressed);
  EXPECT_EQ(pixel(2, 2), kBorder);
  EXPECT_EQ(pixel(3, 3), kPressedFill);
  // The frame is drawn 2 pixels in from the edge, so pixel (1, 1) keeps the background colour.
  EXPECT_EQ(pixel(1, 1), button.background().pixel(1, 1));  // the frame keeps 2 pixels off the edge

  // Released outside: no click, but the hover frame until the watch looks.
  mouse(QEvent::MouseButtonRelease, {200, 30}, Qt::RightButton);
  EXPECT_EQ(button.State(), ToolButton::Hover);
  EXPECT_EQ(pixel(3, 3), kHoverFill);
  // The release at x = 200 is beyond the 77-pixel width, so no Click is emitted. It logs 200 * 15
  // = 3000 twips.
  EXPECT_EQ(events, QStringList({"Down 2 0 450 450", "Up 2 0 3000 450"}));

  // A move starts the hover timer. The watch then finds the cursor outside, drops to Normal, hides
  // the frame and stops the timer.
  mouse(QEvent::MouseMove, {200, 30});
  EXPECT_TRUE(button.hoverTimer()->isActive());
  cursorAt({200, 30});
  EXPECT_EQ(button.State(), ToolButton::Normal);
  EXPECT_FALSE(button.frameVisible());
  EXPECT_FALSE(button.hoverTimer()->isActive());
}

// With the focus the button shows its frame, darker while Space holds it,
// and Space clicks it once, as the mouse does.
TEST_F(ToolButtonTest, FocusShowsTheFrameAndSpaceClicks) {
  int clicked = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicked; });
  EXPECT_EQ(button.focusPolicy(), Qt::TabFocus);
  EXPECT_NE(pixel(2, 2), kBorder);
  button.activateWindow();
  // Focus is only granted in an active window, so the test waits for activation before checking
  // the frame.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&button));
  button.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(button.hasFocus());
  EXPECT_EQ(pixel(2, 2), kBorder);
  EXPECT_EQ(pixel(3, 3), kHoverFill);

  // Holding Space shows the pressed fill without clicking. The release clicks once and brings back
  // the hover fill.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(&button, &press);
  EXPECT_EQ(pixel(3, 3), kPressedFill);
  EXPECT_EQ(clicked, 0);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(&button, &release);
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(events, QStringList{"Click"});
  EXPECT_EQ(pixel(3, 3), kHoverFill);
}

TEST_F(ToolButtonTest, CursorWatchCountsBothFarEdgesAsInside) {
  const int w = button.width(), h = button.height();
  struct Case {
    QPoint at;
    bool inside;
  };
  // The points at x = w and y = h lie one past the last pixel, yet they count as inside, while -1
  // and w + 1 do not.
  const Case cases[] = {
      {{0, 0}, true},  {{w, h}, true},       {{w, 0}, true},      {{w / 2, h / 2}, true},
      {{-1, 5}, false}, {{w + 1, 5}, false}, {{5, h + 1}, false}, {{5, -1}, false},
  };
  for (const Case& c : cases) {
    // Each case starts with the cursor far away and the timer running, so whether the watch keeps
    // or stops the timer can be seen.
    cursorAt({-50, -50});
    button.hoverTimer()->start();
    cursorAt(c.at);
    EXPECT_EQ(button.State(), c.inside ? ToolButton::Hover : ToolButton::Normal) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(button.frameVisible(), c.inside);
    EXPECT_EQ(button.hoverTimer()->isActive(), c.inside);
    button.hoverTimer()->stop();
  }
  // Pressed stays pressed while the cursor stays over the button.
  mouse(QEvent::MouseButtonPress, {5, 5});
  cursorAt({6, 6});
  EXPECT_EQ(button.State(), ToolButton::Pressed);
}

TEST_F(ToolButtonTest, CursorLeavingTheWindowEndsTheHover) {
  button.hoverTimer()->start();
  cursorAt({5, 5});
  ASSERT_EQ(button.State(), ToolButton::Hover);
  // A Leave event ends the hover at once, without waiting for the watch.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_EQ(button.State(), ToolButton::Normal);
  EXPECT_FALSE(button.frameVisible());
}

TEST_F(ToolButtonTest, DisabledButtonIgnoresTheMouseAndLooksGrey) {
  button.hoverTimer()->start();
  cursorAt({5, 5});
  ASSERT_TRUE(button.frameVisible());

  // Disabling hides the frame straight away but keeps the Hover state. Mouse events then log
  // nothing, and the watch leaves the state alone.
  button.setEnabled(false);
  EXPECT_FALSE(button.frameVisible());  // at once
  EXPECT_EQ(pixel(3, 3), button.background().pixel(3, 3));
  EXPECT_TRUE(button.disabledLook());
  EXPECT_EQ(button.State(), ToolButton::Hover);  // the state is kept

  int clicked = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicked; });
  for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
    mouse(type, {5, 5});
  cursorAt({-50, -50});
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(button.State(), ToolButton::Hover);

  // Enabled again: the enabled look, and the watch finds the cursor gone.
  button.setEnabled(true);
  EXPECT_FALSE(button.disabledLook());
  // Enabling again restarts the hover timer, so the next watch finds the cursor gone and drops to
  // Normal.
  EXPECT_TRUE(button.hoverTimer()->isActive());
  button.watchCursor();
  EXPECT_EQ(button.State(), ToolButton::Normal);
}

TEST_F(ToolButtonTest, DisabledPictureOrNone) {
  // pictureRect is in twips, so it is divided by 15 to get a pixel for grab(). An empty disabled
  // icon leaves only the background at that point.
  const QPoint middle = button.pictureRect().center().toPoint() / 15;
  EXPECT_EQ(pixel(middle.x(), middle.y()), qRgb(255, 0, 0));
  button.setEnabled(false);
  EXPECT_EQ(pixel(middle.x(), middle.y()), QColor(Qt::gray).rgb());
  button.setDisabledIcon(QPixmap());
  EXPECT_EQ(pixel(middle.x(), middle.y()), button.background().pixel(middle.x(), middle.y()));
}

TEST_F(ToolButtonTest, GradientBandAndLayoutOfATwipsHighButton) {
  // 885 twips high: the gradient covers the top 655 twips, the band the rest.
  const QImage& back = button.background();
  EXPECT_EQ(back.pixel(10, 0), qRgb(204, 213, 228));
  EXPECT_EQ(back.pixel(10, 43), qRgb(194, 201, 219));
  for (int y : {44, 50, 58}) EXPECT_EQ(back.pixel(10, y), qRgb(169, 180, 200)) << y;
  const QColor middle = back.pixelColor(10, 22);
  EXPECT_TRUE(middle.red() < 204 && middle.red() > 194) << middle.red();

  EXPECT_DOUBLE_EQ(button.pictureRect().top(), 70.8);
  EXPECT_DOUBLE_EQ(button.pictureRect().left(), 1155 / 2.0 - 32 * 15 / 2.0);
  EXPECT_DOUBLE_EQ(button.captionRect().top(), 681.45);
}

TEST_F(ToolButtonTest, CaptionStaysCentred) {
  // The empty caption is included, and every caption stays centred at 1155 / 2 = 577.5 twips.
  for (const QString& caption : {QString("Print"), QString("Save as Image with a long name"), QString("")}) {
    button.setCaption(caption);
    EXPECT_DOUBLE_EQ(button.captionRect().center().x(), 1155 / 2.0) << caption.toStdString();
  }
  // Sized after the caption was set: still centred.
  button.setFixedSize(100, 59);
  EXPECT_DOUBLE_EQ(button.captionRect().center().x(), 1500 / 2.0);
  EXPECT_DOUBLE_EQ(button.pictureRect().center().x(), 1500 / 2.0);
}

TEST(ToolButtonSettingsTest, ReadAndWrite) {
  ToolButton button;
  QStringList changed;
  QObject::connect(&button, &ToolButton::propertyChanged, [&](const QString& name) { changed << name; });
  // An empty map gives the defaults, and savedProperties writes no value that equals its default.
  button.applySavedProperties({});
  EXPECT_EQ(button.Caption(), "Label");
  EXPECT_TRUE(button.isEnabled());
  EXPECT_TRUE(button.savedProperties().isEmpty());  // all defaults

  QPixmap picture(16, 16);
  picture.fill(Qt::blue);
  // Applying saved values emits no propertyChanged and does not switch on the disabled look.
  // "DisabledIcon" is never set here, so it is not written back.
  button.applySavedProperties({{"Enabled", false}, {"Caption", "Add Text"}, {"Icon", picture}});
  EXPECT_FALSE(button.isEnabled());
  EXPECT_FALSE(button.disabledLook());  // reading sets the flag, not the look
  EXPECT_EQ(button.Caption(), "Add Text");
  EXPECT_TRUE(changed.isEmpty());
  const QVariantMap written = button.savedProperties();
  EXPECT_EQ(written.value("Enabled"), QVariant(false));
  EXPECT_EQ(written.value("Caption"), QVariant("Add Text"));
  EXPECT_EQ(written.value("Icon").value<QPixmap>().size(), QSize(16, 16));
  EXPECT_FALSE(written.contains("DisabledIcon"));

  // The setters emit propertyChanged with the property names in call order.
  button.setCaption("Add Picture");
  button.setEnabled(true);
  EXPECT_EQ(changed, QStringList({"Caption", "Enabled"}));
}

}  // namespace
}  // namespace lorvane
