#include "platform/barcode/BarcodeEngine.h"

#include <gtest/gtest.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <set>

#include "platform/barcode/SymbologyTable.h"
#include "support/ImageInk.h"

namespace lorvane {
namespace {

constexpr int kModulePixels = 3;
constexpr int kMargin = 20;

// Paints the engine's symbol at a few pixels per module into a white image
// with a margin, the way a label image is made.
QImage Render(BarcodeEngine& engine, int height = 180) {
  const long modules = engine.MinimumWidthPixels();
  const int width = static_cast<int>(std::max(modules, 20L)) * kModulePixels;
  QImage image(width + 2 * kMargin, height + 2 * kMargin, QImage::Format_RGB32);
  image.fill(Qt::white);
  engine.paintSymbol(image, kMargin, kMargin, width, height);
  return image;
}

std::optional<ZXing::Result> Decode(const QImage& image, bool code39Extended = false) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                        static_cast<int>(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setTryCode39ExtendedMode(code39Extended);
  ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  return result;
}

struct SampleCase {
  long code;
  const char* value;
  ZXing::BarcodeFormat format;  // None: no decoder for it here
  const char* decoded;
};

using F = ZXing::BarcodeFormat;

// One valid value for every symbology a barcode item offers, and what a
// scanner reads from the painted symbol.
const SampleCase kSamples[] = {
    {0, "123456789012", F::EAN13, "1234567890128"},
    {1, "1234567", F::EAN8, "12345670"},
    {2, "12345", F::None, nullptr},
    {3, "12", F::None, nullptr},
    {4, "12345678901", F::UPCA, "123456789012"},
    {5, "123456", F::UPCE, "01234565"},
    {6, "CODE-39 $/+%", F::Code39, "CODE-39 $/+%"},
    {7, "Code39 ext", F::Code39, "Code39 ext"},
    {8, "Lorvane 128", F::Code128, "Lorvane 128"},
    {9, "LABEL-128A", F::Code128, "LABEL-128A"},
    {10, "abc123", F::Code128, "abc123"},
    {11, "12345678", F::Code128, "12345678"},
    {12, "[01]12345678901231[10]ABC", F::Code128, "01123456789012311" "0ABC"},
    {13, "0317-8471", F::EAN13, "9770317847001"},
    {14, "978030640615", F::EAN13, "9780306406157"},
    {15, "123456", F::Codabar, "123456"},
    {17, "12345670", F::ITF, "12345670"},
    {18, "12345", F::None, nullptr},
    {19, "12345", F::None, nullptr},
    {20, "12345678901", F::ITF, "123456789016"},
    {21, "CODE 93", F::Code93, "CODE 93"},
    {23, "12345", F::None, nullptr},
    {24, "Lorvane PDF417\r\nsecond line", F::PDF417, "Lorvane PDF417\r\nsecond line"},
    {26, "12345678901", F::None, nullptr},
    {27, "SN34RD1A", F::None, nullptr},
    {28, "1234567890123", F::ITF, "12345678901231"},
    {29, "1234567890123", F::Code128, "0112345678901231"},
    {30, "Lorvane Data Matrix", F::DataMatrix, "Lorvane Data Matrix"},
    {33, "Lorvane QR \xC3\xA9", F::QRCode, "Lorvane QR \xC3\xA9"},
};

TEST(BarcodeEngine, EverySymbologyPaintsWhatAScannerReadsBack) {
  std::set<long> sampled;
  for (const SampleCase& c : kSamples) sampled.insert(c.code);
  const std::vector<long> supported = SupportedSymbologies();
  EXPECT_EQ(sampled, std::set<long>(supported.begin(), supported.end()));

  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value);
    BarcodeEngine engine;
    engine.setSettings({.symbology = symbologyOfCode(c.code), .showText = true, .errorCorrection = 2});
    engine.setText(QString::fromUtf8(c.value));
    ASSERT_GT(engine.MinimumWidthPixels(), 0) << engine.lastErrorText().toStdString();
    // Square symbols get a square place, as a label gives them.
    const bool square = c.code == 30 || c.code == 33;
    const QImage image = square ? Render(engine, static_cast<int>(engine.MinimumWidthPixels()) * kModulePixels)
                                : Render(engine);
    ASSERT_FALSE(test::DarkInkBounds(image).isNull());
    if (c.format == F::None) continue;
    const auto result = Decode(image, c.code == 7);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->format(), c.format);
    EXPECT_EQ(result->text(), c.decoded);
  }
}

