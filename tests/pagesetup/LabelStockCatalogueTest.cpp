/*
 * Checks the built-in label stock catalogue: the Tower and Redfern tabs together hold sixty stocks
 * and list in plain text order, every stock carries consecutive numbers, a unique name and ten
 * number texts within fixed bounds, the texts match the shared samples, and DrawStockSheet renders
 * a 130 by 180 picture with filled labels on a page. sortedNames reads SortedStocksOf while find
 * searches the unsorted StocksOf, so the tests see both orders.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "StockSamples.h"
#include "pagesetup/LabelStockCatalogue.h"
#include "platform/Numbers.h"

namespace lorvane {
namespace {

QStringList sortedNames(StockTab tab) {
  QStringList names;
  for (const LabelStock* s : SortedStocksOf(tab)) names << s->name;
  return names;
}

// Linear search by exact name in catalogue order; it returns nullptr when no stock matches, which
// is why CarriesTheValuesOfTheSheet asserts before dereferencing.
const LabelStock* find(StockTab tab, const char* name) {
  for (const LabelStock& s : StocksOf(tab))
    if (QLatin1String(s.name) == QLatin1String(name)) return &s;
  return nullptr;
}

TEST(LabelStockCatalogue, ListsSixtyStocksInTheGalleryOrder) {
  // The 21 Tower names plus the 39 Redfern names below make the sixty.
  EXPECT_EQ(StocksOf(StockTab::Tower).size() + StocksOf(StockTab::Redfern).size(), 60u);
  EXPECT_TRUE(StocksOf(StockTab::Custom).empty());
  EXPECT_TRUE(StocksOf(StockTab::Marlow).empty());

  EXPECT_EQ(sortedNames(StockTab::Tower),
            QStringList({"CIL-B440", "CIL-P229", "CIL-W100", "CIL-W101", "CIL-W102", "CIL-W103", "CIL-W104",
                         "CIL-W105", "CIL-W106", "CIL-W107", "CIL-W108", "CIL-W110", "CIL-W111", "CIL-W115",
                         "CIL-W221", "CIL-W222", "CIL-W223", "CIL-W224", "CIL-W225", "CIL-W227", "CIL-W330"}));
  // The sort compares text character by character, not by number: "1 UP no border" comes before
  // "10 UP business cards" because a space sorts before a digit, and "12 UP" comes before "2 UP
  // Landscape".
  EXPECT_EQ(sortedNames(StockTab::Redfern),
            QStringList({"1 UP no border", "10 UP business cards", "12 UP", "12 UP no border", "15 UP",
                         "16 UP no border", "2 UP Landscape", "20 UP CIRCLES", "22 UP", "24 UP lip",
                         "24 UP no border", "32 UP OVAL", "39 UP", "4 UP no border", "45 UP", "48 UP CIRCLES",
                         "50 UP no border", "6 UP Landscape", "8 UP no border", "L7159", "L7160", "L7161",
                         "L7162", "L7163", "L7164", "L7165", "L7166", "L7167", "L7168", "L7169", "L7171",
                         "L7173", "L7651", "L7655", "L7656", "L7660", "L7666", "L7671", "L7674"}));
}

TEST(LabelStockCatalogue, EveryStockIsWellFormed) {
  for (StockTab tab : {StockTab::Tower, StockTab::Redfern}) {
    QSet<QString> names;
    int number = 0;
    for (const LabelStock& s : StocksOf(tab)) {
      SCOPED_TRACE(s.name);
      // The number is the 1-based position in StocksOf and restarts at 1 for each tab.
      EXPECT_EQ(s.number, ++number);  // pictures follow the catalogue order
      EXPECT_FALSE(names.contains(s.name));
      names.insert(s.name);
      // Each text must survive a round trip through leadingNumber and formatNumber unchanged, so a
      // text such as "4.80" or "04.8" would fail.
      for (int i = 0; i < 10; ++i) {
        const QString text = QString::fromLatin1(s.values[static_cast<size_t>(i)]);
        // Each value is the shortest decimal text of its number.
        EXPECT_EQ(formatNumber(leadingNumber(text)), text) << "value " << i + 1;
      }
      // Values 1, 2, 7 and 8 must be whole, because rounding half to even leaves them unchanged.
      for (int i : {0, 1, 6, 7}) EXPECT_EQ(s.value(i), RoundHalfEven(s.value(i))) << "whole value " << i + 1;
      EXPECT_GT(s.value(0), 0);
      EXPECT_GT(s.value(1), 0);
      // Value 7 is limited to 0 or 1 and value 8 to 1 through 4, while values 1 and 2 must be
      // positive.
      EXPECT_TRUE(s.value(6) == 0 || s.value(6) == 1);
      EXPECT_GE(s.value(7), 1);
      EXPECT_LE(s.value(7), 4);
    }
  }
}

TEST(LabelStockCatalogue, CarriesTheValuesOfTheSheet) {
  for (const test::StockSample& c : test::StockSamples()) {
    const LabelStock* s = find(c.tab, c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->texts(), c.values) << c.name;
  }
  // value() reads the text as a double, so this stock's fractional third value comes back as 1.75.
  EXPECT_DOUBLE_EQ(find(StockTab::Redfern, "20 UP CIRCLES")->value(2), 1.75);
}

TEST(LabelStockCatalogue, SheetPicturesShowTheLabelsOnTheirPage) {
  const QColor labelFill(228, 234, 246);
  // A full-page label fills the middle of the picture.
  QImage full = DrawStockSheet(*find(StockTab::Redfern, "1 UP no border"));
  EXPECT_EQ(full.size(), QSize(130, 180));
  EXPECT_EQ(full.pixelColor(65, 90), labelFill);

  // Two large circles: the middle of each is label, the corner of its square is page.
  QImage circles = DrawStockSheet(*find(StockTab::Redfern, "L7660"));
  // The 210 by 297 page is scaled so its 297 spans 174 of the 180 pixels, about 0.586 per unit.
  // That gives left = int((130 - 123.03) / 2 - 1) = 2 and top = int(3 - 1) = 2.
  const double scale = (180 - 6) / 297.0;
  const int left = static_cast<int>((130 - 210 * scale) / 2 - 1);
  const int top = static_cast<int>((180 - 297 * scale) / 2 - 1);
  // The sampled point is 2 + int(105.25 * 0.586) = 63 across and 2 + int(75.75 * 0.586) = 46 down.
  const int cx = left + static_cast<int>((47.75 + 57.5) * scale);
  const int cy = top + static_cast<int>((18.25 + 57.5) * scale);
  EXPECT_EQ(circles.pixelColor(cx, cy), labelFill);
  // The point 49 by 20 into the page, pixel (30, 13), lies outside the circle and must stay white
  // page.
  EXPECT_EQ(circles.pixelColor(left + static_cast<int>(49 * scale), top + static_cast<int>(20 * scale)),
            QColor(Qt::white));

  // A landscape sheet is wider than high: above and below it the picture is empty.
  QImage landscape = DrawStockSheet(*find(StockTab::Redfern, "2 UP Landscape"));
  // Row 10 is transparent in the landscape picture but opaque in the portrait full page, so only
  // the page area is painted.
  EXPECT_EQ(landscape.pixelColor(65, 10).alpha(), 0);
  EXPECT_NE(landscape.pixelColor(65, 90).alpha(), 0);
  EXPECT_EQ(full.pixelColor(65, 10).alpha(), 255);
}

}  // namespace
}  // namespace lorvane
