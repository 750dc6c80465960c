// Item drawings on a high-density screen. The suite runs these once more
// with QT_SCALE_FACTOR=2, where a drawing made in widget pixels would be
// blown up and blurred.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include "items/BarcodeItem.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "support/Fonts.h"

namespace lorvane {
namespace {

// True when `image` is a picture of half its size blown up: every pixel
// repeats its neighbour in twos across and down.
bool blownUp(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != image.pixel(x - x % 2, y - y % 2)) return false;
  return true;
}

TEST(HighDensity, BarcodeBarsAreDrawnAtTheScreensDensity) {
  QWidget holder;
  BarcodeItem item(&holder);
  item.ClearSizeVariables();
  item.setRealWidth(2700);
  item.setRealHeight(900);
  item.setBarcodeType(Symbology::Code128B);  // Code 128 B
  item.setBackColor(0x00FFFFFF);
  ASSERT_TRUE(test::fontInstalled("Liberation Sans"));
  item.setFontType("Liberation Sans");
  item.setFontSize(9);
  item.setShowsReadableText(true);  // its digits have edges between the screen's pixels
  item.setValueTexts("LABEL-0042", "LABEL-0042");
  item.RefreshAndValidateBarcode();
  holder.show();
  const qreal density = item.devicePixelRatioF();
  EXPECT_EQ(item.picture().devicePixelRatio(), density);
  EXPECT_EQ(item.picture().size(), (QSizeF(item.size()) * density).toSize());
  // What the screen shows: drawn at that density, not blown up.
  const QImage shown = item.grab().toImage();
  EXPECT_EQ(shown.size(), (QSizeF(item.size()) * density).toSize());
  if (density >= 2) {
    EXPECT_FALSE(blownUp(shown));
  }
}

TEST(HighDensity, TextIsDrawnAtTheScreensDensity) {
  QWidget holder;
  TextItem item(&holder);
  item.setRealWidth(2400);
  item.setRealHeight(600);
  item.setBackColor(0x00FFFFFF);
  item.setForeColor(0);
  item.setValueTexts("Shelf 12", "Shelf 12");
  item.setBorderShown(false);
  holder.show();
  const QImage shown = item.grab().toImage();
  ASSERT_EQ(shown.size(), (QSizeF(item.size()) * item.devicePixelRatioF()).toSize());
  long ink = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) ink += qGray(shown.pixel(x, y)) < 40;
  EXPECT_GT(ink, 0);
  if (item.devicePixelRatioF() >= 2) {
    EXPECT_FALSE(blownUp(shown));
  }
}

TEST(HighDensity, PictureKeepsItsDetail) {
  // Stripes one pixel wide, drawn at the picture's full size on screen.
  QTemporaryDir folder;
  const QString path = folder.filePath("stripes.png");
  QImage stripes(200, 60, QImage::Format_RGB32);
  for (int x = 0; x < stripes.width(); ++x)
    for (int y = 0; y < stripes.height(); ++y) stripes.setPixel(x, y, x % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  ASSERT_TRUE(stripes.save(path));
  QWidget holder;
  PictureItem item(&holder);
  item.setRealWidth(1500);
  item.setRealHeight(450);
  item.setPictureLocation(path);
  holder.show();
  const qreal density = item.devicePixelRatioF();
  EXPECT_EQ(item.surface().devicePixelRatio(), density);
  const QImage shown = item.grab().toImage();
  ASSERT_EQ(shown.size(), (QSizeF(item.size()) * density).toSize());
  if (density >= 2) {
    EXPECT_FALSE(blownUp(shown));
  }
}

}  // namespace
}  // namespace lorvane
