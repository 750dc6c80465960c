/*
 * Checks the placeholder picture: a 32 by 32 image with a 16-entry colour table, running from red
 * at one corner to violet at the opposite one.
 */
#include "drawing/PictureReading.h"

#include <gtest/gtest.h>

#include <QColor>

namespace lorvane {
namespace {

TEST(PicturePlaceholder, IsASixteenColourRainbow) {
  const QImage p = PicturePlaceholder();
  ASSERT_EQ(p.size(), QSize(32, 32));
  EXPECT_EQ(p.colorCount(), 16);
  EXPECT_EQ(p.pixelColor(0, 0), QColor(Qt::red));
  const QColor end = p.pixelColor(31, 31);
  EXPECT_GT(end.blue(), 200);
  EXPECT_GT(end.red(), end.green());  // violet
  EXPECT_NEAR(p.pixelColor(31, 0).hueF(), p.pixelColor(0, 31).hueF(), 0.001);  // along the diagonal
}

}  // namespace
}  // namespace lorvane
