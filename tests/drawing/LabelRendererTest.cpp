#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegion>
#include <QTemporaryDir>
#include <limits>
#include <map>
#include <sys/stat.h>

#include "support/OutputFixture.h"
#include "drawing/LabelRenderer.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"

namespace lorvane {
namespace {

using test::kRed;
using test::kRedBgr;

class LabelRendererTest : public test::OutputFixture {};

// The picture is the label's size at the asked resolution, and the items lie
// where their twips put them at that resolution.
TEST_F(LabelRendererTest, ImageSizeAndItemPlaceFollowTheResolution) {
  label(2880, 1440);
  text(1440, 720, 720, 360, "x");
  struct Case {
    long dpi;
    int width, height;
    QRect ink;  // pixels, the red back box
  } cases[] = {
      // 15 screen twips per pixel: the item's box starts at (1440 + 15) / 15.
      {0, 192, 96, QRect(97, 49, 48, 24)},
      {96, 192, 96, QRect(97, 49, 48, 24)},
      // scale 3.125: 1440 twips become 4500 canvas twips, plus the unscaled 15.
      {300, 600, 300, QRect(301, 151, 150, 75)},
  };
  LabelRenderer compiler{project.project};
  std::map<long, int> textHeight;  // the black glyph's height per resolution
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    QString message;
    const QImage image = compiler.renderLabel(false, -1, message, c.dpi);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(c.width, c.height));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    const QRect ink = inkOf(image, kRed);
    EXPECT_NEAR(ink.left(), c.ink.left(), 1);
    EXPECT_NEAR(ink.top(), c.ink.top(), 1);
    EXPECT_NEAR(ink.width(), c.ink.width(), 1);
    EXPECT_NEAR(ink.height(), c.ink.height(), 1);
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, c.dpi == 0 ? 96 : c.dpi, 0.5);
    int top = image.height(), bottom = -1;  // the dark glyph over the red box
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qRed(image.pixel(x, y)) < 128) top = std::min(top, y), bottom = std::max(bottom, y);
    textHeight[c.dpi] = bottom - top + 1;
  }
  // The font's points grow with the resolution as the item does.
  ASSERT_GT(textHeight[96], 0);
  EXPECT_NEAR(double(textHeight[300]) / textHeight[96], 300.0 / 96, 0.5);
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_FALSE(compiler.takeFailure());
}

// Field references take the row's value; without a printable row they stay
// as stored; a missing column leaves its bare name and, for row 1 only, a
// message.
TEST_F(LabelRendererTest, FieldReferencesResolveAgainstThePrintableRow) {
  label(2880, 1440);
  const int item = text(0, 0, 1440, 360, "", 1);
  dataSource({"Name", "Qty", "AB"}, {{"Alice", "3", "ab1"}, {"Bob", "", "ab2"}, {"Carol", "1", "ab3"}});
  db().execute(R"(UPDATE "DataSource" SET "Print Label" = 0 WHERE "Count" = 3)");
  const QString missingText =
      "Unable to Find Field 'Total: Qty' in your Data Source that you use in the\r\n"
      "Text Control, please Update it at the 'Source Tab' in Text Properties.";
  struct Case {
    QString value;
    int sourceType;
    long id;
    QString shown;
    QString message;
  } cases[] = {
      {"{Name}", 1, 1, "Alice", ""},
      {"{name}", 1, 2, "Bob", ""},
      {"{Qty}", 1, 2, "", ""},               // an empty cell
      {"{A}{B}", 1, 1, "ab1", ""},           // braces anywhere are dropped
      {"{Name}", 1, -1, "{Name}", ""},       // without data
      {"{Name}", 1, 3, "{Name}", ""},        // row not marked for printing
      {"{Name}", 0, 1, "{Name}", ""},        // fixed text
      {"Total: {Qty}", 1, 1, "Total: Qty", missingText},
      {"Total: {Qty}", 1, 2, "Total: Qty", "earlier"},  // only row 1 reports
  };
  LabelRenderer compiler{project.project};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.value + " " + QString::number(c.id)).toStdString());
    db().execute(R"(UPDATE "TextProperties" SET "Display Value" = ?, "Source Type" = ?)", {c.value, c.sourceType});
    QString message = "earlier";
    if (c.message != "earlier") message.clear();
    ASSERT_FALSE(compiler.renderLabel(false, c.id, message, 0).isNull());
    EXPECT_EQ(compiler.drawnValue(ItemKind::Text, item).value_or("<none>"), c.shown);
    EXPECT_EQ(message, c.message);
  }
}

