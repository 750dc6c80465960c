#include <gtest/gtest.h>
#include <Magick++.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include "drawing/ImageWriter.h"
#include "drawing/WmfWriter.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"

namespace lorvane {
namespace {

// A label of four coloured quarters with a black bar, so that a flipped,
// mirrored or colour-swapped file shows.
QImage quarters(int w = 120, int h = 80) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, w / 2, h / 2, QColor(255, 0, 0));
  p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(0, 255, 0));
  p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(0, 0, 255));
  p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(255, 255, 255));
  p.fillRect(0, h / 2 - 2, w / 4, 4, Qt::black);
  return image;
}

// Writes the picture as Save as Image does, gathering what the writer has
// to tell in `told`; true when the file was written without an error.
bool writeImage(const QImage& picture, const QString& path, const QString& type, int dpi, QStringList& told) {
  const ImageFileOutcome outcome = writeImageFileQuietly(picture, path, type, dpi, dpi);
  told << outcome.messages;
  return outcome.written && !outcome.error;
}

struct ReadBack {
  int width = 0, height = 0;
  double dpiX = 0, dpiY = 0;  // 0 when the file holds none
  QImage pixels;
};

ReadBack readBack(const QString& path, const char* magick = nullptr, int drawDpi = 0) {
  static const bool ready = [] {
    Magick::InitializeMagick(nullptr);
    return true;
  }();
  (void)ready;
  Magick::Image image;
  image.quiet(true);
  if (magick) image.magick(magick);
  if (drawDpi) image.density(Magick::Geometry(drawDpi, drawDpi));
  image.read(QFile::encodeName(path).toStdString());
  ReadBack r;
  r.width = static_cast<int>(image.columns());
  r.height = static_cast<int>(image.rows());
  double factor = image.resolutionUnits() == Magick::PixelsPerCentimeterResolution ? 2.54 : 1.0;
  if (image.resolutionUnits() == Magick::UndefinedResolution) factor = 0;
  r.dpiX = image.xResolution() * factor;
  r.dpiY = image.yResolution() * factor;
  r.pixels = QImage(r.width, r.height, QImage::Format_RGB888);
  for (int y = 0; y < r.height; ++y)
    image.write(0, y, static_cast<size_t>(r.width), 1, "RGB", Magick::CharPixel, r.pixels.scanLine(y));
  return r;
}

void expectQuarters(const QImage& img) {
  const int w = img.width(), h = img.height();
  EXPECT_EQ(img.pixelColor(w / 4, h / 4), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(3 * w / 4, h / 4), QColor(0, 255, 0));
  EXPECT_EQ(img.pixelColor(w / 4, 3 * h / 4), QColor(0, 0, 255));
  EXPECT_EQ(img.pixelColor(3 * w / 4, 3 * h / 4), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(2, h / 2), QColor(0, 0, 0));
}

TEST(ImageWriter, EveryTypeReadsBackWithItsPixelsAndResolution) {
  struct Case {
    const char* type;
    int dpi;
    bool holdsResolution;
  };
  const Case cases[] = {
      {"BMP", 300, true}, {"PNG", 600, true}, {"PCX", 200, true}, {"TIFF", 300, true},
      {"TGA", 300, false}, {"GIF", 96, false},
  };
  QStringList told;
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const QString path = dir.filePath(QStringLiteral("Label1.") + c.type);
    ASSERT_TRUE(writeImage(quarters(), path, c.type, c.dpi, told));
    const ReadBack r = readBack(path, c.type);
    EXPECT_EQ(r.width, 120);
    EXPECT_EQ(r.height, 80);
    expectQuarters(r.pixels);
    if (c.holdsResolution) {
      EXPECT_NEAR(r.dpiX, c.dpi, 0.05);
      EXPECT_NEAR(r.dpiY, c.dpi, 0.05);
    }
  }
  EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
}

// Formats that count per metre hold dots per inch x 39.37.
TEST(ImageWriter, BmpAndPngHoldPixelsPerMetre) {
  QStringList told;
  QTemporaryDir dir;
  const struct {
    const char* type;
    int dpi;
    int perMetre;
  } cases[] = {{"BMP", 72, 2834}, {"BMP", 300, 11811}, {"PNG", 96, 3780}, {"PNG", 300, 11811}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.dpi));
    const QString path = dir.filePath(QStringLiteral("x.") + c.type);
    ASSERT_TRUE(writeImage(quarters(), path, c.type, c.dpi, told));
    const QImage image(path);
    EXPECT_NEAR(image.dotsPerMeterX(), c.perMetre, 1);
    EXPECT_NEAR(image.dotsPerMeterY(), c.perMetre, 1);
  }
}

TEST(ImageWriter, GifIsReducedToAPaletteOfAtMost256Colours) {
  QStringList told;
  QTemporaryDir dir;
  QImage rainbow(256, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) rainbow.setPixel(x, y, qRgb(x, y * 4, 255 - x));
  const QString path = dir.filePath("many.GIF");
  ASSERT_TRUE(writeImage(rainbow, path, "GIF", 96, told));
  const QImage back(path);
  ASSERT_EQ(back.size(), rainbow.size());
  QSet<QRgb> colours;
  for (int y = 0; y < back.height(); ++y)
    for (int x = 0; x < back.width(); ++x) colours.insert(back.pixel(x, y));
  EXPECT_LE(colours.size(), 256);
  EXPECT_GT(colours.size(), 16);
  // Close to the original, not a flat approximation.
  const QColor a = back.pixelColor(200, 40), b = rainbow.pixelColor(200, 40);
  EXPECT_LT(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 90);
}

