/*
 * Tests PictureItem, which takes a file by path, reads it by its contents and sizes it at 15 twips
 * per pixel, showing a 480 × 480 placeholder when nothing can be shown. The drawn surface keeps an
 * inset and a border that grow with the zoom. The tests also cover painting onto devices of other
 * resolutions, the clipboard, and the temporary pictures that SaveTempPicture writes per array
 * index into AppPaths::tempFolder and DeleteTempPictures removes, including links placed where
 * those files go. Helpers write each picture into the fixture's QTemporaryDir, so every test
 * starts with fresh files.
 */
#include "items/PictureItem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include "drawing/PictureReading.h"
#include "support/ImageInk.h"
#include "ReportCatcher.h"
#include "support/PromptRecorder.h"
#include "platform/AppPaths.h"

namespace lorvane {
namespace {

using test::InkBounds;
using test::ReportCatcher;
using test::WhiteImage;
using test::ZoomScope;

// A solid picture file of w x h pixels in the given format.
QString writePicture(const QString& path, const char* format, int w = 100, int h = 50, QColor colour = Qt::blue) {
  // The image is a solid fill. The helper uses EXPECT rather than ASSERT, since a helper that
  // returns a value cannot use ASSERT.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  EXPECT_TRUE(image.save(path, format)) << path.toStdString();
  return path;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // In this void helper an ASSERT failure only returns from the helper, and the test goes on
  // without the file.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A placeable metafile of 1440 x 720 units filled red; `unitsPerInch`
// makes it one inch wide or much larger.
QByteArray redMetafile(quint16 unitsPerInch = 1440) {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  // The eighth word is unitsPerInch. At 1440 units per inch, the 1440 × 720 units are 1440 × 720
  // twips.
  const quint16 head[] = {0xCDD7, 0x9AC6, 0, 0, 0, 1440, 720, unitsPerInch, 0, 0};
  // The checksum is the XOR of the ten words written before it.
  quint16 checksum = 0;
  for (quint16 w : head) {
    s << w;
    checksum ^= w;
  }
  s << checksum;
  // Header: type 1, 9 words, version 3.0, size 40 words, 1 object, largest record 7 words.
  s << quint16(1) << quint16(9) << quint16(0x0300) << quint32(40) << quint16(1) << quint32(7) << quint16(0);
  s << quint32(5) << quint16(0x020B) << qint16(0) << qint16(0);                  // window origin
  s << quint32(5) << quint16(0x020C) << qint16(720) << qint16(1440);             // window extent
  s << quint32(7) << quint16(0x02FC) << quint16(0) << quint32(0x000000FF) << quint16(0);  // red brush
  s << quint32(4) << quint16(0x012D) << quint16(0);                               // select it
  s << quint32(7) << quint16(0x041B) << qint16(720) << qint16(1440) << qint16(0) << qint16(0);  // rectangle
  s << quint32(3) << quint16(0x0000);                                             // end
  return out;
}

// A GIF of one red pixel.
const QByteArray kOnePixelGif = QByteArray::fromHex(
    "474946383961" "01000100" "800000" "ff0000" "000000" "2c" "0000000001000100" "00" "0202440100" "3b");

// The first bytes of an enhanced metafile.
QByteArray enhancedMetafile() {
  // Only these bytes are set and the rest stay zero; the loader shows this file as the
  // placeholder.
  QByteArray out(88, '\0');
  out[0] = 1;
  out.replace(40, 4, " EMF");
  return out;
}

class PictureFiles : public ::testing::Test {
 protected:
  // These paths lie inside the fixture's folder, which is removed along with the fixture.
  QString path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(PictureFiles, LoaderRulesByEnding) {
  ReportCatcher reports;
  writePicture(path("caps.BMP"), "BMP", 100, 50);
  writePicture(path("photo.jpeg"), "JPG");
  writePicture(path("photo.png"), "PNG");
  writeBytes(path("mygif"), kOnePixelGif);
  writePicture(path("copy.tmp"), "BMP", 30, 40);
  writePicture(path("really-png.jpg"), "PNG", 12, 8);
  writePicture(path("icon.ico"), "ICO", 16, 16);
  // Formats read through the toolkit's image plugins, which the setup installs.
  writePicture(path("scan.tiff"), "TIFF");
  writePicture(path("photo.webp"), "WEBP");
  writeBytes(path("drawing.emf"), enhancedMetafile());
  writeBytes(path("notes.txt"), "text");
  struct Case {
    QString location;
    bool placeholder;
    QSizeF natural;
  } cases[] = {
      {path("caps.BMP"), false, {1500, 750}},   {path("photo.jpeg"), false, {1500, 750}},
      {path("photo.png"), false, {1500, 750}},  {"", true, {480, 480}},
      {path("notes.txt"), true, {480, 480}},
      {path("mygif"), false, {15, 15}},       {path("copy.tmp"), false, {450, 600}},
      {path("really-png.jpg"), false, {180, 120}}, {path("icon.ico"), false, {240, 240}},
      {path("missing.bmp"), true, {480, 480}},  {path("drawing.emf"), true, {480, 480}},
      {path("scan.tiff"), false, {1500, 750}},  {path("photo.webp"), false, {1500, 750}},
  };
  // Each case uses a fresh item. Natural sizes are the pixel size times 15: 100 × 50 gives 1500 ×
  // 750, the 30 × 40 copy.tmp gives 450 × 600, the 12 × 8 PNG named .jpg gives 180 × 120, the
  // 16-pixel icon gives 240 and the one GIF pixel gives 15. Pictures are read by their contents
  // whatever their ending. Text, a missing file, an empty path and the metafile header all give
  // the placeholder.
  for (const Case& c : cases) {
    PictureItem item;
    item.setPictureLocation(c.location);
    SCOPED_TRACE(c.location.toStdString());
    EXPECT_EQ(item.pictureLocation(), c.location);
    EXPECT_EQ(item.showsPlaceholder(), c.placeholder);
    EXPECT_EQ(item.naturalSize(), c.natural);
    // Even with the placeholder a picture is loaded, never a null image.
    EXPECT_FALSE(item.loadedPicture().isNull());
  }
  EXPECT_TRUE(reports.reports.isEmpty());
}

TEST_F(PictureFiles, MetafilesAreDrawnAtTheirOwnSize) {
  writeBytes(path("box.wmf"), redMetafile());
  PictureItem item;
  item.setPictureLocation(path("box.wmf"));
  EXPECT_FALSE(item.showsPlaceholder());
  // At 1440 units per inch the metafile is one inch wide, and its 1440 × 720 units give the same
  // count of twips.
  EXPECT_EQ(item.naturalSize(), QSizeF(1440, 720));
  const QImage& picture = item.loadedPicture();
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::red));

  // A drawing 1440 inches wide keeps its size but is not drawn at full
  // resolution.
  writeBytes(path("huge.wmf"), redMetafile(1));
  item.setPictureLocation(path("huge.wmf"));
  // At one unit per inch each unit is an inch, or 1440 twips, yet the drawing is rendered between
  // 2000 and 4096 pixels wide.
  EXPECT_EQ(item.naturalSize(), QSizeF(1440.0 * 1440, 720.0 * 1440));
  EXPECT_LE(item.loadedPicture().width(), 4096);
  EXPECT_GE(item.loadedPicture().width(), 2000);

  // No units per inch: no size at all, shown as the placeholder, quietly.
  ReportCatcher reports;
  test::PromptRecorder prompts;
  writeBytes(path("nosize.wmf"), redMetafile(0));
  PictureItem none;
  // With 0 units per inch the file has no size. It is shown as the placeholder, with neither a
  // report nor a prompt.
  none.setPictureLocation(path("nosize.wmf"));
  EXPECT_TRUE(none.showsPlaceholder());
  EXPECT_TRUE(reports.reports.isEmpty()) << reports.reports.join(", ").toStdString();
  EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join("|").toStdString();
}

TEST_F(PictureFiles, AnUnreadableFileIsReportedAndThePreviousPictureStays) {
  test::PromptRecorder prompts;
  writePicture(path("good.bmp"), "BMP", 10, 10);
  writeBytes(path("broken.gif"), "GIF89a this is not a picture");
  PictureItem item;
  item.setPictureLocation(path("good.bmp"));
  const QImage before = item.loadedPicture();
  // The location follows what was asked even when reading fails. The previous picture stays, and
  // one prompt with this text is shown.
  item.setPictureLocation(path("broken.gif"));
  EXPECT_EQ(item.pictureLocation(), path("broken.gif"));
  EXPECT_EQ(item.loadedPicture(), before);
  EXPECT_EQ(prompts.texts(), QStringList{"Error : 481\r\nInvalid picture"});
}

// Only regular files of a sane size are read; anything else shows the
// placeholder at once, with one message per file. A folder is passed through
// while a path is typed, so it shows the placeholder without a word.
TEST_F(PictureFiles, OnlyRegularFilesOfASaneSizeAreRead) {
  test::PromptRecorder prompts;
  // A named pipe, a link to an endless device, a folder and a sparse file over 64 MB are set up,
  // and none of them may be read.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("x.jpg")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", path("zero.bmp")));
  QDir().mkpath(path("folder.png"));
  {
    QFile big(path("big.bmp"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(65LL * 1024 * 1024));  // sparse: no disk used
  }
  const struct {
    const char* name;
    QString message;
  } cases[] = {
      {"x.jpg", "The picture " + path("x.jpg") + " is not a file that can be read."},
      {"zero.bmp", "The picture " + path("zero.bmp") + " is not a file that can be read."},
      {"folder.png", QString()},
      {"big.bmp", "The picture " + path("big.bmp") + " is larger than 64 MB and is not shown."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.messages.clear();
    // Two fresh items open each path, yet at most one message is expected, so the prompt for a
    // path is shown only once across items.
    for (int again = 0; again < 2; ++again) {
      PictureItem item;
      item.setPictureLocation(path(c.name));
      EXPECT_TRUE(item.showsPlaceholder());
      EXPECT_EQ(item.pictureLocation(), path(c.name));
    }
    EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
  }
}

class PictureItemFixture : public PictureFiles {
 protected:
  // A 100 × 50 blue BMP, which is 1500 × 750 twips at its natural size.
  void SetUp() override { blue = writePicture(path("blue.bmp"), "BMP", 100, 50); }
  // The blue picture on a sized item of that index, written as its
  // temporary picture.
  void saveTempPicture(int index) {
    PictureItem item;
    item.setPictureLocation(blue);
    // 630 × 330 twips at zoom 1 is 42 × 22 pixels.
    item.moveAndResize(0, 0, 630, 330);
    item.setArrayIndex(index);
    item.SaveTempPicture();
  }
  // The file still holds the "keep me" it was given.
  static void expectKept(const QString& file) {
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_EQ(kept.readAll(), "keep me");
  }
  QString blue;
};

TEST_F(PictureItemFixture, InsetFollowsTheZoom) {
  // At 300 % the inset is 45 twips (3 pixels) each side; the inner size is
  // at least 30 twips.
  struct Case {
    double zoom, size;
    QRect ink;
  } cases[] = {
      {3, 300, {3, 3, 14, 14}}, {3, 105, {3, 3, 2, 2}}, {1, 300, {1, 1, 18, 18}}, {2, 600, {2, 2, 36, 36}},
  };
  for (const Case& c : cases) {
    ZoomScope zoom(c.zoom);
    PictureItem item;
    zoom.add(item);
    item.setZoomedWidth(c.size);
    item.setZoomedHeight(c.size);
    item.setPictureLocation(blue);
    // Pixels are zoomed twips over 15, less the inset on each side. 300 / 15 = 20 less 2 × 3 gives
    // 14. 105 / 15 = 7 would leave 1, but the 30-twip minimum gives 2. At zoom 1 the inset is 1
    // pixel, and at zoom 2 it is 2.
    EXPECT_EQ(InkBounds(item.surface(), Qt::white), c.ink) << c.zoom << " " << c.size;
  }
}

// An enlarged picture is scaled smoothly on screen and on paper: a black
// and white checker of 2 x 2 pixels shows greys between its squares, not
// blocks of black and white.
TEST_F(PictureItemFixture, AnEnlargedPictureIsScaledSmoothlyOnScreenAndOnPaper) {
  QImage checker(2, 2, QImage::Format_RGB32);
  checker.setPixel(0, 0, qRgb(0, 0, 0));
  checker.setPixel(1, 1, qRgb(0, 0, 0));
  checker.setPixel(1, 0, qRgb(255, 255, 255));
  checker.setPixel(0, 1, qRgb(255, 255, 255));
  ASSERT_TRUE(checker.save(path("checker.png"), "PNG"));
  // Counts the pixels that are neither near black nor near white, the blend that smooth scaling
  // leaves between squares.
  const auto greys = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) > 40 && qGray(image.pixel(x, y)) < 215;
    return n;
  };
  PictureItem item;
  item.setPictureLocation(path("checker.png"));
  item.moveAndResize(0, 0, 630, 630);  // 40 pixels a side inside its inset
  // Scaling 2 pixels to 40 by copying the nearest pixel would leave only black and white blocks,
  // so more than 40 greys means blending.
  EXPECT_GT(greys(item.surface()), 40);

  QImage paper(200, 200, QImage::Format_RGB32);  // 300 dots per inch
  // 11811 dots per metre is about 300 dots per inch.
  paper.setDotsPerMeterX(11811);
  paper.setDotsPerMeterY(11811);
  paper.fill(Qt::white);
  QPainter painter(&paper);
  ASSERT_TRUE(item.paintOnto(painter, 0, 0, 0, 0));
  painter.end();
  EXPECT_GT(greys(paper), 125);
}

TEST_F(PictureItemFixture, BorderWidthGrowsWithTheZoom) {
  struct Case {
    double zoom;
    int width;
  } cases[] = {{1, 1}, {1.2, 2}, {1.6, 2}, {1.8, 3}, {2.4, 3}, {10, 14}};
  for (const Case& c : cases) {
    ZoomScope zoom(c.zoom);
    PictureItem item;
    zoom.add(item);
    item.setRealWidth(1000);
    item.setRealHeight(1000);
    item.setPictureLocation(blue);
    // Every case has the same 1000-twip size, so the width depends on the zoom alone.
    EXPECT_EQ(item.borderLineWidth(), c.width) << c.zoom;
  }
}

TEST_F(PictureItemFixture, NothingIsDrawnWithoutASize) {
  PictureItem item;
  item.setPictureLocation(blue);
  // Without a size there is neither a surface nor a border rectangle.
  EXPECT_TRUE(item.surface().isNull());
  EXPECT_TRUE(item.borderRect().isNull());
  // A width alone, with the height still 0, still draws nothing.
  item.setZoomedWidth(300);
  EXPECT_TRUE(InkBounds(item.surface(), Qt::white).isEmpty());
}

TEST_F(PictureItemFixture, ResetSizeTakesTheNaturalSize) {
  ZoomScope zoom(2);
  PictureItem item;
  zoom.add(item);
  item.setPictureLocation(blue);
  item.resetSize();
  // The natural 1500 × 750 plus a 15-twip inset on each side gives 1530 × 780 real, and at zoom 2
  // that is 3060 × 1560 zoomed.
  EXPECT_DOUBLE_EQ(item.realWidth(), 1530);
  EXPECT_DOUBLE_EQ(item.realHeight(), 780);
  EXPECT_DOUBLE_EQ(item.zoomedWidth(), 3060);
  EXPECT_DOUBLE_EQ(item.zoomedHeight(), 1560);
  // The inner rectangle shows the picture at twice its size.
  EXPECT_EQ(InkBounds(item.surface(), Qt::white), QRect(2, 2, 200, 100));
}

TEST_F(PictureItemFixture, MyMoveStoresPaintsAndMoves) {
  ReportCatcher reports;
  PictureItem item;
  item.setPictureLocation(blue);
  item.moveAndResize(150, 300, 1530, 780);
  EXPECT_EQ(item.windowRect(), QRectF(150, 300, 1530, 780));
  // 150 / 15 = 10, 300 / 15 = 20, 1530 / 15 = 102 and 780 / 15 = 52 pixels. The picture fills the
  // 100 × 50 left inside a 1-pixel inset.
  EXPECT_EQ(item.geometry(), QRect(10, 20, 102, 52));
  EXPECT_EQ(InkBounds(item.surface(), Qt::white), QRect(1, 1, 100, 50));
  // A negative size is taken as 0, quietly.
  item.moveAndResize(0, 0, -30, 780);
  EXPECT_EQ(item.zoomedWidth(), 0);
  EXPECT_TRUE(reports.reports.isEmpty());
}

TEST_F(PictureItemFixture, GeneratePictureStretchesOverTheSizeLessTheInset) {
  PictureItem item;
  item.moveAndResize(0, 0, 1530, 780);
  QImage image = WhiteImage(300, 200);
  {
    QPainter painter(&image);
    // Nothing loaded yet: nothing drawn, still a success.
    EXPECT_TRUE(item.paintOnto(painter, 0, 0, 0, 0));
  }
  // Painting with nothing loaded reported success yet left the image white.
  EXPECT_TRUE(InkBounds(image, Qt::white).isEmpty());
  item.setPictureLocation(blue);
  {
    QPainter painter(&image);
    EXPECT_TRUE(item.paintOnto(painter, 1515, 765, 300, 150));
  }
  EXPECT_EQ(InkBounds(image, Qt::white), QRect(81, 41, 100, 50));

  // A 300-dpi device gets more pixels for the same twips.
  QImage fine(600, 400, QImage::Format_RGB32);
  fine.setDotsPerMeterX(11811);
  fine.setDotsPerMeterY(11811);
  fine.fill(Qt::white);
  {
    QPainter painter(&fine);
    EXPECT_TRUE(item.paintOnto(painter, 480, 480, 0, 0));
  }
  const QRect fineInk = InkBounds(fine, Qt::white);
  // At 300 dots per inch a twip is 300 / 1440 of a dot. So 480 twips place the ink at 100 dots,
  // and the inner 1500 × 750 twips become 312.5 × 156.25 dots.
  EXPECT_EQ(fineInk.topLeft(), QPoint(100, 100));
  EXPECT_NEAR(fineInk.width(), 312.5, 0.5);
  EXPECT_NEAR(fineInk.height(), 156.25, 1);
}

TEST_F(PictureItemFixture, CopyPutsOnlyTheBitmap) {
  PictureItem item;
  item.setPictureLocation(blue);
  item.moveAndResize(0, 0, 1530, 780);
  // Old text is placed first, so the test can see that the copy replaces it.
  QGuiApplication::clipboard()->setText("old");
  item.copyToClipboard();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->hasText());
  const QImage copied = qvariant_cast<QImage>(data->imageData());
  // The copy is the picture at its own 100 × 50 pixels, without the inset or border.
  EXPECT_EQ(copied.size(), QSize(100, 50));
  EXPECT_EQ(copied.pixelColor(50, 25), QColor(Qt::blue));
}

TEST_F(PictureItemFixture, TemporaryPicturesAreWrittenByIndexAndReadBack) {
  ReportCatcher reports;
  // The test starts with no temp folder, so the listing below holds only what this test writes.
  QDir(AppPaths::tempFolder()).removeRecursively();
  PictureItem one, three, loose;
  for (PictureItem* item : {&one, &three, &loose}) {
    item->setPictureLocation(blue);
    item->moveAndResize(0, 0, 1530, 780);
  }
  one.setArrayIndex(1);
  three.setArrayIndex(3);
  one.SaveTempPicture();
  three.SaveTempPicture();
  three.moveAndResize(0, 0, 630, 330);
  three.SaveTempPicture();  // replaces the first
  // loose has no array index set, so it writes no file and raises the one report expected below.
  loose.SaveTempPicture();
  EXPECT_EQ(reports.reports, QStringList{"PictureItem.SaveTempPicture #343"});
  EXPECT_EQ(QDir(AppPaths::tempFolder()).entryList(QDir::Files),
            (QStringList{"UCPicture1.tmp", "UCPicture3.tmp"}));
  // The second save for index 3, at 630 × 330 twips, is 42 × 22 pixels less a 1-pixel inset, so 40
  // × 20, written as BMP.
  QImageReader reader(TempPicturePath(3));
  EXPECT_EQ(reader.format(), "bmp");
  EXPECT_EQ(reader.size(), QSize(40, 20));

  // The preview reads them back by the "tmp" ending.
  PictureItem preview;
  // Index 1 was saved at 1530 × 780 twips, so 100 × 50 pixels inside the inset, which read back as
  // 1500 × 750 twips.
  preview.setPictureLocation(TempPicturePath(1));
  EXPECT_FALSE(preview.showsPlaceholder());
  EXPECT_EQ(preview.naturalSize(), QSizeF(1500, 750));
}

TEST_F(PictureItemFixture, ALinkOfTheTemporaryNameIsReplacedNotWrittenThrough) {
  QDir().mkpath(AppPaths::tempFolder());
  const QString target = path("precious.txt");
  writeBytes(target, "keep me");
  const QString link = TempPicturePath(5);
  // Anything already at that name is removed before the link is made.
  QFile::remove(link);
  ASSERT_TRUE(QFile::link(target, link));
  saveTempPicture(5);
  // The link itself is replaced by a regular file, and the file it pointed to keeps its bytes.
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  expectKept(target);
}

TEST_F(PictureItemFixture, ALinkedTempFolderIsReplacedNotWrittenInto) {
  const QString folder = AppPaths::tempFolder();
  QDir(folder).removeRecursively();
  const QString mine = path("mine");
  ASSERT_TRUE(QDir().mkpath(mine));
  writeBytes(mine + "/UCPicture4.tmp", "keep me");
  // The whole temp folder is a link to a folder of the test's own. Saving puts a real folder in
  // its place and leaves the linked folder's file of the same name alone.
  ASSERT_TRUE(QFile::link(mine, folder));
  saveTempPicture(4);
  EXPECT_FALSE(QFileInfo(folder).isSymLink());
  EXPECT_TRUE(QFileInfo(TempPicturePath(4)).isFile());
  expectKept(mine + "/UCPicture4.tmp");
}

TEST_F(PictureItemFixture, DeletingTemporaryPicturesLeavesEverythingElse) {
  const QString folder = AppPaths::tempFolder();
  QDir(folder).removeRecursively();
  DeleteTempPictures();  // no folder: nothing happens
  QDir().mkpath(folder + "/UCPicture9.tmp.d");
  writePicture(folder + "/UCPicture1.tmp", "BMP");
  writePicture(folder + "/UCPicture12.tmp", "BMP");
  writeBytes(folder + "/notes.txt", "mine");
  writeBytes(folder + "/UCPicture1.tmp.bak", "mine");
  const QString target = path("outside.tmp");
  writeBytes(target, "outside");
  ASSERT_TRUE(QFile::link(target, folder + "/UCPicture7.tmp"));
  // Only regular files named UCPicture, then digits, then .tmp are removed, here 1 and 12. A
  // folder, a link, another ending and other names all stay, and so do the link's target and the
  // folder itself.
  DeleteTempPictures();
  // System is included so that the link's entry is listed along with the files and folders.
  QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  left.sort();
  EXPECT_EQ(left, (QStringList{"UCPicture1.tmp.bak", "UCPicture7.tmp", "UCPicture9.tmp.d", "notes.txt"}));
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(PictureItemFixture, RepaintFailureRaisesTheFlagOnce) {
  ReportCatcher reports;
  PictureItem item;
  item.moveAndResize(0, 0, 600, 600);
  {
    // The zoom of 0 is in force while the picture loads, so the redraw fails. The flag stays
    // raised after the scope ends, and a single report names the method.
    ZoomScope zoom(0);
    zoom.add(item);
    item.setPictureLocation(blue);
  }
  EXPECT_TRUE(item.redrawFailed());
  EXPECT_EQ(reports.reports, QStringList{"PictureItem.resizeWindow #11"});
}

TEST_F(PictureItemFixture, ReplicateCopiesLocationAndGeometry) {
  ZoomScope zoom(2);
  PictureItem item;
  zoom.add(item);
  item.setPictureLocation(blue);
  item.setRealLeft(100);
  item.setRealTop(50);
  item.setRealWidth(1530);
  item.setRealHeight(780);
  item.setID(4);
  item.setLocked(true);
  PictureItem copy;
  zoom.add(copy);
  // copyInto brings across the location and the geometry: real 100 and 50 at zoom 2 become 200 and
  // 100 zoomed. It leaves ID at 0 and the lock off, and the copy is visible.
  item.copyInto(copy);
  EXPECT_EQ(copy.pictureLocation(), blue);
  EXPECT_EQ(copy.windowRect(), QRectF(200, 100, 3060, 1560));
  EXPECT_EQ(copy.ID(), 0);
  EXPECT_FALSE(copy.Locked());
  EXPECT_TRUE(copy.isVisible());
}

TEST_F(PictureItemFixture, MovesReachTheOwnerWithTheLeftButtonAlone) {
  PictureItem item;
  item.moveAndResize(0, 0, 600, 600);
  int moves = 0;
  // PictureItem filters moves by itself: of the four moves sent, only the one with the left button
  // alone held is counted.
  QObject::connect(&item, &ItemWidget::mouseMoved, [&](int, int, float, float) { ++moves; });
  for (Qt::MouseButtons held : {Qt::MouseButtons(Qt::LeftButton | Qt::RightButton), Qt::MouseButtons(Qt::RightButton),
                                Qt::MouseButtons(Qt::NoButton), Qt::MouseButtons(Qt::LeftButton)}) {
    QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), item.mapToGlobal(QPointF(5, 5)), Qt::NoButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&item, &event);
  }
  EXPECT_EQ(moves, 1);
}

}  // namespace
}  // namespace lorvane
