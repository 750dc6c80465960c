/*
 * Tests drive a BarcodeItem through its setters and check what reaches its barcode engine and what
 * the user sees. They cover the engine rectangle derived from size and zoom, symbol and font
 * settings, and the error overlay left by RefreshAndValidateBarcode. They also cover painting onto
 * an outside image, the clipboard, copying into another item and mouse forwarding. Items added to
 * a ZoomScope see its zoom factor. Load fixes the call order the tests rely on: clear the size,
 * set geometry and settings, set the value, then validate.
 */
#include "items/BarcodeItem.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "ReportCatcher.h"
#include "support/Fonts.h"
#include "support/ImageInk.h"
#include "items/ItemHooks.h"

namespace lorvane {
namespace {

using test::ReportCatcher;
using test::ZoomScope;

constexpr Symbology kCode128B = Symbology::Code128B;

// A barcode as the designer loads one: size cleared, geometry and settings
// set, value given, then checked.
void Load(BarcodeItem& item, Symbology type, const QString& value, double width, double height,
          BarcodeOrientation orientation = BarcodeOrientation::Degrees0) {
  // Clearing first means the engine rectangle stays empty until both sizes below have been set, as
  // EngineRectangleWaitsForBothSizesAndIgnoresMyMove shows.
  item.ClearSizeVariables();
  item.setRealWidth(width);
  item.setRealHeight(height);
  item.setBarcodeType(type);
  item.setErrorCorrection(2);
  item.setFontType(QStringLiteral("Arial"));
  item.setFontSize(9);
  item.setBackColor(0x00FFFFFF);
  item.setShowsReadableText(true);
  item.setOrientation(orientation);
  // The first text is kept as the caption and the second as the stored value. Passing the same
  // text twice keeps any field lookup out of the picture.
  item.setValueTexts(value, value);
  // Validation comes last so the overlay state reflects the finished settings. Each call replaces
  // whatever state the previous one left.
  item.RefreshAndValidateBarcode();
}

TEST(BarcodeItem, EngineRectangleFollowsTheSizeAtEveryZoom) {
  // With real setters at zoom 2, 2000 x 600 becomes 4000 x 1200 zoomed, less 30 twips each side,
  // giving 3940 x 1140 at (30, 30). The border rectangle is the zoomed size less the zoom, 3998 x
  // 1198. Zooms of 2.5 and 1.5 are both expected to give a border width of 2.
  const struct {
    double zoom;
    bool zoomedSetters;
    double width, height;
    QRectF engine;
    int borderWidth;
    QRectF border;
  } cases[] = {
      {1, false, 2700, 905, {15, 15, 2670, 875}, 1, {0, 0, 2699, 904}},
      {2, false, 2000, 600, {30, 30, 3940, 1140}, 2, {0, 0, 3998, 1198}},
      {3, false, 1000, 400, {45, 45, 2910, 1110}, 3, {0, 0, 2997, 1197}},
      {1, false, 40, 40, {15, 15, 30, 30}, 1, {0, 0, 39, 39}},  // reaches past the item's edge
      {2.5, false, 1000, 400, {37.5, 37.5, 2425, 925}, 2, {0, 0, 2497.5, 997.5}},
      {1.5, false, 1000, 400, {22.5, 22.5, 1455, 555}, 2, {0, 0, 1498.5, 598.5}},
      {3, true, 1000, 400, {15, 15, 970, 370}, 1, {0, 0, 999, 399}},
      {2, true, 50, 20, {15, 15, 30, 30}, 1, {0, 0, 49, 19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << (c.zoomedSetters ? " zoomed" : " real"));
    ZoomScope zoom(c.zoom);
    BarcodeItem item;
    zoom.add(item);
    item.ClearSizeVariables();
    // The zoomed-setter rows expect a 15-twip inset and a border width of 1 even at zoom 3. In
    // every row, an engine side that would fall under 30 twips is expected at 30, reaching past
    // the item's edge.
    if (c.zoomedSetters) {
      item.setZoomedWidth(c.width);
      item.setZoomedHeight(c.height);
    } else {
      item.setRealWidth(c.width);
      item.setRealHeight(c.height);
    }
    EXPECT_EQ(item.engineRect(), c.engine);
    EXPECT_EQ(item.borderWidth(), c.borderWidth);
    EXPECT_EQ(item.borderRect(), c.border);
  }
}

TEST(BarcodeItem, EngineRectangleWaitsForBothSizesAndIgnoresMyMove) {
  ZoomScope zoom(2);
  BarcodeItem item;
  zoom.add(item);
  item.setRealWidth(2000);
  // Only the width is known so far, so there is no engine rectangle yet.
  EXPECT_EQ(item.engineRect(), QRectF());
  item.setRealHeight(600);
  EXPECT_EQ(item.engineRect(), QRectF(30, 30, 3940, 1140));
  // moveAndResize changes the widget geometry but not the engine rectangle, which follows only the
  // size setters.
  item.moveAndResize(0, 0, 1000, 1000);
  EXPECT_EQ(item.engineRect(), QRectF(30, 30, 3940, 1140));
  // A real size that is not >= 0 becomes 120 zoomed twips, not 120 x zoom.
  item.setRealWidth(-1);
  EXPECT_EQ(item.zoomedWidth(), 120);
  // At zoom 2 the 120 zoomed twips lose 30 each side, leaving an engine 60 wide.
  EXPECT_EQ(item.engineRect(), QRectF(30, 30, 60, 940));
}

TEST(BarcodeItem, SettingsReachTheEngineAsTheyAreSet) {
  ZoomScope zoom(2);
  BarcodeItem item;
  zoom.add(item);
  item.setBarcodeType(Symbology::QrCode);
  item.setOrientation(BarcodeOrientation::Degrees90);
  item.setAlignment(BarcodeAlignment::Right);
  item.setErrorCorrection(4);
  item.setForeColor(0x000000FF);
  item.setBackColor(0x00FF0000);
  item.setShowsReadableText(true);
  item.setAllowFullScaling(true);
  // Both engine and settings are held by reference, so each later setter's effect shows through
  // them without asking the item again.
  BarcodeEngine& engine = item.engine();
  const SymbolSettings& sent = engine.settings();
  EXPECT_EQ(sent.symbology, Symbology::QrCode);
  // Degrees90 arrives as 900 and Right alignment as 2.
  EXPECT_EQ(sent.rotation, 900);
  EXPECT_EQ(sent.alignment, 2);
  EXPECT_EQ(sent.errorCorrection, 4);
  EXPECT_EQ(sent.foreColor, 0x000000FF);
  EXPECT_EQ(sent.backColor, 0x00FF0000);
  EXPECT_TRUE(item.showsReadableText());
  EXPECT_TRUE(sent.showText);
  EXPECT_TRUE(sent.fullScaling);
  item.setShowsReadableText(false);
  EXPECT_FALSE(sent.showText);
  item.setAllowFullScaling(false);
  EXPECT_FALSE(sent.fullScaling);

  // A fresh item sends no size with its font name.
  ASSERT_TRUE(test::fontInstalled("DejaVu Sans"));
  item.setFontType(QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(engine.Font().family(), "DejaVu Sans");
  EXPECT_DOUBLE_EQ(engine.Font().pointSizeF(), 9);  // the engine's own default

  item.setFontSize(9);
  // A real font size is scaled by the zoom before it reaches the engine, so 9 at zoom 2 becomes
  // 18.
  EXPECT_DOUBLE_EQ(engine.Font().pointSizeF(), 18);
  EXPECT_DOUBLE_EQ(item.fontSize(), 9);
  EXPECT_DOUBLE_EQ(item.zoomedFontSize(), 18);
  // Going the other way, a zoomed size of 12 is stored as 12 / 2 = 6 and reaches the engine as 12.
  item.setZoomedFontSize(12);
  EXPECT_DOUBLE_EQ(item.fontSize(), 6);
  EXPECT_DOUBLE_EQ(engine.Font().pointSizeF(), 12);

  item.setBold(true);
  item.setItalic(true);
  item.setUnderline(true);
  item.setStrikethrough(true);
  EXPECT_TRUE(engine.Font().bold() && engine.Font().italic() && engine.Font().underline() &&
              engine.Font().strikeOut());
}

// A <cr> marker in any letter case becomes CR LF in the stored text and is written back as <CR> in
// the caption. A marker with a space inside is left as typed.
TEST(BarcodeItem, LineBreaksTravelAsCRMarkers) {
  const struct {
    QString entered;
    QString held;     // display text, what storedText also holds
    QString caption;  // what the record keeps
  } cases[] = {
      {"A<cr>B", "A\r\nB", "A<CR>B"},
      {"A<Cr>B<CR>", "A\r\nB\r\n", "A<CR>B<CR>"},
      {"A< CR>B", "A< CR>B", "A< CR>B"},
      {"A\nB\rC", "A\nB\rC", "A\nB\rC"},  // lone line feeds and returns stay
  };
  for (const auto& c : cases) {
    BarcodeItem item;
    item.setValueTexts(c.entered, c.entered);
    EXPECT_EQ(item.storedText(), c.held);
    EXPECT_EQ(item.Caption(), c.caption);
  }
  // The caption is cut to 255 characters while the stored text keeps all 300.
  BarcodeItem item;
  item.setValueTexts(QString(300, u'x'), QString(300, u'x'));
  EXPECT_EQ(item.Caption(), QString(255, u'x'));
  EXPECT_EQ(item.storedText().size(), 300);
}

TEST(BarcodeItem, OverlayTellsWhyTheSymbolCannotBeShown) {
  const QString pdfText =
      "The Data is too much, try to Decrease the Error Correctin Level for this barcode.";
  const QString smallText =
      "The Barcode is too Small for the amount of data to display, try to increase the size of the barcode or "
      "select another barcode type that can support a larger amount of data.";
  const QString showText =
      "Unable to show Barcode, Possible reason is that the text you want to display is too short, try to enter "
      "more data.";
  const QString longText =
      "The value is too long for this barcode type, shorten it or select another barcode type that can hold more "
      "data.";
  using enum Symbology;
  using enum BarcodeOrientation;
  const struct {
    const char* what;
    Symbology type;
    QString value;
    double width, height;
    BarcodeOrientation orientation;
    QString caption;  // empty: valid
    // This colour is compared only when a caption is expected.
    long colour;
    QString message;
  } cases[] = {
      {"PDF417, one character", Pdf417, "A", 4000, 1500, Degrees0, "Rows or Cols too Small", 0x000000FF, pdfText},
      {"PDF417, too much data", Pdf417, QString(3000, u'#'), 4000, 1500, Degrees0,
       "Rows or Cols too Small", 0x000000FF, pdfText},
      {"Data Matrix, one character", DataMatrix, "A", 2000, 2000, Degrees0,
       "Unable to display, enter more data", 0x00FF0000, showText},
      {"QR Code, one character", QrCode, "A", 2000, 2000, Degrees0,
       "Unable to display, enter more data", 0x00FF0000, showText},
      {"EAN-13, letters", Ean13, "12345678901A", 3000, 900, Degrees0, "Unable to display, enter more data", 0x00FF0000,
       showText},
      {"Data Matrix, 100 KB", DataMatrix, QString(100000, u'7'), 2000, 2000, Degrees0,
       "Value too long", 0x000000FF, longText},
      {"QR Code, 100 KB", QrCode, QString(100000, u'x'), 2000, 2000, Degrees0, "Value too long", 0x000000FF, longText},
      {"Code 128, 100 KB", kCode128B, QString(100000, u'x'), 2700, 905, Degrees0,
       "Value too long", 0x000000FF, longText},
      {"Code 128, too short", kCode128B, "123456", 600, 900, Degrees0, "Barcode too Small", 0x000080FF, smallText},
      {"Code 128, fits", kCode128B, "123456", 2700, 905, Degrees0, "", 0, ""},
      {"turned, tall enough", kCode128B, "123456", 600, 2700, Degrees90, "", 0, ""},
      {"turned, too short", kCode128B, "123456", 2700, 600, Degrees270, "Barcode too Small", 0x000080FF, smallText},
      {"upside down, wide enough", kCode128B, "123456", 2700, 600, Degrees180, "", 0, ""},
  };
  // Orientation decides which side the length is measured on. Degrees90 with 2700 twips of height
  // fits, while Degrees270 with 600 is too small. Degrees180 measures along the width, as Degrees0
  // does.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BarcodeItem item;
    Load(item, c.type, c.value, c.width, c.height, c.orientation);
    // A valid case must show nothing and leave both caption and message empty.
    EXPECT_EQ(item.errorShown(), !c.caption.isEmpty());
    EXPECT_EQ(item.errorCaption(), c.caption);
    EXPECT_EQ(item.errorMessage(), c.message);
    if (!c.caption.isEmpty()) {
      EXPECT_EQ(item.errorColour(), c.colour);
    }
  }
}

TEST(BarcodeItem, EveryCheckLeavesExactlyOneOverlayState) {
  BarcodeItem item;
  Load(item, kCode128B, "123456", 600, 900);
  EXPECT_EQ(item.errorCaption(), "Barcode too Small");
  // Each check replaces the state before it. Widening to 2700 clears the too-small overlay and its
  // message, and emptying the value then brings up the enter-more-data overlay.
  item.setRealWidth(2700);
  item.RefreshAndValidateBarcode();
  EXPECT_FALSE(item.errorShown());
  EXPECT_TRUE(item.errorMessage().isEmpty());
  item.setValueTexts("", "");
  item.RefreshAndValidateBarcode();
  EXPECT_EQ(item.errorCaption(), "Unable to display, enter more data");
}

TEST(BarcodeItem, LengthIsComparedWithTheMinimumToTheTwip) {
  BarcodeItem item;
  Load(item, kCode128B, "123456", 2700, 905);
  // The item is compared in twips, 15 to an engine pixel. If MinimumWidthPixels were 100, the
  // minimum would be 1500: a width of 1529.8 leaves an engine of 1499.8 and fails, while 1530
  // leaves exactly 1500 and passes.
  const double minimum = 15.0 * static_cast<double>(item.engine().MinimumWidthPixels());
  // The engine rectangle is the item less 15 twips each side.
  item.setRealWidth(minimum + 30 - 0.2);
  item.RefreshAndValidateBarcode();
  EXPECT_EQ(item.errorCaption(), "Barcode too Small");
  item.setRealWidth(minimum + 30);
  item.RefreshAndValidateBarcode();
  EXPECT_FALSE(item.errorShown());
}

TEST(BarcodeItem, CheckMendsAZoomOfZero) {
  ZoomScope zoom(1);
  BarcodeItem item;
  zoom.add(item);
  Load(item, kCode128B, "123456", 2700, 905);
  // A zoom of 0 set after loading is put back to 1 by the next check, which still succeeds with no
  // overlay.
  zoom.view.setZoomFactor(0);
  EXPECT_TRUE(item.RefreshAndValidateBarcode());
  EXPECT_EQ(zoom.view.zoomFactor(), 1);
  EXPECT_FALSE(item.errorShown());
}

TEST(BarcodeItem, OverlayCaptionSitsRightOfTheHelpIcon) {
  // The help icon is 270 twips square at the zoomed inset. The caption starts one more inset to
  // its right and takes the rest of the width, less an inset, at full height. At zoom 2 and width
  // 1000 that is 2000 - 330 - 30 = 1640 wide, and 200 twips wide leaves 0.
  const struct {
    double zoom;
    double width;
    QRectF help;
    QRectF caption;
  } cases[] = {
      {1, 2000, {15, 15, 270, 270}, {300, 0, 1685, 900}},
      {2, 1000, {30, 30, 270, 270}, {330, 0, 1640, 1800}},
      {1, 200, {15, 15, 270, 270}, {300, 0, 0, 900}},  // narrower than the icon
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    ZoomScope zoom(c.zoom);
    BarcodeItem item;
    zoom.add(item);
    Load(item, Symbology::Ean13, "not a number", c.width, 900);
    ASSERT_TRUE(item.errorShown());
    EXPECT_EQ(item.helpIconRect(), c.help);
    EXPECT_EQ(item.captionRect(), c.caption);
  }
}

TEST(BarcodeItem, ResetSizeFollowsTheSymbolAlongItsLength) {
  const BarcodeOrientation orientations[] = {BarcodeOrientation::Degrees0, BarcodeOrientation::Degrees90,
                                             BarcodeOrientation::Degrees180, BarcodeOrientation::Degrees270};
  for (BarcodeOrientation orientation : orientations) {
    SCOPED_TRACE(static_cast<long>(orientation));
    ZoomScope zoom(2);
    BarcodeItem item;
    zoom.add(item);
    Load(item, kCode128B, "123456", 2700, 905, orientation);
    const long n = item.engine().MinimumWidthPixels();
    ASSERT_GT(n, 2);
    item.resetSize();
    // One module past the minimum plus a 15-twip inset each side: with n = 100, that is 101 x 15 +
    // 30 = 1545 real twips even at zoom 2. It goes on the width for 0 and 180 degrees and on the
    // height for 90 and 270, and GetMinWidth is expected at 15 n + 60.
    const double expected = static_cast<double>(n + 1) * 15 + 30;
    const bool alongWidth =
        orientation == BarcodeOrientation::Degrees0 || orientation == BarcodeOrientation::Degrees180;
    EXPECT_DOUBLE_EQ(item.realWidth(), alongWidth ? expected : 2700);
    EXPECT_DOUBLE_EQ(item.realHeight(), alongWidth ? 905 : expected);
    EXPECT_EQ(item.GetMinWidth(), static_cast<qint32>(15 * n + 60));
  }
  BarcodeItem item;
  Load(item, Symbology::QrCode, "A", 2700, 905);  // no minimum for a one-character QR Code
  item.resetSize();
  EXPECT_DOUBLE_EQ(item.realWidth(), 2700);
}

TEST(BarcodeItem, GeneratePicturePaintsTheEngineRectangleAtThePlaceGiven) {
  BarcodeItem item;
  Load(item, kCode128B, "LABEL", 2700, 905);
  // 1440 twips per inch at 300 dots per inch on the target.
  const double tpp = 4.8;
  const struct {
    qint32 leftMargin, topMargin;
    QPoint topLeft;  // pixels
  } cases[] = {
      {0, 0, {100, 50}}, {-48, -48, {100, 50}}, {480, 0, {0, 50}}, {0, 96, {100, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.leftMargin << "," << c.topMargin);
    QImage target(900, 400, QImage::Format_RGB32);
    target.fill(Qt::white);
    // The item is placed at 480, 240 twips, which is 100, 50 pixels at 4.8, less the margins. A
    // left margin of 480 moves it to x 0 and a top margin of 96 to y 30, while margins of -48 are
    // expected to place it as zero margins do.
    ASSERT_TRUE(item.paintOnto(target, 480, 240, tpp, tpp, c.leftMargin, c.topMargin));
    const QRect ink = test::DarkInkBounds(target);
    // Code 128 has no quiet zone: its bars start at the rectangle's edge.
    EXPECT_EQ(ink.topLeft(), c.topLeft);
    // The ink must stay within the 2670 x 875 twip engine rectangle in target pixels.
    EXPECT_LE(ink.right(), c.topLeft.x() + 2670 / tpp);
    EXPECT_LE(ink.bottom(), c.topLeft.y() + 875 / tpp);
    // As long as the designer shows it at 100 %: here one screen pixel (15
    // twips) a module, in whole pixels of the target.
    const double length = static_cast<double>(item.engine().MinimumWidthPixels()) * 15 / tpp;
    EXPECT_NEAR(ink.width(), length, 0.05 * length);
  }
}

TEST(BarcodeItem, WhatIsPaintedForValuesTheEngineCannotShow) {
  const struct {
    const char* what;
    Symbology type;
    QString value;
    bool painted;
  } cases[] = {
      {"empty value", kCode128B, "", false},
      {"PDF417, one character", Symbology::Pdf417, "A", false},
      {"Data Matrix, one character", Symbology::DataMatrix, "A", false},
      {"EAN-13, letters", Symbology::Ean13, "12345678901A", false},
      {"QR Code, one character", Symbology::QrCode, "A", true},  // painted under its overlay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BarcodeItem item;
    Load(item, c.type, c.value, 2000, 2000);
    QImage target(200, 200, QImage::Format_RGB32);
    target.fill(Qt::black);
    // paintOnto succeeds even when no symbol is drawn. The black fill shows at (129, 129) unless
    // the engine's white background was painted.
    EXPECT_TRUE(item.paintOnto(target, 0, 0, 15, 15, 0, 0));
    // Painted means the engine's white background round dark modules.
    EXPECT_EQ(target.pixel(129, 129) == qRgb(255, 255, 255), c.painted);
    // The item's own picture, less its one-pixel edge, must hold dark ink exactly in the cases
    // where the symbol is painted.
    const QImage own = item.picture().copy(1, 1, 132, 132);
    EXPECT_EQ(!test::DarkInkBounds(own).isNull(), c.painted);
  }
}

TEST(BarcodeItem, GeneratePictureReportsAFailureAndReturnsFalse) {
  ReportCatcher reports;
  BarcodeItem item;
  Load(item, kCode128B, "LABEL", 2700, 905);
  QImage target(10, 10, QImage::Format_RGB32);
  // A horizontal twips-per-pixel of 0 fails and files exactly one report, tagged #11.
  EXPECT_FALSE(item.paintOnto(target, 0, 0, 0, 15, 0, 0));
  EXPECT_EQ(reports.reports, QStringList{"BarcodeItem.paintOnto #11"});

  // A target that is already being painted on cannot be opened a second time.
  QPainter busy(&target);
  // This fails as well and adds a second report.
  EXPECT_FALSE(item.paintOnto(target, 0, 0, 15, 15, 0, 0));
  EXPECT_EQ(reports.reports.size(), 2);
}

TEST(BarcodeItem, CopyToClipboardPutsTheSymbolAndItsValue) {
  BarcodeItem item;
  Load(item, kCode128B, "LABEL 7", 2700, 905);
  // The clipboard gets the value as text and the symbol as an image at 15 twips a pixel.
  item.copyToClipboard();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), "LABEL 7");
  ASSERT_TRUE(data->hasImage());
  const QImage image = qvariant_cast<QImage>(data->imageData());
  EXPECT_EQ(image.size(), QSize(178, 58));  // the engine rectangle, 2670 x 875 twips
  // The image starts at column 0 with no inset, so the bars touch its left edge.
  EXPECT_EQ(test::DarkInkBounds(image).left(), 0);
}

TEST(BarcodeItem, ReplicateBarcodeCopiesSettingsAndGeometryThenChecksTheCopy) {
  ZoomScope zoom(2);
  const FieldValueLookup fieldValues = [](const QString& value) {
    return value == "{Code}" ? QStringLiteral("12345678") : value;
  };
  BarcodeItem source;
  zoom.add(source);
  Load(source, kCode128B, "", 2700, 905);
  source.setSourceType(1);
  source.setValueTexts("{Code}", "12345678");
  source.setAlignment(BarcodeAlignment::Centre);
  source.setErrorCorrection(5);
  source.setZoomedFontSize(24);
  source.setBold(true);
  source.setForeColor(0x000000FF);
  source.setAllowFullScaling(true);
  source.setRealLeft(300);
  source.setRealTop(450);
  source.setLocked(true);
  source.setID(17);
  source.setOrder(3);

  BarcodeItem copy;
  zoom.add(copy);
  copy.ClearSizeVariables();
  // The copy is expected to take settings, caption, stored value and real geometry, keep its own
  // lock, ID and order at their defaults, and be validated.
  source.copyBarcodeInto(copy, fieldValues);

  EXPECT_EQ(copy.barcodeType(), codeOf(kCode128B));
  EXPECT_EQ(copy.sourceType(), 1);
  EXPECT_EQ(copy.Caption(), "{Code}");
  EXPECT_EQ(copy.storedText(), "12345678");
  // Centre arrives as 1.
  EXPECT_EQ(copy.alignment(), 1);
  EXPECT_EQ(copy.errorCorrection(), 5);
  // The source's zoomed font size of 24 at zoom 2 is a real 12.
  EXPECT_DOUBLE_EQ(copy.fontSize(), 12);
  EXPECT_TRUE(copy.bold());
  EXPECT_EQ(copy.foreColor(), 0x000000FF);
  EXPECT_TRUE(copy.allowsFullScaling());
  EXPECT_DOUBLE_EQ(copy.realWidth(), 2700);
  EXPECT_DOUBLE_EQ(copy.realHeight(), 905);
  EXPECT_DOUBLE_EQ(copy.realLeft(), 300);
  EXPECT_DOUBLE_EQ(copy.realTop(), 450);
  // 2700 x 905 real at zoom 2 is 5400 x 1810 zoomed, less 30 twips each side.
  EXPECT_EQ(copy.engineRect(), QRectF(30, 30, 5340, 1750));
  EXPECT_FALSE(copy.Locked());
  EXPECT_EQ(copy.ID(), 0);
  EXPECT_EQ(copy.Order(), 0);
  // Checked and shown: the engine holds the design-time value.
  EXPECT_EQ(copy.engine().Text(), "12345678");
  EXPECT_FALSE(copy.errorShown());
  EXPECT_FALSE(copy.isHidden());

  // Only the first 255 characters of a long value travel.
  source.setSourceType(0);
  source.setValueTexts(QString(300, u'7'), QString(300, u'7'));
  // This copy is made without a lookup, and the copy's stored text is cut to 255 characters.
  source.copyBarcodeInto(copy);
  EXPECT_EQ(copy.storedText(), QString(255, u'7'));
}

TEST(BarcodeItem, PressOnTheOverlayCaptionReachesTheOwnerInItemTwips) {
  BarcodeItem item;
  Load(item, Symbology::Ean13, "not a number", 2000, 900);
  ASSERT_TRUE(item.errorShown());
  auto* caption = item.findChild<QLabel*>();
  ASSERT_NE(caption, nullptr);
  QPointF seen;
  int button = 0;
  QObject::connect(&item, &ItemWidget::mousePressed, [&](int b, int, float x, float y) {
    button = b;
    seen = QPointF(x, y);
  });
  // Two pixels right and four down inside the caption, which starts 300
  // twips from the item's left edge.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 4), caption->mapToGlobal(QPointF(2, 4)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(caption, &press);
  EXPECT_EQ(button, 2);
  // The label's press is passed on as mousePressed in item twips, with the right button as 2.
  // Across it is 300 + 2 x 15 = 330, and down it is 4 x 15 = 60.
  EXPECT_EQ(seen, QPointF(330, 60));
}

TEST(BarcodeItem, BorderVisibleShowsTheGreyOutline) {
  BarcodeItem item;
  Load(item, kCode128B, "123456", 2700, 600);
  auto grab = [&] {
    QImage image(item.size(), QImage::Format_RGB32);
    item.render(&image);
    return image;
  };
  // A loaded item shows its border, grey at the left edge, which turns white once
  // setBorderShown(false) hides it.
  EXPECT_EQ(grab().pixel(0, 20), qRgb(0xC0, 0xC0, 0xC0));
  item.setBorderShown(false);
  EXPECT_EQ(grab().pixel(0, 20), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace lorvane