// The metafile is a placeable one with the bitmap in one StretchDIB record.
TEST(ImageWriter, WmfHoldsTheBitmapInAPlaceableMetafile) {
  QStringList told;
  QTemporaryDir dir;
  const QString path = dir.filePath("Label.WMF");
  ASSERT_TRUE(writeImage(quarters(121, 81), path, "WMF", 96, told));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray d = file.readAll();
  auto u16 = [&](int at) { return qFromLittleEndian<quint16>(d.constData() + at); };
  auto u32 = [&](int at) { return qFromLittleEndian<quint32>(d.constData() + at); };
  ASSERT_GT(d.size(), 22 + 18 + 121 * 81 * 3);
  EXPECT_EQ(u32(0), 0x9AC6CDD7u);
  EXPECT_EQ(u16(10), 121);  // right
  EXPECT_EQ(u16(12), 81);   // bottom
  EXPECT_EQ(u16(14), 96);   // units per inch
  quint16 sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= u16(i * 2);
  EXPECT_EQ(u16(20), sum);
  EXPECT_EQ(u16(22), 1);        // metafile in memory
  EXPECT_EQ(u16(24), 9);        // header words
  EXPECT_EQ(u32(28) * 2, static_cast<quint32>(d.size() - 22));  // size in words
  // Records: window origin, window extent, StretchDIB, end.
  int at = 40;
  EXPECT_EQ(u16(at + 4), 0x020B);
  at += static_cast<int>(u32(at)) * 2;
  EXPECT_EQ(u16(at + 4), 0x020C);
  EXPECT_EQ(u16(at + 6), 81);
  EXPECT_EQ(u16(at + 8), 121);
  at += static_cast<int>(u32(at)) * 2;
  ASSERT_EQ(u16(at + 4), 0x0F43);
  EXPECT_EQ(u32(at + 6), 0x00CC0020u);
  const int dib = at + 6 + 4 + 2 + 16;
  EXPECT_EQ(u32(dib + 4), 121u);
  EXPECT_EQ(u32(dib + 8), 81u);
  EXPECT_EQ(u16(dib + 14), 24);
  // The bottom row comes first: bottom-left pixel is blue (stored B, G, R).
  EXPECT_EQ(static_cast<unsigned char>(d[dib + 40]), 255);
  EXPECT_EQ(static_cast<unsigned char>(d[dib + 42]), 0);
  at += static_cast<int>(u32(at)) * 2;
  EXPECT_EQ(u32(at), 3u);
  EXPECT_EQ(u16(at + 4), 0);
  EXPECT_EQ(at + 6, d.size());
  // And another reader draws it back.
  const ReadBack r = readBack(path, "WMF", 96);
  EXPECT_NEAR(r.width, 121, 1);
  EXPECT_NEAR(r.height, 81, 1);
  expectQuarters(r.pixels);
}

TEST(ImageWriter, AMetafileRefusesAPictureBeyondItsCoordinates) {
  EXPECT_THROW(bitmapMetafile(QImage(40000, 1, QImage::Format_RGB32), 96), AppError);
  EXPECT_THROW(bitmapMetafile(QImage(), 96), AppError);
}

TEST(ImageWriter, AnEmptyPictureTouchesNoFile) {
  QStringList told;
  QTemporaryDir dir;
  QFile::remove(AppPaths::dataFolder() + "/tmp.bmp");
  EXPECT_FALSE(writeImage(QImage(), dir.filePath("a.PNG"), "PNG", 96, told));
  EXPECT_FALSE(QFile::exists(dir.filePath("a.PNG")));
  EXPECT_FALSE(QFile::exists(AppPaths::dataFolder() + "/tmp.bmp"));
  EXPECT_TRUE(told.isEmpty());
}

// A type the writer does not know (or one in lower case) opens and closes
// the target with nothing in it, quietly.
TEST(ImageWriter, AnUnknownTypeLeavesAnEmptyFile) {
  QStringList told;
  QTemporaryDir dir;
  for (const char* type : {"JPG", "png", ""}) {
    SCOPED_TRACE(type);
    const QString path = dir.filePath(QStringLiteral("a.") + type);
    EXPECT_TRUE(writeImage(quarters(), path, type, 96, told));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
  }
  EXPECT_TRUE(told.isEmpty());
}

// Each image goes straight into its file: nothing else is written, and
// whatever lies where an intermediate bitmap once went does not matter.
TEST(ImageWriter, EachImageIsWrittenStraightIntoItsFile) {
  QStringList told;
  QTemporaryDir dir;
  const QString oldIntermediate = AppPaths::dataFolder() + "/tmp.bmp";
  QFile::remove(oldIntermediate);
  ASSERT_TRUE(QDir().mkpath(oldIntermediate));  // a folder of that name
  for (const char* type : {"PNG", "BMP", "TIFF", "GIF", "PCX", "TGA", "WMF"}) {
    SCOPED_TRACE(type);
    const QString path = dir.filePath(QStringLiteral("a.") + type);
    EXPECT_TRUE(writeImage(quarters(), path, type, 96, told));
    EXPECT_GT(QFileInfo(path).size(), 0);
  }
  EXPECT_TRUE(QFileInfo(oldIntermediate).isDir());
  QDir(oldIntermediate).removeRecursively();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 7);
  EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
}

}  // namespace
}  // namespace lorvane
