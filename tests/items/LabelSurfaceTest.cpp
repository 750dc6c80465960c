/*
 * Checks LabelSurface, the figure drawn for the label, and LabelOutline, the dotted outline over
 * it, by grabbing what a solid-coloured Canvas shows and measuring the pixels. As the tests use
 * it, InkBounds boxes the pixels that differ from the given colour. Against the canvas colour it
 * finds the figure, and against white it finds what is drawn on the label. The tests cover shape
 * codes, the order of drawing against the resize signal, dimension lines, border colour, clipboard
 * copies, clamping of bad sizes and which widget takes a click.
 */
#include "items/LabelSurface.h"

#include <gtest/gtest.h>

#include <limits>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>

#include "support/ImageInk.h"
#include "ReportCatcher.h"
#include "items/LabelOutline.h"

namespace lorvane {
namespace {

using test::InkBounds;
using test::ReportCatcher;
using test::ZoomScope;

// A shown canvas of one colour, 400 x 300 pixels.
struct Canvas : QWidget {
  // The canvas paints its palette colour itself and is shown at once, so grab returns real pixels
  // around and behind its children.
  explicit Canvas(QColor colour = Qt::red) {
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
    resize(400, 300);
    show();
  }
  // The image is converted to RGB32 so that pixelColor compares equal with opaque colours.
  QImage image() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST(LabelSurface, ShapeCodesChooseTheFigure) {
  Canvas canvas;
  auto* label = new LabelSurface(&canvas);
  label->show();
  label->moveAndResize(150, 150, 3000, 1500);  // (10, 10), 200 x 100 pixels
  struct Case {
    qint32 code;
    qint32 figure;
    bool cornersWhite;  // the label's own corners
    bool sideMiddleWhite;  // left edge, half way down
  } cases[] = {
      {2, 2, true, true},  {1, 1, false, true}, {3, 3, false, false},
      {4, 4, false, true}, {7, 4, false, true}, {0, 4, false, true},
  };
  for (const Case& c : cases) {
    // Codes 1 to 4 give their own figure. The out-of-range codes 0 and 7 draw figure 4, while
    // LabelShape still returns the code given.
    label->setLabelShape(static_cast<LabelShapeKind>(c.code));
    SCOPED_TRACE(c.code);
    EXPECT_EQ(label->LabelShape(), c.code);
    EXPECT_EQ(label->figure(), c.figure);
    const QImage shown = canvas.image();
    // The label spans pixels 10 to 209 across and 10 to 109 down. So (11, 11) and (208, 108) lie
    // just inside its corners, (12, 60) is on its left edge, and (110, 60) is its centre, which is
    // white for every code. Only code 2 keeps the corners white, and only code 3 leaves the middle
    // of the left edge uncovered.
    EXPECT_EQ(shown.pixelColor(11, 11) == Qt::white, c.cornersWhite);
    EXPECT_EQ(shown.pixelColor(208, 108) == Qt::white, c.cornersWhite);
    EXPECT_EQ(shown.pixelColor(12, 60) == Qt::white, c.sideMiddleWhite);
    EXPECT_EQ(shown.pixelColor(110, 60), QColor(Qt::white));
    // Clicks outside the figure reach the canvas.
    EXPECT_EQ(canvas.childAt(11, 11) == label, c.cornersWhite);
    // The centre always belongs to the label, while a corner belongs to it only where that corner
    // is painted.
    EXPECT_EQ(canvas.childAt(110, 60), label);
  }
  // A circle takes the smaller side and sits in the middle.
  label->setLabelShape(LabelShapeKind::Circle);
  const QRect circle = InkBounds(canvas.image(), Qt::red);
  EXPECT_NEAR(circle.width(), 100, 1);
  EXPECT_NEAR(circle.height(), 100, 1);
  EXPECT_NEAR(circle.center().x(), 110, 1);
}

TEST(LabelSurface, TheFigureCoversTheNewSizeBeforeTheOwnerHears) {
  Canvas canvas;
  auto* label = new LabelSurface(&canvas);
  label->show();
  label->setLabelShape(LabelShapeKind::SharpCorners);
  QRect seen;
  QImage shown;
  // The handler records the geometry and the pixels at the moment the signal fires.
  QObject::connect(label, &LabelSurface::labelResized, [&] {
    seen = label->geometry();
    shown = canvas.image();
  });
  label->moveAndResize(0, 0, 3000, 2000);
  // 2000 twips / 15 = 133.3 pixels, which gives 133, and the red canvas no longer shows anywhere
  // inside that box.
  EXPECT_EQ(seen, QRect(0, 0, 200, 133));
  EXPECT_EQ(InkBounds(shown, Qt::red), QRect(0, 0, 200, 133));
  // A move alone is no resize.
  seen = {};
  label->setZoomedLeft(300);
  // setZoomedLeft only moves the label, so the handler does not run and seen stays null.
  EXPECT_TRUE(seen.isNull());
}

TEST(LabelSurface, DimensionLines) {
  ReportCatcher reports;
  Canvas canvas(Qt::green);
  auto* label = new LabelSurface(&canvas);
  label->show();
  label->setLabelShape(LabelShapeKind::SharpCorners);
  label->moveAndResize(0, 0, 3000, 3000);
  label->setLinesShown(true);  // nothing created yet: nothing happens
  // The list starts with one entry, index 0, which is never created.
  EXPECT_EQ(label->innerLines().size(), 1u);

  label->CreateLines(1, 4, 0x00808080, 3);
  label->CreateLines(5, 10, 0x00880000, 1);
  const auto& lines = label->innerLines();
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_FALSE(lines[0].created);
  for (size_t i = 1; i <= 14; ++i) {
    EXPECT_TRUE(lines[i].created && lines[i].visible) << i;
    EXPECT_EQ(lines[i].style, i <= 4 ? 3 : 1) << i;
    // The colour integer keeps red in its low byte, so 0x00880000 is blue 0x88.
    EXPECT_EQ(lines[i].colour, i <= 4 ? QColor(128, 128, 128) : QColor(0, 0, 0x88)) << i;
  }
  label->DrawLine(5, 300, 1500, 2700, 1500);  // a dark blue line across, 100 pixels down
  const QImage shown = canvas.image();
  // (The other lines are still points at the label's corner.)
  const QRect drawn = InkBounds(shown.copy(5, 5, 190, 190), Qt::white).translated(5, 5);
  EXPECT_NEAR(drawn.left(), 20, 1);
  EXPECT_NEAR(drawn.right(), 180, 1);
  EXPECT_EQ(drawn.top(), 100);
  EXPECT_EQ(drawn.height(), 1);
  EXPECT_EQ(shown.pixelColor(100, 100), QColor(0, 0, 0x88));

  label->setLinesShown(false);
  EXPECT_TRUE(InkBounds(canvas.image().copy(0, 0, 200, 200), Qt::white).isEmpty());
  EXPECT_FALSE(label->innerLines()[0].visible);

  // Index 20 is past the 15 entries, and the call ends with exactly this one report.
  label->DrawLine(20, 0, 0, 10, 10);
  EXPECT_EQ(reports.reports, QStringList{"LabelSurface.DrawLine #340"});
}

TEST(LabelSurface, BorderVisibleChangesOnlyTheColour) {
  Canvas canvas;
  auto* label = new LabelSurface(&canvas);
  label->show();
  label->moveAndResize(150, 150, 3000, 1500);
  const QImage before = canvas.image();
  // The border flag changes only the colour held, white when hidden and black when shown; the
  // pixels on screen stay the same.
  label->setBorderShown(false);
  EXPECT_EQ(label->borderColour(), QColor(Qt::white));
  EXPECT_EQ(canvas.image(), before);
  label->setBorderShown(true);
  EXPECT_EQ(label->borderColour(), QColor(Qt::black));
  EXPECT_EQ(canvas.image(), before);
}

TEST(LabelSurface, CopyShowsTheLabelWithTheItemsOverIt) {
  Canvas canvas(Qt::green);
  auto* label = new LabelSurface(&canvas);
  label->show();
  label->setLabelShape(LabelShapeKind::Circle);
  label->moveAndResize(150, 150, 3000, 1500);
  // An item over the label, 10 pixels in.
  auto* item = new QWidget(&canvas);
  QPalette p = item->palette();
  p.setColor(QPalette::Window, Qt::blue);
  item->setPalette(p);
  item->setAutoFillBackground(true);
  // Canvas pixel (20, 20) is (10, 10) inside the label, so the blue item covers the copy's (15,
  // 15).
  item->setGeometry(20, 20, 30, 10);
  item->show();
  label->copyToClipboard();
  const QImage copied = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
  // The copy is the label's own size in pixels, 3000 × 1500 twips over 15.
  ASSERT_EQ(copied.size(), QSize(200, 100));
  EXPECT_EQ(copied.pixelColor(15, 15), QColor(Qt::blue));
  EXPECT_EQ(copied.pixelColor(100, 50), QColor(Qt::white));
  EXPECT_EQ(copied.pixelColor(1, 1), QColor(Qt::green));  // outside the circle
  EXPECT_EQ(label->borderColour(), QColor(Qt::black));
}

TEST(LabelSurface, BadRealSizesBecomeZeroZoomedSizesKeep120) {
  ZoomScope zoom(2);
  ReportCatcher reports;
  LabelSurface label;
  zoom.add(label);
  label.setRealWidth(-1);
  // The surface floors a negative real width at 0, while a negative zoomed height still becomes
  // the base's 120.
  EXPECT_EQ(label.zoomedWidth(), 0);  // the nearest size a window takes
  label.setZoomedHeight(-1);
  EXPECT_EQ(label.zoomedHeight(), 120);
  EXPECT_TRUE(reports.reports.isEmpty());
}

TEST(LabelOutline, PlainTwipsAtEveryZoom) {
  ZoomScope zoom(2);
  LabelOutline mask;
  mask.setRealWidth(1000);
  mask.setRealHeight(450);
  mask.setRealLeft(300);
  mask.setRealTop(-150);
  // The outline ignores the zoom of 2: real values read back as they were set, and pixels are
  // plain twips over 15, so 300 gives 20, -150 gives -10, 1000 gives 67 and 450 gives 30.
  EXPECT_EQ(mask.realWidth(), 1000);
  EXPECT_EQ(mask.realLeft(), 300);
  EXPECT_EQ(mask.geometry(), QRect(20, -10, 67, 30));
  // moveAndResize takes the same plain twips, so the height reads back as 1500.
  mask.moveAndResize(0, 0, 3000, 1500);
  EXPECT_EQ(mask.geometry(), QRect(0, 0, 200, 100));
  EXPECT_EQ(mask.realHeight(), 1500);
}

TEST(LabelOutline, BadSizesBecomeTheNearestValidOneQuietly) {
  ReportCatcher reports;
  LabelOutline mask;
  mask.moveAndResize(0, 0, 300, 300);
  mask.setRealWidth(-5);
  EXPECT_EQ(mask.realWidth(), 0);
  // Negative and NaN sizes both become 0, while the left of 15 is kept.
  mask.moveAndResize(15, 15, -1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(mask.realLeft(), 15);
  EXPECT_EQ(mask.realWidth(), 0);
  EXPECT_EQ(mask.realHeight(), 0);
  EXPECT_TRUE(reports.reports.isEmpty());
}

TEST(LabelOutline, OutlineOfEachShape) {
  Canvas canvas(Qt::white);
  auto* mask = new LabelOutline(&canvas);
  mask->show();
  mask->moveAndResize(0, 0, 3000, 1000);  // 200 x 67 pixels
  // Fresh: a grey dotted rounded rectangle.
  QImage shown = canvas.image();
  // The ink box covers all 200 × 67 pixels, but the corner pixel is not grey, because the corners
  // are rounded.
  const QRect rounded = InkBounds(shown, Qt::white);
  EXPECT_EQ(rounded, QRect(0, 0, 200, 67));
  EXPECT_NE(shown.pixelColor(0, 0), QColor(128, 128, 128));  // rounded corner
  bool grey = false, gap = false;
  // Along the top edge, away from the rounded corners, both dots and gaps must occur.
  for (int x = 20; x < 180; ++x) {
    grey |= shown.pixelColor(x, 0) == QColor(128, 128, 128);
    gap |= shown.pixelColor(x, 0) == Qt::white;
  }
  EXPECT_TRUE(grey && gap);  // dotted

  mask->setLabelShape(LabelShapeKind::Circle);
  const QRect circle = InkBounds(canvas.image(), Qt::white);
  // The circle takes the smaller side, 67 pixels, centred at 200 / 2 = 100.
  EXPECT_NEAR(circle.width(), 67, 1);
  EXPECT_NEAR(circle.center().x(), 100, 1);
  // Codes 0 and 5 draw exactly the circle's box, while LabelShape returns the raw code.
  for (qint32 code : {0, 5}) {
    mask->setLabelShape(static_cast<LabelShapeKind>(code));
    EXPECT_EQ(mask->LabelShape(), code);
    EXPECT_EQ(InkBounds(canvas.image(), Qt::white), circle);
  }
  auto cornerHas = [](const QImage& image, QColor colour) {
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        if (image.pixelColor(x, y) == colour) return true;
    return false;
  };
  mask->setLabelShape(LabelShapeKind::SharpCorners);
  EXPECT_TRUE(cornerHas(canvas.image(), QColor(128, 128, 128)));
  // As with the lines, red sits in the low byte, so 0x00FF0000 draws blue. BorderColor returns the
  // integer it was given.
  mask->setBorderColor(0x00FF0000);
  EXPECT_TRUE(cornerHas(canvas.image(), QColor(Qt::blue)));
  EXPECT_EQ(mask->BorderColor(), 0x00FF0000);
}

TEST(LabelOutline, ItemsBeneathKeepTheirClicks) {
  Canvas canvas(Qt::white);
  auto* item = new QWidget(&canvas);
  item->setGeometry(10, 10, 50, 50);
  item->show();
  auto* mask = new LabelOutline(&canvas);
  mask->show();
  mask->moveAndResize(0, 0, 3000, 1500);
  // Even when raised above the item, the outline lets clicks through: the item takes (20, 20), and
  // at the bare (0, 0) childAt returns null.
  mask->raise();
  EXPECT_EQ(canvas.childAt(20, 20), item);
  EXPECT_EQ(canvas.childAt(0, 0), nullptr);
}

}  // namespace
}  // namespace lorvane
