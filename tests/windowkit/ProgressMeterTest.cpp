#include <gtest/gtest.h>

#include "windowkit/ProgressMeter.h"

namespace lorvane {
namespace {

// The colour of the middle rows of a fill picture.
QRgb flat(const QImage& picture) { return picture.pixel(0, picture.height() / 2); }
QRgb inverse(QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }

// Pixels of exactly `colour` in the columns [from, to) of the bar.
int count(const QImage& image, int from, int to, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = from; x < to; ++x) n += image.pixel(x, y) == colour;
  return n;
}

class ProgressMeterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar.resize(200, 31);  // 3000 x 465 twips
    bar.show();
  }
  ProgressMeter bar;
  const QRgb done = flat(ProgressMeter::filledPicture());
  const QRgb open = flat(ProgressMeter::emptyPicture());
};

TEST_F(ProgressMeterTest, FilledWidthFollowsThePercent) {
  struct Case {
    double percent;
    QString text;
    int filledPx;  // columns in the fill colour, sampled on a row the text misses
  };
  const Case cases[] = {
      {0, "0%", 1},           // a 15-twip sliver even at nought
      {0.9, "0%", 1},         // the fraction is dropped
      {25.7, "25%", 50},
      {100, "100%", 200},
      {150, "100%", 200},
  };
  for (const Case& c : cases) {
    bar.setProgress(c.percent);
    EXPECT_EQ(bar.text(), c.text) << c.percent;
    const QImage& image = bar.image();
    int filled = 0;
    while (filled < image.width() && image.pixel(filled, 3) == done) ++filled;
    EXPECT_EQ(filled, c.filledPx) << c.percent;
    if (filled < image.width()) {
      EXPECT_EQ(image.pixel(filled, 3), open) << c.percent;
    }
  }
}

TEST_F(ProgressMeterTest, EachCharacterInTheInverseOfTheBarBeneathIt) {
  // "50%" in cells of 100 twips from 1350 twips; the fill ends at 1500.
  bar.setProgress(50);
  const QImage& image = bar.image();
  EXPECT_GT(count(image, 90, 97, inverse(done)), 0);   // "5" over the done part
  EXPECT_EQ(count(image, 90, 97, inverse(open)), 0);
  EXPECT_GT(count(image, 103, 110, inverse(open)), 0);  // "%" over the open part
  EXPECT_EQ(count(image, 103, 110, inverse(done)), 0);
}

TEST_F(ProgressMeterTest, ResizeRedrawsAtNought) {
  bar.setProgress(80);
  bar.resize(300, 31);
  EXPECT_EQ(bar.image().width(), 300);
  EXPECT_EQ(bar.text(), "0%");
}

}  // namespace
}  // namespace lorvane
