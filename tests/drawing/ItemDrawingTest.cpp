#include "drawing/ItemDrawing.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "drawing/ItemFonts.h"

namespace lorvane {
namespace {

QFont labelFont(double points) {
  QFont font;
  if (auto family = ResolveFontFamily("Arial")) font.setFamily(*family);
  font.setPointSizeF(points);
  return font;
}

QImage drawn(const TextLook& look, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawTextItem(painter, look, QRect(), image.rect());
  return image;
}

// What a text item shows of a long value is what it showed of the whole
// value: the part cut off lay outside the item.
TEST(ItemDrawing, ALongTextShowsWhatTheWholeTextShowed) {
  const QString words = QString("Lorem ipsum dolor sit amet, ").repeated(200);  // 5600 characters
  struct Case {
    const char* name;
    QString text;
    TextAlignment alignment;
    qint16 wrap;
  } cases[] = {
      {"one line, left", words, TextAlignment::Left, 0},
      {"one line, right", words, TextAlignment::Right, 0},
      {"one line, centred", words, TextAlignment::Centre, 0},
      {"wrapped", words, TextAlignment::Left, 1},
      {"many lines", QString("line of text\n").repeated(600), TextAlignment::Left, 0},
      {"many long lines, right", (words.left(900) + "\n").repeated(40), TextAlignment::Right, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLook look{c.text, c.alignment, c.wrap, labelFont(10), 0, -1};
    QImage image(320, 90, QImage::Format_RGB32);
    const QFontMetricsF metrics(look.font, &image);
    const QString cut = TextThatCanShow(c.text, metrics, image.size(), c.alignment, c.wrap);
    EXPECT_LT(cut.size(), c.text.size());
    TextLook whole = look;
    QImage expected(image.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
      QPainter painter(&expected);
      painter.setFont(whole.font);
      painter.setPen(Qt::black);
      painter.drawText(expected.rect(), TextItemFlags(c.alignment, c.wrap), c.text);
    }
    EXPECT_EQ(drawn(look, image.size()), expected);
  }
  // A short text is drawn as it is.
  QImage any(100, 20, QImage::Format_RGB32);
  EXPECT_EQ(TextThatCanShow("Shelf\n", QFontMetricsF(labelFont(10), &any), any.size(), TextAlignment::Right, 0), "Shelf\n");
}

// Ten megabytes in a small item draw as quickly as what shows of them.
TEST(ItemDrawing, ATenMegabyteTextIsCutToTheItem) {
  const QString huge(10 * 1024 * 1024, 'W');
  QImage image(400, 60, QImage::Format_RGB32);
  for (qint16 wrap : {0, 1}) {
    const QString cut = TextThatCanShow(huge, QFontMetricsF(labelFont(1), &image), image.size(), TextAlignment::Left, wrap);
    EXPECT_LT(cut.size(), 100000) << wrap;
  }
}

}  // namespace
}  // namespace lorvane