// After the data source changed, every field the label still refers to and
// the source lacks is named in one message, each field once, in the order
// of the items; each item shows its bare field name.
TEST_F(LabelRendererTest, EveryMissingFieldIsNamedInOneMessage) {
  label(4320, 2880);
  const int name = text(0, 0, 1440, 360, "{Name}", 1);
  const int again = text(0, 400, 1440, 360, "{Name}", 1);
  const int kept = text(0, 800, 1440, 360, "{Kept}", 1);
  const int code = barcode(0, 1200, 4000, 1200, "{Code}", 1);
  dataSource({"Kept"}, {{"k1"}, {"k2"}});
  LabelRenderer compiler{project.project};
  QString message;
  ASSERT_FALSE(compiler.renderLabel(false, 1, message, 0).isNull());
  EXPECT_EQ(message,
            "Unable to Find Field 'Name' in your Data Source that you use in the\r\n"
            "Text Control, please Update it at the 'Source Tab' in Text Properties.\r\n"
            "Unable to Find Field 'Code' in your Data Source that you use in the\r\n"
            "Barcode Control,please Update it at the 'Source Tab' in Barcode Properties.");
  EXPECT_EQ(compiler.drawnValue(ItemKind::Text, name).value_or("<none>"), "Name");
  EXPECT_EQ(compiler.drawnValue(ItemKind::Text, again).value_or("<none>"), "Name");
  EXPECT_EQ(compiler.drawnValue(ItemKind::Text, kept).value_or("<none>"), "k1");
  EXPECT_EQ(compiler.drawnValue(ItemKind::Barcode, code).value_or("<none>"), "Code");
  // The other rows say nothing.
  message.clear();
  ASSERT_FALSE(compiler.renderLabel(false, 2, message, 0).isNull());
  EXPECT_EQ(message, "");
}

// A barcode with nothing to encode draws nothing and the label goes on; one
// with a value leaves bars inside its box.
TEST_F(LabelRendererTest, BarcodeDrawsItsValueAndSkipsAnEmptyOne) {
  label(4320, 1440);
  const int item = barcode(0, 0, 4000, 1200, "{Code}", 1);
  dataSource({"Code"}, {{"ABC123"}, {""}});
  LabelRenderer compiler{project.project};
  QString message;
  const QImage withValue = compiler.renderLabel(false, 1, message, 0);
  ASSERT_FALSE(withValue.isNull());
  EXPECT_EQ(compiler.drawnValue(ItemKind::Barcode, item).value_or("<none>"), "ABC123");
  const QRect bars = inkOf(withValue, Qt::black);
  EXPECT_FALSE(bars.isEmpty());
  EXPECT_LE(bars.right(), (4000 + 15) / 15);

  const QImage empty = compiler.renderLabel(false, 2, message, 0);
  ASSERT_FALSE(empty.isNull());
  EXPECT_TRUE(inkOf(empty, Qt::black).isEmpty());
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_FALSE(compiler.takeFailure());
}

// Picture items read the preview's temporary copies; a missing copy shows
// the placeholder, and a failure left behind by a picture stops the label.
TEST_F(LabelRendererTest, PictureItemsUseTemporaryCopiesAndStopOnARenderFailure) {
  label(2880, 1440);
  QTemporaryDir dir;
  QImage green(30, 30, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(dir.filePath("stored.bmp"), "BMP"));
  const int item = picture(0, 0, 780, 780, dir.filePath("stored.bmp"));
  LabelRenderer compiler{project.project};
  QString message;

  // Stored file: solid green.
  QImage image = compiler.renderLabel(false, -1, message, 0);
  EXPECT_FALSE(inkOf(image, Qt::green).isEmpty());

  // The temporary copy of the same item.
  QDir().mkpath(AppPaths::tempFolder());
  QImage blue(30, 30, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(AppPaths::tempFolder() + "/UCPicture" + QString::number(item) + ".tmp", "BMP"));
  image = compiler.renderLabel(true, -1, message, 0);
  EXPECT_FALSE(inkOf(image, Qt::blue).isEmpty());
  EXPECT_TRUE(inkOf(image, Qt::green).isEmpty());

  // No copy: the placeholder, never the stored file.
  QFile::remove(AppPaths::tempFolder() + "/UCPicture" + QString::number(item) + ".tmp");
  image = compiler.renderLabel(true, -1, message, 0);
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(inkOf(image, Qt::green).isEmpty());
  EXPECT_NE(image.pixelColor(10, 10), QColor(Qt::white));
}