// An engine keeps one zint symbol for all its values; each value still
// paints as on a new engine, whatever came before it: another symbology,
// a longer or shorter value, a value its symbology refused.
TEST(BarcodeEngine, AnEngineUsedBeforePaintsEachValueAsANewEngineDoes) {
  struct Painted {
    long modules;
    QImage image;
  };
  auto paint = [](BarcodeEngine& engine, long code, const QString& value) {
    engine.setSettings({.symbology = symbologyOfCode(code), .showText = true, .errorCorrection = 2});
    engine.setText(value);
    return Painted{engine.MinimumWidthPixels(), Render(engine, 120)};
  };
  const QString refused(8000, QLatin1Char('x'));  // too long for every symbology
  for (const SampleCase& c : kSamples) {
    const QString value = QString::fromUtf8(c.value);
    BarcodeEngine fresh;
    const Painted expected = paint(fresh, c.code, value);
    for (const SampleCase& before : kSamples) {
      BarcodeEngine used;
      paint(used, before.code, QString::fromUtf8(before.value));
      const QString after[] = {QStringLiteral("another symbology's value"), value + value + value, refused};
      for (const QString& earlier : after) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " after code " << before.code << ", then "
                                        << earlier.left(30).toStdString());
        if (earlier != after[0]) paint(used, c.code, earlier);
        const Painted painted = paint(used, c.code, value);
        EXPECT_EQ(painted.modules, expected.modules);
        EXPECT_TRUE(painted.image == expected.image);
      }
    }
  }
}

TEST(BarcodeEngine, ValuesASymbologyCannotTakeMeasureZeroAndPaintOnlyBackground) {
  const struct {
    long code;
    std::string value;
  } cases[] = {
      {0, "12345678901A"},   // EAN-13 letters
      {0, "12345"},          // EAN-13 too short
      {0, "1234567890123"},  // EAN-13 with a wrong check digit
      {12, "123456"},        // GS1-128 without application identifier
      {13, "03178472"},      // ISSN with a wrong check digit
      {28, "12345678901234"},  // ITF-14 with a wrong check digit
      {17, "12A4"},
      {6, ""},
      {16, "123456"},  // a code no symbology has
      {33, std::string(8000, 'x')},  // more than a QR Code holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value.substr(0, 20));
    BarcodeEngine engine;
    engine.setSettings({.symbology = symbologyOfCode(c.code)});
    engine.setText(QString::fromStdString(c.value));
    EXPECT_EQ(engine.MinimumWidthPixels(), 0);
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    engine.paintSymbol(image, 0, 0, 200, 100);
    EXPECT_TRUE(test::DarkInkBounds(image).isNull());
  }
}

}  // namespace
}  // namespace lorvane

