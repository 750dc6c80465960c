/*
 * Tests TextItem's number formatting, drawing, screen hit testing, font refusal prompts,
 * measuring, clipboard copy and replication. Most tests use TextFixture, which draws the item
 * through paintOnto into a white 300 by 100 image at 15 twips per pixel and reads back the bounds
 * of the ink with InkBounds. ZoomScope gives zoom 2 where zoomed and real sizes must differ.
 */
#include "items/TextItem.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include "platform/Colours.h"
#include "support/Fonts.h"
#include "support/ImageInk.h"
#include "ReportCatcher.h"
#include "drawing/ItemFonts.h"
#include "items/ItemHooks.h"
#include "platform/Settings.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

using test::InkBounds;
using test::ReportCatcher;
using test::WhiteImage;
using test::ZoomScope;

TEST(TextItem, formatDisplayText) {
  // Each row is value, decimal places, part shown and result. Part 0 (and 4 in the case shown) is
  // the whole rounded number, 1 the fraction with its point, 2 the fraction digits only, and 3 the
  // whole part after rounding, so 2.6 at 0 places gives "3". Halves round away from zero, and a
  // places value of "2.6" gives three places. Non-numbers, "1,5", and places that are empty,
  // negative or not numeric return the text unchanged.
  struct Case {
    const char* text;
    const char* decimals;
    qint16 part;
    const char* expected;
  } cases[] = {
      {"3.14159", "2", 0, "3.14"},  {"3.14159", "2", 1, ".14"},    {"3.14159", "2", 2, "14"},
      {"3.14159", "2", 3, "3"},     {"123.5", "3", 0, "123.500"},  {"123.5", "3", 3, "123"},
      {"12", "2", 2, "00"},         {"-7.26", "1", 0, "-7.3"},     {"-7.26", "1", 3, "-7"},
      {"2.6", "0", 3, "3"},         {"2.5", "0", 0, "3"},          {"-2.5", "0", 0, "-3"},
      {"ABC", "2", 0, "ABC"},       {"12.5", "", 1, "12.5"},       {"12.5", "-1", 2, "12.5"},
      {"12.5", "two", 3, "12.5"},   {"2.675", "2", 0, "2.68"},     {"9.996", "2", 0, "10.00"},
      {" 42 ", "1", 0, "42.0"},     {"1e3", "1", 0, "1000.0"},     {"0.5", "2", 4, "0.50"},
      {"12", "2.6", 0, "12.000"},   {"1,5", "1", 0, "1,5"},        {"", "2", 0, ""},
  };
  TextItem item;
  for (const Case& c : cases) {
    item.setDecimalPlaces(c.decimals);
    item.setWhichPartToShow(c.part);
    EXPECT_EQ(item.formatDisplayText(c.text), QString(c.expected)) << c.text << " / " << c.decimals << " / " << c.part;
  }
}

// A text item laid out for drawing: a rectangle at zoom 1 and a font.
struct TextFixture : ::testing::Test {
  void SetUp() override {
    // 3000 by 600 twips at 15 twips per pixel is 200 by 40 pixels, inside the 300 by 100 image
    // that draw paints into.
    item.moveAndResize(0, 0, 3000, 600);
    item.setFontType("Arial");
    item.setFontSize(12);
    item.setBackColor(-1);
  }
  // Draws the item into a white 300 x 100 image at (xTwips, yTwips).
  QImage draw(qint32 x = 0, qint32 y = 0, qint32 marginX = 0, qint32 marginY = 0, bool* ok = nullptr) {
    QImage image = WhiteImage(300, 100);
    QPainter painter(&image);
    // The item's pixel position is (twips - margin) / 15, so draw(1500, 300, 300, 150) puts it at
    // (80, 10); whether it could be drawn is passed out through ok.
    const bool result = item.paintOnto(painter, x, y, 15, 15, marginX, marginY);
    if (ok) *ok = result;
    return image;
  }
  TextItem item;
};

