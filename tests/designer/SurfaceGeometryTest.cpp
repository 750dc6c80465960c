#include "designer/SurfaceGeometry.h"

#include <gtest/gtest.h>

#include <QString>

namespace lorvane {
namespace {

TEST(SurfaceGeometry, GridLinesFollowUnitAndZoom) {
  struct Case {
    const char* unit;
    double factor;
    double zoom;
    size_t lines;
    double step;
  } cases[] = {
      {"mm", 56.7, 1, 882, 113.4},
      {"mm", 56.7, 2, 882, 226.8},
      {"in", 1440, 1, 695, 144},
      {"in", 1440, 1.5, 695, 216},
      {"cm", 567, 1, 1764, 56.7},  // any other name gets the 0.1 spacing
  };
  for (const Case& c : cases) {
    const auto grid = GridPositions(100000 * c.zoom, c.factor, c.zoom, GridSpacing(c.unit));
    ASSERT_EQ(grid.size(), c.lines) << c.unit << " " << c.zoom;
    EXPECT_NEAR(grid[1] - grid[0], c.step, 1e-9) << c.unit;
    EXPECT_EQ(grid[0], 0);
  }
  // A factor so small that the lines would be closer than a twip draws no grid.
  EXPECT_TRUE(GridPositions(100000, 1e-300, 1, 2).empty());
  EXPECT_TRUE(GridPositions(100000, 0.001, 1, 0.1).empty());
}

TEST(SurfaceGeometry, DimensionFigureAroundSelection) {
  // A 1000 x 500 twip item at (2000, 3000): lines stand 300 twips off, the
  // arrows are 60 twips long whatever the zoom.
  const DimensionLines d = DimensionFigure(QRectF(2000, 3000, 1000, 500));
  EXPECT_EQ(d[1], QLineF(3300, 3000, 3300, 3500));  // height line
  EXPECT_EQ(d[2], QLineF(2000, 3800, 3000, 3800));  // width line
  EXPECT_EQ(d[3], QLineF(2000, 3800, 2060, 3740));
  EXPECT_EQ(d[6], QLineF(3000, 3800, 2940, 3860));
  EXPECT_EQ(d[10], QLineF(3300, 3500, 3360, 3440));
  EXPECT_EQ(d[11], QLineF(3300, 3500, 3000, 3500));
  EXPECT_EQ(d[13], QLineF(2000, 3800, 2000, 3500));
  // Whole twips, halves to even.
  const DimensionLines half = DimensionFigure(QRectF(0.5, 1.5, 100, 100));
  EXPECT_EQ(half[2].x1(), 0);
  EXPECT_EQ(half[1].y1(), 2);

  const SizeBoxPlaces p = SizeBoxPlacement(QRectF(2000, 3000, 1000, 500), QSizeF(750, 255), QSizeF(240, 255));
  EXPECT_EQ(p.widthBox, QPointF(2010, 3900));  // box and spinner end at the right edge
  EXPECT_EQ(p.widthSpin, QPointF(2760, 3900));
  EXPECT_EQ(p.heightBox, QPointF(3400, 3245));  // box ends at the bottom edge
  EXPECT_EQ(p.heightSpin, QPointF(4150, 3245));
}

TEST(SurfaceGeometry, HandlesAndOutlineLieOutsideTheRectangle) {
  const auto h = HandlePlaces(QRectF(1000, 1000, 400, 200), 100);
  EXPECT_EQ(h[1], QPointF(900, 900));
  EXPECT_EQ(h[2], QPointF(900, 1050));
  EXPECT_EQ(h[4], QPointF(1150, 1200));
  EXPECT_EQ(h[5], QPointF(1400, 1200));
  EXPECT_EQ(h[7], QPointF(1400, 900));
  EXPECT_EQ(h[9], QPointF(1500, 1300));

  const auto o = OutlinePieces(QRectF(100, 200, 300, 400));
  EXPECT_EQ(o[0], QRectF(85, 200, 15, 415));
  EXPECT_EQ(o[1], QRectF(100, 600, 315, 15));
  EXPECT_EQ(o[2], QRectF(400, 185, 15, 415));
  EXPECT_EQ(o[3], QRectF(85, 185, 315, 15));
}

}  // namespace
}  // namespace lorvane