namespace lorvane {
namespace {

// A Code 128 symbol without quiet zones: its ink spans its full length.
BarcodeEngine& Code128(BarcodeEngine& engine, SymbolSettings settings = {}, const char* value = "LABEL 42") {
  settings.symbology = Symbology::Code128;
  engine.setSettings(settings);
  engine.setText(QString::fromLatin1(value));
  return engine;
}

TEST(BarcodeEngine, PaintsAlongTheRectangleAtEveryRotation) {
  const long rotations[] = {0, 900, 1800, 2700};
  for (long rotation : rotations) {
    SCOPED_TRACE(rotation);
    BarcodeEngine engine;
    Code128(engine, {.rotation = rotation});
    const int length = static_cast<int>(engine.MinimumWidthPixels()) * kModulePixels;
    const bool upright = rotation == 900 || rotation == 2700;
    const QRect place = upright ? QRect(kMargin, kMargin, 60, length) : QRect(kMargin, kMargin, length, 60);
    QImage image(place.width() + 2 * kMargin, place.height() + 2 * kMargin, QImage::Format_RGB32);
    image.fill(Qt::white);
    engine.paintSymbol(image, place.x(), place.y(), place.width(), place.height());
    EXPECT_EQ(test::DarkInkBounds(image), place);
    const auto result = Decode(image);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text(), "LABEL 42");
  }
}

TEST(BarcodeEngine, CounterClockwiseQuarterTurnPutsTheStartAtTheBottom) {
  // Code 128 is not symmetric: the turned symbol must equal the flat one
  // turned a quarter to the left.
  BarcodeEngine engine;
  Code128(engine);
  const int length = static_cast<int>(engine.MinimumWidthPixels()) * kModulePixels;
  QImage flat(length, 40, QImage::Format_RGB32);
  engine.paintSymbol(flat, 0, 0, length, 40);
  Code128(engine, {.rotation = 900});
  QImage turned(40, length, QImage::Format_RGB32);
  engine.paintSymbol(turned, 0, 0, 40, length);
  EXPECT_EQ(turned, flat.transformed(QTransform().rotate(-90)));
}

TEST(BarcodeEngine, AlignmentAndFullScalingPlaceTheSymbolInALongerRectangle) {
  const struct {
    long alignment;
    long fullScaling;
    int inkLeft;        // from the rectangle's left edge
    int inkWidthExtra;  // beyond whole pixels per module
  } cases[] = {
      {0, 0, 0, 0}, {1, 0, 15, 0}, {2, 0, 30, 0}, {0, 1, 0, 30}, {2, 1, 0, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " full " << c.fullScaling);
    BarcodeEngine engine;
    Code128(engine, {.fullScaling = c.fullScaling == 1, .alignment = c.alignment});
    const int length = static_cast<int>(engine.MinimumWidthPixels()) * kModulePixels;
    QImage image(length + 30 + 2 * kMargin, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    engine.paintSymbol(image, kMargin, kMargin, length + 30, 60);
    const QRect ink = test::DarkInkBounds(image);
    EXPECT_EQ(ink.left(), kMargin + c.inkLeft);
    EXPECT_NEAR(ink.width(), length + c.inkWidthExtra, 1);
  }
}

TEST(BarcodeEngine, MatrixSymbolsStaySquareUnlessStretched) {
  BarcodeEngine engine;
  engine.setSettings({.symbology = Symbology::QrCode});
  engine.setText(QStringLiteral("square"));
  const int modules = static_cast<int>(engine.MinimumWidthPixels());
  QImage image(modules * 4 + 2 * kMargin, modules * 10 + 2 * kMargin, QImage::Format_RGB32);
  image.fill(Qt::white);
  engine.paintSymbol(image, kMargin, kMargin, modules * 4, modules * 10);
  EXPECT_EQ(test::DarkInkBounds(image), QRect(kMargin, kMargin, modules * 4, modules * 4));

  engine.setSettings({.symbology = Symbology::QrCode, .fullScaling = true});
  image.fill(Qt::white);
  engine.paintSymbol(image, kMargin, kMargin, modules * 4, modules * 10);
  EXPECT_EQ(test::DarkInkBounds(image), QRect(kMargin, kMargin, modules * 4, modules * 10));
}

TEST(BarcodeEngine, PaintsInItsOwnColours) {
  BarcodeEngine engine;
  Code128(engine, {.foreColor = 0x000000FF, .backColor = 0x00FF0000});  // red on blue
  const int length = static_cast<int>(engine.MinimumWidthPixels()) * kModulePixels;
  QImage image(length + 10, 50, QImage::Format_RGB32);
  image.fill(Qt::white);
  engine.paintSymbol(image, 5, 5, length, 40);
  std::set<QRgb> inside;
  for (int x = 5; x < 5 + length; ++x) inside.insert(image.pixel(x, 20));
  EXPECT_EQ(inside, (std::set<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)}));
  EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));  // nothing outside the rectangle
}

