/*
 * Checks the about box: its caption labels, year, colours and links; that Enter and Esc close it;
 * that showAbout goes through the prompt; and the logo banner's size and border shade. UrlCatcher
 * stands in for the desktop, so link clicks are recorded rather than opened.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "support/UrlCatcher.h"
#include "platform/Settings.h"
#include "web/LogoBanner.h"
#include "web/WebAddress.h"
#include "web/AboutDialog.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

// Sends only a press, with no release, so these tests expect the labels to act on the press
// itself.
void click(QWidget* target, Qt::MouseButton button = Qt::LeftButton) {
  const QPointF at(2, 2);
  QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

TEST(AboutTest, VersionLineNoticeYearAndLinks) {
  // A fixed date keeps the year check independent of the day the test runs.
  AboutDialog about(nullptr, QDate(2031, 2, 3));
  EXPECT_EQ(about.captionLabel(0)->text(), "Lorvane (Version : 3.1.0)");
  EXPECT_EQ(AboutDialog::versionLine(), "Lorvane (Version : 3.1.0)");
  EXPECT_TRUE(about.captionLabel(5)->text().endsWith(" 2031"));
  EXPECT_EQ(about.captionLabel(6)->text(), "support@lorvane.example");
  EXPECT_EQ(about.captionLabel(4)->text(), "www.lorvane.example");
  EXPECT_EQ(about.palette().color(QPalette::Window), QColor(196, 204, 221));
  // Indexes 1 to 3 hold no caption label.
  for (int unused : {1, 2, 3}) EXPECT_EQ(about.captionLabel(unused), nullptr);

  // Opened today, it shows this year.
  AboutDialog today;
  EXPECT_TRUE(today.captionLabel(5)->text().endsWith(" " + QString::number(QDate::currentDate().year())));
}

TEST(AboutTest, LinksOpenBrowserAndMailOtherLabelsDoNothing) {
  // The server setting is read when the box is built, and the link shows its host and port without
  // the scheme.
  writeSetting(kWebServerSection, kWebServerKey, "http://127.0.0.1:8080");
  test::UrlCatcher desktop;
  AboutDialog about;
  EXPECT_EQ(about.captionLabel(4)->text(), "127.0.0.1:8080");
  click(about.captionLabel(0));
  click(about.captionLabel(5));
  EXPECT_TRUE(desktop.opened.isEmpty());
  // A right click on the link also opens it, while labels 0 and 5 open nothing.
  click(about.captionLabel(4), Qt::RightButton);
  click(about.captionLabel(6));
  // Removed before the ASSERT, so an early return cannot leave the setting for later tests.
  removeSetting(kWebServerSection, kWebServerKey);
  ASSERT_EQ(desktop.opened.size(), 2);
  EXPECT_EQ(desktop.opened[0].toString(), "http://127.0.0.1:8080");
  // The mail address takes its domain from the configured server's host.
  EXPECT_EQ(desktop.opened[1].toString(), "mailto:support@127.0.0.1");
}

TEST(AboutTest, EnterAndEscCloseTheBox) {
  test::PromptRecorder recorder;
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    AboutDialog about;
    about.show();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(about.closeButton, &press);
    EXPECT_TRUE(about.isHidden()) << key;
  }
  int shown = 0;
  recorder.onDialog = [&](QDialog& dialog) {
    ++shown;
    EXPECT_EQ(dialog.objectName(), "AboutDialog");
    EXPECT_EQ(dialog.findChild<QLabel*>("captionLabel0")->text(), "Lorvane (Version : 3.1.0)");
  };
  // showAbout hands the box to the prompt's showModal, so the callback sees it exactly once.
  showAbout();
  EXPECT_EQ(shown, 1);
}

TEST(AboutTest, BannerShowsNameMarkAndShade) {
  LogoBanner logo;
  EXPECT_EQ(logo.titleLabel->text(), "Lorvane");
  EXPECT_EQ(logo.versionLabel->text(), "V8");
  EXPECT_EQ(logo.height(), 80);  // 1200 twips
  const QImage shade = LogoBanner::borderShade();
  ASSERT_EQ(shade.size(), QSize(2, 9));
  EXPECT_EQ(shade.pixelColor(0, 0), QColor(82, 113, 148));
  EXPECT_EQ(shade.pixelColor(1, 1), QColor(132, 158, 189));
  EXPECT_EQ(shade.pixelColor(0, 8), QColor(24, 52, 82));
  // From row 1 down, blue falls on every row, so the shade darkens toward the bottom.
  for (int y = 2; y < 9; ++y) EXPECT_LT(shade.pixelColor(0, y).blue(), shade.pixelColor(0, y - 1).blue());
}

}  // namespace
}  // namespace lorvane