// Without a label record the canvas keeps its last size and stays blank.
TEST_F(LabelRendererTest, EmptySnapshotGivesABlankPictureAtThePreviousSize) {
  label(1500, 750);
  LabelRenderer compiler{project.project};
  QString message;
  EXPECT_EQ(compiler.renderLabel(false, -1, message, 0).size(), QSize(100, 50));
  db().execute(R"(DELETE FROM "History")");
  const QImage blank = compiler.renderLabel(false, -1, message, 0);
  EXPECT_EQ(blank.size(), QSize(100, 50));
  EXPECT_TRUE(inkOf(blank, kRed).isEmpty());
  QImage page(10, 10, QImage::Format_RGB32);
  QPainter painter(&page);
  PrintTarget target{&painter, 4.8, 4.8, 0, 0};
  EXPECT_TRUE(compiler.drawLabelOnPage(target, -1, message, 0, 0));
}

// On the printer the label lands at its place on the paper: the item's
// twips plus the slot's, less the unprintable strip the printer's
// coordinates start after.
TEST_F(LabelRendererTest, PrintImagePlacesTheLabelOnThePaper) {
  label(2880, 1440);
  text(720, 360, 1440, 720, "x");
  QImage page(2000, 2000, QImage::Format_RGB32);  // 300 dpi: 4.8 twips per pixel
  page.setDotsPerMeterX(11811);
  page.setDotsPerMeterY(11811);
  page.fill(Qt::white);
  QPainter painter(&page);
  const PrintTarget target{&painter, 4.8, 4.8, 75, 30};  // 360 and 144 twips
  LabelRenderer compiler{project.project};
  QString message;
  ASSERT_TRUE(compiler.drawLabelOnPage(target, -1, message, 1440, 2880));
  painter.end();
  const QRect ink = inkOf(page, kRed);
  EXPECT_NEAR(ink.left(), (720 + 15 + 1440 - 360) / 4.8, 1);
  EXPECT_NEAR(ink.top(), (360 + 15 + 2880 - 144) / 4.8, 1);
  EXPECT_NEAR(ink.width(), 1440 / 4.8, 1);
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_FALSE(compiler.takeFailure());
}