TEST_F(TextFixture, ArialIsDrawnThroughItsSubstitute) {
  ASSERT_TRUE(test::fontInstalled("Arial"));
  EXPECT_TRUE(ResolveFontFamily("Arial").has_value());
  EXPECT_TRUE(ResolveFontFamily("arial").has_value());
  EXPECT_FALSE(ResolveFontFamily("No Such Family Qx").has_value());
  EXPECT_FALSE(ResolveFontFamily("").has_value());
}

TEST_F(TextFixture, AlignmentCodesPlaceTheText) {
  // The text alignment codes run left, right, centre; others draw left.
  item.setValueTexts("WWW", "WWW");
  struct Case {
    qint32 alignment;
    const char* where;
  } cases[] = {{0, "left"}, {1, "right"}, {2, "centre"}, {3, "left"}, {-1, "left"}};
  for (const Case& c : cases) {
    // Codes 3 and -1 are cast into the enum unchecked, to show that values outside 0 to 2 fall
    // back to left.
    item.setAlignment(static_cast<TextAlignment>(c.alignment));
    bool ok = false;
    const QRect ink = InkBounds(draw(0, 0, 0, 0, &ok), Qt::white);
    ASSERT_TRUE(ok);
    ASSERT_FALSE(ink.isEmpty());
    // The text area is 3000 - 30 twips wide: 198 pixels.
    const QString where = c.where;
    SCOPED_TRACE(c.alignment);
    if (where == "left") {
      EXPECT_LE(ink.left(), 3);
    } else if (where == "right") {
      EXPECT_GE(ink.right(), 193);
      EXPECT_LE(ink.right(), 198);
    } else {
      // Centre: the ink's midpoint lies within 3 pixels of 99, half the text area.
      EXPECT_LE(std::abs((ink.left() + ink.right()) / 2 - 99), 3);
    }
  }
}

TEST_F(TextFixture, OnlyWordWrapOneBreaksLines) {
  item.setValueTexts("", "alpha beta gamma delta epsilon zeta eta theta");
  item.moveAndResize(0, 0, 1500, 1500);
  // The one-line height with wrapping off is the baseline every other wrap code is compared with.
  const int oneLine = [&] {
    item.setWordWrap(0);
    return InkBounds(draw(), Qt::white).height();
  }();
  for (qint16 wrap : {qint16(-1), qint16(2)}) {
    item.setWordWrap(wrap);
    EXPECT_EQ(InkBounds(draw(), Qt::white).height(), oneLine) << wrap;
  }
  item.setWordWrap(1);
  const QRect wrapped = InkBounds(draw(), Qt::white);
  EXPECT_GT(wrapped.height(), 2 * oneLine);
  EXPECT_LE(wrapped.right(), 98);  // within (1500 - 30) / 15 pixels
}

TEST_F(TextFixture, LineBreaksInTheValueStartNewLines) {
  item.setValueTexts("", "A");
  const int one = InkBounds(draw(), Qt::white).height();
  item.setValueTexts("", "A\r\nA");
  // Two lines plus the gap between them exceed twice the height of a single "A", so "\r\n" must
  // start a new line rather than be drawn as characters.
  EXPECT_GT(InkBounds(draw(), Qt::white).height(), one * 2);
}

