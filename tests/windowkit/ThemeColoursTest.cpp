#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "windowkit/ThemeColours.h"

namespace lorvane {
namespace {

TEST(ThemeColours, TextReadsOnItsBackWhateverTheDesktopGivesIt) {
  const struct {
    QColor back, preferred;
    bool kept;
  } cases[] = {
      {QColor(233, 234, 238), Qt::black, true},            // dark text on the light frame stays
      {QColor(233, 234, 238), QColor(230, 230, 230), false},  // a dark desktop's light text does not
      {QColor(53, 53, 53), QColor(230, 230, 230), true},
      {QColor(53, 53, 53), Qt::black, false},
      {QColor(53, 53, 53), QColor(192, 0, 0), false},       // a red warning on a dark window
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preferred.name().toStdString() + " on " + c.back.name().toStdString());
    const QColor text = ReadableText(c.back, c.preferred);
    EXPECT_EQ(text == c.preferred, c.kept);
    EXPECT_GE(ContrastRatio(text, c.back), 4.5);
  }
  // A coloured text keeps its hue when it is lightened.
  const QColor red = ReadableText(QColor(53, 53, 53), QColor(192, 0, 0));
  EXPECT_GT(red.red(), red.green());
  EXPECT_EQ(red.green(), red.blue());
}

TEST(ThemeColours, ASurfaceTakesTheDesktopsColoursOnlyWhenTheyAreDark) {
  const QPalette saved = QApplication::palette();
  const QColor designed(233, 234, 238);
  EXPECT_EQ(SurfaceColour(designed), designed);

  QPalette dark = saved;
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Base, QColor(35, 35, 35));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  QApplication::setPalette(dark);
  EXPECT_EQ(SurfaceColour(designed), QColor(53, 53, 53));
  EXPECT_EQ(SurfaceColour(Qt::white, QPalette::Base), QColor(35, 35, 35));

  // A widget painted on its own light face gets dark text, dimmer when
  // disabled, on the dark desktop too.
  QPalette face = dark;
  SetSurface(face, QPalette::Base, Qt::white);
  EXPECT_GE(ContrastRatio(face.color(QPalette::Active, QPalette::Text), Qt::white), 4.5);
  const double disabled = ContrastRatio(face.color(QPalette::Disabled, QPalette::Text), Qt::white);
  EXPECT_LT(disabled, ContrastRatio(face.color(QPalette::Active, QPalette::Text), Qt::white));
  EXPECT_GE(disabled, 1.8);
  QApplication::setPalette(saved);
}

}  // namespace
}  // namespace lorvane