// Rows from the top whose pixels equal the first row of the rectangle: the
// height of the plain bars above any readable text.
int BarRows(const QImage& image, const QRect& place) {
  int rows = 0;
  for (int y = place.top(); y <= place.bottom(); ++y, ++rows) {
    for (int x = place.left(); x <= place.right(); ++x) {
      if (image.pixel(x, y) != image.pixel(x, place.top())) return rows;
    }
  }
  return rows;
}

TEST(BarcodeEngine, ReadableTextTakesTheHeightOfTheItemsFont) {
  auto barRows = [](bool show, double points) {
    BarcodeEngine engine;
    Code128(engine, {.showText = show, .fontPoints = points});
    const QRect p(0, 0, static_cast<int>(engine.MinimumWidthPixels()) * kModulePixels, 120);
    QImage image(p.size(), QImage::Format_RGB32);
    engine.paintSymbol(image, p.x(), p.y(), p.width(), p.height());
    return BarRows(image, p);
  };
  EXPECT_EQ(barRows(false, 9), 120);
  const int small = barRows(true, 8);
  const int large = barRows(true, 16);
  EXPECT_LT(small, 120);
  EXPECT_LT(large, small - 8);
}

TEST(BarcodeEngine, PrinterResolutionSymbolReadsBack) {
  // 600 dots per inch, 8 dots per module: a printer page, not a screen.
  BarcodeEngine engine;
  engine.setSettings({.symbology = Symbology::Ean13, .showText = true});
  engine.setText(QStringLiteral("400638133393"));
  const int length = static_cast<int>(engine.MinimumWidthPixels()) * 8;
  QImage page(length + 100, 700, QImage::Format_RGB32);
  page.setDotsPerMeterX(23622);
  page.setDotsPerMeterY(23622);
  page.fill(Qt::white);
  engine.paintSymbol(page, 50, 50, length, 600);
  const auto result = Decode(page);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->text(), "4006381333931");
}

// The painter goes back to the caller as it came, turned symbol or not,
// readable text or not, whatever could be encoded: the designer draws its
// handles after the symbol with its own pen, brush, font and zoom.
TEST(BarcodeEngine, ThePainterKeepsItsPenBrushFontAndTransform) {
  const struct Case {
    long rotation;
    bool showText;
    const char* value;  // "x" cannot be an EAN-13
  } cases[] = {{0, true, "400638133393"}, {900, true, "400638133393"}, {0, false, "400638133393"}, {0, true, "x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << " " << c.showText << " " << c.value);
    BarcodeEngine engine;
    engine.setSettings({.symbology = Symbology::Ean13, .showText = c.showText, .rotation = c.rotation});
    engine.setText(QString::fromLatin1(c.value));
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPen pen(Qt::blue, 3, Qt::DashLine);
    const QBrush brush(Qt::green, Qt::Dense4Pattern);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(17);
    const QTransform zoom = QTransform::fromScale(1.5, 1.5).translate(7, 3);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setFont(font);
    painter.setTransform(zoom);
    engine.paintSymbol(painter, 10, 10, 200, 150);
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), brush);
    EXPECT_EQ(painter.font(), font);
    EXPECT_EQ(painter.transform(), zoom);
  }
}

TEST(BarcodeEngine, VersionTextAnswersOnlyForTheBuiltZintOrNewer) {
  EXPECT_EQ(EngineVersionText(21101, 21101), "6.0.0.0 FULL");
  EXPECT_EQ(EngineVersionText(21200, 21101), "6.0.0.0 FULL");
  EXPECT_EQ(EngineVersionText(21000, 21101), "zint 2.10.0");
  EXPECT_EQ(CheckBarcodeEngine(), BarcodeEngineCheck::Ready);
}

}  // namespace
}  // namespace lorvane