TEST_F(TextFixture, GeneratePicturePutsBoxAndTextWhereTheyBelong) {
  item.setValueTexts("", "Hg");
  // Colours are 0x00BBGGRR values: 0x000000FF is red and 0x00FF0000 blue, as the pixel checks
  // below confirm.
  item.setBackColor(0x000000FF);  // red box
  item.setForeColor(0x00FF0000);  // blue text
  item.moveAndResize(0, 0, 1500, 600);
  // At (1500, 300) twips less margins of (300, 150): pixel (80, 10).
  const QImage image = draw(1500, 300, 300, 150);
  const QRect box = InkBounds(image, Qt::white);
  // 1500 by 600 twips at 15 twips per pixel gives the 100 by 40 box at (80, 10).
  EXPECT_EQ(box, QRect(80, 10, 100, 40));
  // Row 48 lies in the box's bottom band, below the glyph area, so it must show the back colour.
  EXPECT_EQ(image.pixelColor(81, 48), QColor(Qt::red));
  // Glyphs lie inside the text area, 30 twips short of the box each way.
  QImage textOnly = image.copy(box);
  const QRect glyphs = InkBounds(textOnly, Qt::red);
  ASSERT_FALSE(glyphs.isEmpty());
  // 38 is the 40-pixel box less 30 twips, which is 2 pixels, at the bottom.
  EXPECT_LE(glyphs.bottom(), 38);
  // Glyph edges are antialiased, so the test only asks for at least one pure blue pixel among the
  // glyphs.
  bool blue = false;
  for (int y = glyphs.top(); y <= glyphs.bottom(); ++y)
    for (int x = glyphs.left(); x <= glyphs.right(); ++x) blue |= textOnly.pixelColor(x, y) == QColor(Qt::blue);
  EXPECT_TRUE(blue);
}

TEST_F(TextFixture, SeeThroughDrawsNoBox) {
  item.setValueTexts("", "");
  EXPECT_TRUE(InkBounds(draw(), Qt::white).isEmpty());
  item.setBackColor(0x0000FF00);
  EXPECT_FALSE(InkBounds(draw(), Qt::white).isEmpty());
}

TEST_F(TextFixture, GeneratePictureScalesWithTheDevice) {
  // The same item on a 300-dpi device: 4.8 twips per pixel.
  item.setValueTexts("", "X");
  item.setBackColor(0x00000000);
  QImage image(1000, 400, QImage::Format_RGB32);
  // 11811 dots per metre is 300 dots per inch, and 1440 / 300 gives the 4.8 twips per pixel passed
  // below.
  image.setDotsPerMeterX(11811);
  image.setDotsPerMeterY(11811);
  image.fill(Qt::white);
  QPainter painter(&image);
  ASSERT_TRUE(item.paintOnto(painter, 480, 480, 4.8, 4.8, 0, 0));
  painter.end();
  // 480 / 4.8 = 100, and 3000 by 600 / 4.8 = 625 by 125, so the black box sits at (100, 100) with
  // that size.
  EXPECT_EQ(InkBounds(image, Qt::white), QRect(100, 100, 625, 125));
}

TEST_F(TextFixture, ScreenImageIsSeeThroughOnlyAtTheKeyColour) {
  QWidget container;
  container.resize(400, 200);
  item.setParent(&container);
  // Declared after container, so it runs first at scope end and takes the item out of the
  // container; otherwise the container would delete the fixture's own member as its child.
  struct Unparent {
    TextItem& item;
    ~Unparent() { item.setParent(nullptr); }
  } unparent{item};
  container.show();
  item.show();
  item.setBorderShown(false);
  item.setValueTexts("", "I");
  item.setForeColor(0);
  const QColor key = ColourFromBgr(TextItem::kKeyColour);
  EXPECT_EQ(key, QColor(175, 163, 163));
  const QImage shown = item.screenImage();
  const QRect glyph = InkBounds(shown, key);
  ASSERT_FALSE(glyph.isEmpty());
  // A glyph pixel belongs to the item, a key-colour pixel lets clicks through.
  QPoint onGlyph;
  // Looks for a black glyph pixel (fore colour 0); the outer loop stops once one is found.
  for (int y = glyph.top(); y <= glyph.bottom() && onGlyph.isNull(); ++y)
    for (int x = glyph.left(); x <= glyph.right(); ++x)
      if (shown.pixelColor(x, y) == Qt::black) {
        onGlyph = {x, y};
        break;
      }
  ASSERT_FALSE(onGlyph.isNull());
  EXPECT_EQ(container.childAt(onGlyph), &item);
  // (150, 30) is inside the item's 200 by 40 pixels but shows the key colour, so the container
  // finds no child there.
  EXPECT_EQ(container.childAt(150, 30), nullptr);

  // An opaque back colour covers the whole rectangle ...
  item.setBackColor(0x00FFFFFF);
  EXPECT_EQ(container.childAt(150, 30), &item);
  // ... unless it is the key colour itself; the same text colour hides the glyphs.
  item.setBackColor(TextItem::kKeyColour);
  EXPECT_EQ(container.childAt(150, 30), nullptr);
  item.setForeColor(TextItem::kKeyColour);
  EXPECT_EQ(container.childAt(onGlyph), nullptr);
  // Output draws the key colour like any other.
  EXPECT_EQ(draw().pixelColor(150, 30), key);
  // The border belongs to the item when shown.
  item.setBorderShown(true);
  EXPECT_EQ(container.childAt(0, 20), &item);
}

