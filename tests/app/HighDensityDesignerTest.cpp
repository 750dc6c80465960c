// The designer's own painted controls (selection handles, size spinners,
// toolbar button frames) at the screen's pixel density. The suite runs at
// ratio 1 and once more with QT_SCALE_FACTOR=2; at 2 a stroked frame sits half
// a pixel inside its box and leaves a strip of fill outside its right and
// bottom edges.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "AssembledProgram.h"
#include "designer/SurfaceWidgets.h"
#include "items/ItemWidget.h"
#include "windowkit/ToolButton.h"
#include "platform/Colours.h"
#include "support/Fonts.h"

namespace lorvane {
namespace {

// The device pixels of a widget as it is shown.
QImage shown(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

int ratioOf(const QWidget* w) { return static_cast<int>(std::lround(w->devicePixelRatioF())); }

// Every device pixel of the ring `inset` to `inset + width` from the image's
// edges has `colour`; reports the first that does not.
::testing::AssertionResult ringIs(const QImage& img, int inset, int width, QRgb colour) {
  const int w = img.width(), h = img.height();
  for (int y = inset; y < h - inset; ++y)
    for (int x = inset; x < w - inset; ++x) {
      const bool onRing = x < inset + width || x >= w - inset - width || y < inset + width || y >= h - inset - width;
      if (onRing && img.pixel(x, y) != colour)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") of " << w << " x " << h << " is "
                                             << std::hex << img.pixel(x, y) << ", not " << colour;
    }
  return ::testing::AssertionSuccess();
}

TEST(HighDensityDesigner, FramesOfHandlesSpinnersAndToolbarButtonsKeepToTheirEdges) {
  // The toolbar captions are drawn in the system's sans-serif font, DejaVu
  // Sans where it is installed; the taller lines of Nimbus Sans, which a
  // machine without it gets, reach the lower edge of the hover frame.
  ASSERT_TRUE(test::fontInstalled("DejaVu Sans"));
  test::AssembledProgram program;
  MainWindow& frame = program.start();
  LabelDesigner* designer = program.designer();
  ASSERT_NE(designer, nullptr);

  // A text item inserted by its toolbar button is selected with its handles.
  ToolButton* addText = nullptr;
  for (ToolButton* b : frame.findChildren<ToolButton*>())
    if (b->Caption() == "Add Text" && b->isVisible()) addText = b;
  ASSERT_NE(addText, nullptr);
  QTest::mouseClick(addText, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return designer->selectionHandle(1)->isVisible(); }, 3000));

  const int d = ratioOf(designer);
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    HandleBox* handle = designer->selectionHandle(i);
    ASSERT_TRUE(handle->isVisible());
    const QImage img = shown(handle);
    ASSERT_EQ(img.size(), handle->size() * d);
    // One screen pixel of black all round, then the handle's own colour.
    EXPECT_TRUE(ringIs(img, 0, d, qRgb(0, 0, 0)));
    if (i != 9) {
      EXPECT_TRUE(ringIs(img, d, d, QColor(ColourFromBgr(static_cast<qint32>(handle->backColor()))).rgb()));
    }
  }

  for (SpinButtons* spinner : {designer->widthSpinner(), designer->heightSpinner()}) {
    ASSERT_TRUE(spinner->isVisible());
    const QImage img = shown(spinner);
    EXPECT_TRUE(ringIs(img, 0, d, spinner->palette().buttonText().color().rgb()));
  }

  // The hover frame lies two pixels inside the button, one pixel wide.
  QTest::mouseMove(addText, addText->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return addText->frameVisible(); }, 2000));
  const QImage img = shown(addText);
  const QRgb border = img.pixel(2 * d, img.height() / 2);
  EXPECT_TRUE(ringIs(img, 2 * d, d, border));
  EXPECT_NE(img.pixel(3 * d, img.height() / 2), border);
  EXPECT_NE(img.pixel(img.width() - 3 * d - 1, img.height() / 2), border);
}

}  // namespace
}  // namespace lorvane