// A white background is left out of a printed label only where nothing
// else shows in it: no other item of its label (under it or over it), no
// picture, no other label's ink, and the item's own marks apart (a
// barcode's text clear of its bars, a text on one line in a plain font).
// On white paper the page is the same as with every background filled; on
// grey paper exactly the boxes left out show grey.
TEST_F(LabelRendererTest, AWhiteBackgroundIsLeftOutOnlyWhereNothingElseShowsInIt) {
  QTemporaryDir dir;
  QImage logo(30, 30, QImage::Format_RGB32);
  logo.fill(Qt::green);
  ASSERT_TRUE(logo.save(dir.filePath("logo.bmp"), "BMP"));
  constexpr double kRoom = 3300;  // a label 3000 twips wide, then a gap of 300
  constexpr double kTwipsPerPixel = 4.8;
  enum Kind { Barcode, Ean13, WhiteText, ItalicText, RedText, Picture };
  struct Item {
    Kind kind;
    QRect place;  // twips
  };
  const std::vector<Item> apart = {{Barcode, {150, 40, 2700, 600}}, {WhiteText, {150, 640, 2700, 360}}};
  const struct Case {
    const char* name;
    std::vector<Item> items;
    bool room;  // the sheet gives each label its room
    // For the two labels side by side, each item: is its white left out?
    std::vector<std::vector<bool>> leftOut;
  } cases[] = {
      {"apart", apart, true, {{true, true}, {true, true}}},
      {"text over the bars", {{Barcode, {150, 40, 2700, 600}}, {WhiteText, {1000, 200, 800, 300}}}, true,
       {{false, false}, {false, false}}},
      {"bars over the text", {{WhiteText, {150, 40, 2700, 360}}, {Barcode, {150, 200, 2700, 600}}}, true,
       {{false, false}, {false, false}}},
      {"text over a picture", {{Picture, {100, 100, 1000, 800}}, {WhiteText, {300, 300, 1500, 300}}}, true,
       {{false, false}, {false, false}}},
      {"coloured back", {{RedText, {150, 40, 2700, 360}}, {WhiteText, {150, 640, 2700, 360}}}, true,
       {{false, true}, {false, true}}},
      {"guard bars through the digits", {{Ean13, {150, 40, 2700, 600}}, {WhiteText, {150, 640, 2700, 360}}}, true,
       {{false, true}, {false, true}}},
      {"slanted letters", {{Barcode, {150, 40, 2700, 600}}, {ItalicText, {150, 640, 2700, 360}}}, true,
       {{true, false}, {true, false}}},
      {"hanging into the next label", {{Barcode, {150, 40, 2000, 600}}, {WhiteText, {2500, 640, 1000, 300}}}, true,
       {{false, false}, {false, false}}},
      {"no room of its own", apart, false, {{false, false}, {false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().execute(R"(DELETE FROM "History")");
    label(3000, 1000);
    for (const Item& item : c.items) {
      const QRect& p = item.place;
      switch (item.kind) {
        case Barcode: barcode(p.x(), p.y(), p.width(), p.height(), "12345"); break;
        case Ean13:
          db().execute(R"(UPDATE "BarcodeProperties" SET "Bar code Type" = 0 WHERE "Index" = ?)",
                       {barcode(p.x(), p.y(), p.width(), p.height(), "400638133393")});
          break;
        case WhiteText: text(p.x(), p.y(), p.width(), p.height(), "Text", 0, test::kWhiteBgr); break;
        case ItalicText:
          db().execute(R"(UPDATE "TextProperties" SET "Italic" = 1 WHERE "Index" = ?)",
                       {text(p.x(), p.y(), p.width(), p.height(), "Text", 0, test::kWhiteBgr)});
          break;
        case RedText: text(p.x(), p.y(), p.width(), p.height(), "Text"); break;
        case Picture: picture(p.x(), p.y(), p.width(), p.height(), dir.filePath("logo.bmp")); break;
      }
    }
    // Two labels side by side on a page at 300 dots per inch, drawn by a
    // renderer that knows each label's room and one that does not.
    auto print = [&](bool room, QColor paper) {
      QImage page(qRound(2 * kRoom / kTwipsPerPixel), qRound(1100 / kTwipsPerPixel), QImage::Format_RGB32);
      page.setDotsPerMeterX(11811);
      page.setDotsPerMeterY(11811);
      page.fill(paper);
      QPainter painter(&page);
      LabelRenderer renderer{project.project};
      if (room) renderer.setRoomOnPage(kRoom, std::numeric_limits<double>::infinity());
      QString message;
      for (int l = 0; l < 2; ++l)
        EXPECT_TRUE(renderer.drawLabelOnPage({&painter, kTwipsPerPixel, kTwipsPerPixel, 0, 0}, -1, message, l * kRoom, 0));
      return page;
    };
    EXPECT_TRUE(print(c.room, Qt::white) == print(false, Qt::white));

    const QImage grey = print(c.room, Qt::gray), filled = print(false, Qt::gray);
    auto differing = [&](const QRect& area) {
      int n = 0;
      for (int y = std::max(0, area.top()); y <= std::min(grey.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(grey.width() - 1, area.right()); ++x)
          n += grey.pixel(x, y) != filled.pixel(x, y);
      return n;
    };
    QRegion leftOut;
    for (int l = 0; l < 2; ++l) {
      for (size_t i = 0; i < c.items.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "label " << l + 1 << " item " << i + 1);
        // A barcode's symbol fills its place less 30 twips on the right
        // and at the bottom.
        const bool symbol = c.items[i].kind == Barcode || c.items[i].kind == Ean13;
        const QRect p = symbol ? c.items[i].place.adjusted(0, 0, -30, -30) : c.items[i].place;
        const QRect box = QRectF((l * kRoom + 15 + p.x()) / kTwipsPerPixel, (15 + p.y()) / kTwipsPerPixel,
                                 p.width() / kTwipsPerPixel, p.height() / kTwipsPerPixel)
                              .toAlignedRect();
        if (c.leftOut[l][i]) {
          EXPECT_GT(differing(box), 0);
          leftOut += box.adjusted(-2, -2, 2, 2);
        } else {
          EXPECT_EQ(differing(box.adjusted(2, 2, -2, -2)), 0);
        }
      }
    }
    EXPECT_EQ(differing(grey.rect()), [&] {
      int n = 0;
      for (const QRect& r : leftOut) n += differing(r);
      return n;
    }()) << "grey outside the boxes left out";
  }
  EXPECT_TRUE(reports.isEmpty());
}

// A page the label cannot go onto: the renderer tells nobody and hands the
// failure back, which the window shows as the error reporter always has.
TEST_F(LabelRendererTest, AFailedLabelIsHandedBackNotReported) {
  label(1500, 750);
  LabelRenderer compiler{project.project};
  QString message;
  EXPECT_FALSE(compiler.drawLabelOnPage(PrintTarget{}, -1, message, 0, 0));
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_TRUE(recorder.messages.empty());
  const std::optional<Failure> failure = compiler.takeFailure();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number, QString::number(errnum::kPrinterError));
  EXPECT_EQ(failure->module + "." + failure->procedure, "LabelRenderer.drawLabelOnPage");
  EXPECT_FALSE(compiler.takeFailure());  // taken once
  showFailure(*failure);
  EXPECT_EQ(recorder.texts(),
            QStringList{MessagePrefix(4) + "Unable to print, make sure you have a valid Printer Installed and selected."});
}

// A real printer page: the PDF printer, and a PDF writer without any
// printer, take the label without a report; the page's unprintable strips
// come from its layout at the device's resolution.
TEST_F(LabelRendererTest, PrintImageOntoAPdfPrinter) {
  label(2880, 1440);
  text(0, 0, 1440, 720, "Printed");
  barcode(0, 720, 2800, 700, "12345");
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);  // 1200 dots per inch
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printer.pdf"));
  printer.setPageMargins(QMarginsF(18, 36, 18, 36), QPageLayout::Point);
  QPdfWriter writer(dir.filePath("writer.pdf"));
  writer.setResolution(600);
  writer.setPageMargins(QMarginsF(36, 9, 36, 9), QPageLayout::Point);
  const struct {
    const char* name;
    QPagedPaintDevice* device;
    QString file;
    double tpp;
    long left, top;  // the margins in device pixels
  } cases[] = {
      {"printer", &printer, dir.filePath("printer.pdf"), 1.2, 300, 600},
      {"PDF writer", &writer, dir.filePath("writer.pdf"), 2.4, 300, 75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPainter painter;
    ASSERT_TRUE(painter.begin(c.device));
    const PrintTarget target = printTargetFor(*c.device, painter);
    EXPECT_EQ(target.painter, &painter);
    EXPECT_DOUBLE_EQ(target.twipsPerPixelX, c.tpp);
    EXPECT_DOUBLE_EQ(target.twipsPerPixelY, c.tpp);
    EXPECT_EQ(target.offsetLeftPixels, c.left);
    EXPECT_EQ(target.offsetTopPixels, c.top);
    LabelRenderer compiler{project.project};
    QString message;
    EXPECT_TRUE(compiler.drawLabelOnPage(target, -1, message, 720, 720));
    painter.end();
    EXPECT_GT(QFile(c.file).size(), 500);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(compiler.takeFailure());
  }
}

// Pictures come from a cache of the run: read once however many labels and
// items show them, and never through a widget; the next run reads the file
// again.
TEST_F(LabelRendererTest, ARunReadsEachPictureOnceWithoutAWidget) {
  label(2880, 1440);
  QTemporaryDir dir;
  const QString path = dir.filePath("logo.bmp");
  auto write = [&](QColor colour) {
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "BMP"));
  };
  write(Qt::green);
  picture(0, 0, 780, 780, path);
  picture(1000, 0, 780, 780, path);
  const qsizetype widgets = QApplication::allWidgets().size();
  LabelRenderer compiler{project.project};
  QString message;
  compiler.beginRun();
  QImage image = compiler.renderLabel(false, -1, message, 0);
  EXPECT_EQ(QApplication::allWidgets().size(), widgets);
  const QRect green = inkOf(image, Qt::green);
  EXPECT_GT(green.width(), 1000 / 15);  // both items

  write(Qt::blue);
  image = compiler.renderLabel(false, -1, message, 0);
  EXPECT_FALSE(inkOf(image, Qt::green).isEmpty());
  EXPECT_TRUE(inkOf(image, Qt::blue).isEmpty());
  compiler.endRun();

  image = compiler.renderLabel(false, -1, message, 0);
  EXPECT_FALSE(inkOf(image, Qt::blue).isEmpty());
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_FALSE(compiler.takeFailure());
}

}  // namespace
}  // namespace lorvane