TEST_F(TextFixture, AnEmptyNameAndSizeZeroKeepThePreviousFont) {
  item.setValueTexts("", "H");
  item.setZoomedFontSize(30);
  const int tall = InkBounds(item.screenImage(), ColourFromBgr(TextItem::kKeyColour)).height();
  item.setFontType("");
  item.setZoomedFontSize(0);
  // An empty font name and size 0 are ignored, so the glyph height drawn at size 30 stays the
  // same.
  EXPECT_EQ(InkBounds(item.screenImage(), ColourFromBgr(TextItem::kKeyColour)).height(), tall);
  item.setZoomedFontSize(10);
  EXPECT_LT(InkBounds(item.screenImage(), ColourFromBgr(TextItem::kKeyColour)).height(), tall / 2);
}

TEST_F(TextFixture, FontSizeFollowsTheZoom) {
  ZoomScope zoom(2);
  zoom.add(item);
  item.setFontSize(9);
  // At zoom 2 the zoomed size is twice the font size, and setting the zoomed size to 12 stores 12
  // / 2 = 6.
  EXPECT_DOUBLE_EQ(item.zoomedFontSize(), 18);
  EXPECT_DOUBLE_EQ(item.fontSize(), 9);
  item.setZoomedFontSize(12);
  EXPECT_DOUBLE_EQ(item.fontSize(), 6);
}

TEST_F(TextFixture, RefusedFontIsToldOncePerShortWhile) {
  test::PromptRecorder prompts;
  ReportCatcher reports;
  removeSetting("Err", "FontType");
  item.setValueTexts("", "Text");
  const QImage before = item.screenImage();
  item.setFontType("No Such Family Qx");
  EXPECT_EQ(prompts.texts(), QStringList{"Unsuported font type"});
  EXPECT_EQ(item.screenImage(), before);  // the previous drawing stays
  bool ok = true;
  draw(0, 0, 0, 0, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(prompts.messages.size(), 1u);  // not again within the minute
  // The time of the last prompt is stored under Err/FontType as ISO text, and must be within 5
  // seconds of now.
  const QDateTime saved = QDateTime::fromString(readSetting("Err", "FontType"), Qt::ISODate);
  EXPECT_LE(std::abs(saved.secsTo(QDateTime::currentDateTime())), 5);

  // Sizes out of range are refused the same way; two minutes on it is told again.
  writeSetting("Err", "FontType", QDateTime::currentDateTime().addSecs(-121).toString(Qt::ISODate));
  // A valid font comes first, so the next prompt comes from the size -3 alone, once the stored
  // time is 121 seconds old.
  item.setFontType("Arial");
  item.setZoomedFontSize(-3);
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_TRUE(reports.reports.isEmpty());
}

TEST_F(TextFixture, MeasuresEachLineFormattedAndResetsToIt) {
  ZoomScope zoom(2);
  zoom.add(item);
  item.setFontSize(10);
  item.setValueTexts("", "");
  // With an empty value resetSize gives 60 by 60 at zoom 2; the checks below show measured text is
  // added to that base.
  item.resetSize();
  EXPECT_DOUBLE_EQ(item.realWidth(), 60);
  EXPECT_DOUBLE_EQ(item.realHeight(), 60);

  double w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  item.setValueTexts("", "3.00");
  item.GetMinSize(w1, h1);
  item.setDecimalPlaces("2");
  // With 2 decimals this formats as "3.00" and "1.50": the widest line sets the width, and two
  // lines double the height.
  item.setValueTexts("", "3\r\n1.5");
  item.GetMinSize(w2, h2);
  EXPECT_GT(w1, 0);
  EXPECT_DOUBLE_EQ(w2, w1);  // "3.00" and "1.50" are as wide
  EXPECT_DOUBLE_EQ(h2, 2 * h1);
  item.resetSize();
  EXPECT_DOUBLE_EQ(item.realWidth(), 60 + w2);
  EXPECT_DOUBLE_EQ(item.realHeight(), 60 + h2);
  // "&" is measured as a character.
  item.setValueTexts("", "A&B");
  double wAmp = 0, h = 0;
  item.GetMinSize(wAmp, h);
  item.setValueTexts("", "AB");
  double wPlain = 0;
  item.GetMinSize(wPlain, h);
  EXPECT_GT(wAmp, wPlain);
}

TEST_F(TextFixture, CopyPutsTheImageAndTheStoredValue) {
  item.setValueTexts("{Name}", "Alexandra");
  item.copyToClipboard();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), "{Name}");
  ASSERT_TRUE(data->hasImage());
  // 200 by 40 pixels is the 3000 by 600 twip item at 15 twips per pixel.
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(200, 40));
}

TEST_F(TextFixture, ReplicateCopiesSettingsAndGeometryButNotTheHistoryKeys) {
  ZoomScope zoom(2);
  zoom.add(item);
  const FieldValueLookup fieldValues = [](const QString& v) { return v == "{Name}" ? QString("Alexandra") : v; };
  item.setValueTexts("{Name}", "old");
  item.setAlignment(TextAlignment::Centre);
  item.setSourceType(1);
  item.setDecimalPlaces("1");
  item.setWordWrap(1);
  item.setWhichPartToShow(3);
  item.setFontSize(14);
  item.setBold(true);
  item.setUnderline(true);
  item.setForeColor(0x00123456);
  item.setBackColor(0x00FFFFFF);
  item.setRealLeft(100);
  item.setRealTop(200);
  item.setRealWidth(1500);
  item.setRealHeight(400);
  item.setLocked(true);
  item.setID(7);
  item.setOrder(3);

  TextItem copy;
  zoom.add(copy);
  // The source is shown first, so the check at the end proves copyInto hides it.
  item.show();
  item.copyInto(copy, fieldValues);
  EXPECT_EQ(copy.Caption(), "{Name}");
  // The copy keeps the stored value and resolves its text through the lookup, rather than copying
  // "old".
  EXPECT_EQ(copy.resolvedText(), "Alexandra");
  EXPECT_EQ(copy.alignment(), 2);
  EXPECT_EQ(copy.sourceType(), 1);
  EXPECT_EQ(copy.decimalPlaces(), "1");
  EXPECT_EQ(copy.wordWrap(), 1);
  EXPECT_EQ(copy.partShown(), 3);
  EXPECT_EQ(copy.fontName(), "Arial");
  EXPECT_DOUBLE_EQ(copy.fontSize(), 14);
  EXPECT_TRUE(copy.bold());
  EXPECT_FALSE(copy.italic());
  EXPECT_TRUE(copy.underline());
  EXPECT_EQ(copy.foreColor(), 0x00123456);
  EXPECT_EQ(copy.backColor(), 0x00FFFFFF);
  // Real geometry is copied: at zoom 2, left 100, top 200, width 1500 and height 400 give the
  // window rectangle (200, 400, 3000, 800).
  EXPECT_EQ(copy.windowRect(), QRectF(200, 400, 3000, 800));
  EXPECT_FALSE(copy.Locked());
  EXPECT_EQ(copy.ID(), 0);
  EXPECT_EQ(copy.Order(), 0);
  EXPECT_TRUE(copy.isVisible());
  EXPECT_FALSE(item.isVisible());
}

}  // namespace
}  // namespace lorvane
