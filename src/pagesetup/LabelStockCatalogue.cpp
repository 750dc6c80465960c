/*
 * Holds the fixed catalogues of label sheets, each sheet a name, ten values kept as text, and a
 * 1-based position, in two function-local static tables that are built once on first use. StocksOf
 * hands out a table by tab and SortedStocksOf returns pointers into it ordered by name, so the
 * entries must outlive every list built from them. value() turns one text into a number for
 * drawing. DrawStockSheet scales a portrait or landscape A4 page into an image and lays the labels
 * out as a grid from the margins, sizes and gaps. DrawBlankDocument draws the folded-sheet picture
 * of the empty template.
 */
#include "pagesetup/LabelStockCatalogue.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/Numbers.h"

namespace lorvane {

namespace {

// Name, across, down, left, top, width, height, orientation, shape,
// horizontal gap, vertical gap; all lengths in millimetres.
const std::vector<LabelStock>& towerStocks() {
  // Built once on first call and never changed, so references and pointers into it stay valid for
  // the rest of the run. The third field counts 1 to 21 in table order.
  static const std::vector<LabelStock> stocks = {
      {"CIL-W227", {"2", "5", "23.3", "19.2", "70", "52", "0", "1", "23.1", "0"}, 1},
      {"CIL-W225", {"4", "21", "5.6", "17.5", "46", "11.1", "0", "1", "4.8", "1.5"}, 2},
      {"CIL-W224", {"2", "6", "14.7", "23.2", "89", "42", "0", "1", "2.5", "0"}, 3},
      {"CIL-W223", {"2", "6", "27.5", "9.5", "76.2", "46.6", "0", "1", "2.5", "0"}, 4},
      {"CIL-W222", {"1", "16", "32.6", "13.8", "145", "16.93", "0", "1", "0", "0"}, 5},
      {"CIL-W221", {"2", "4", "18", "4.2", "70", "70", "0", "1", "34", "0"}, 6},
      {"CIL-W115", {"5", "9", "5", "14.5", "38.5", "29.9", "0", "1", "2", "0"}, 7},
      {"CIL-W111", {"2", "8", "0", "4.2", "105", "35", "0", "2", "0", "0"}, 8},
      {"CIL-W110", {"3", "8", "0", "4.2", "70", "35", "0", "2", "0", "0"}, 9},
      {"CIL-W108", {"3", "7", "7.2", "15.9", "63.5", "38.1", "0", "1", "2.5", "0"}, 10},
      {"CIL-W107", {"5", "13", "4.7", "11.6", "38.1", "21.2", "0", "1", "2.5", "0"}, 11},
      {"CIL-W106", {"1", "1", "0", "0", "210", "296", "0", "2", "0", "0"}, 12},
      {"CIL-W105", {"1", "2", "5", "4", "199.6", "145", "0", "1", "0", "0"}, 13},
      {"CIL-W104", {"2", "2", "2", "4.2", "98", "139", "0", "1", "10", "5"}, 14},
      {"CIL-W103", {"2", "4", "3", "4.2", "101", "70", "0", "1", "2", "0"}, 15},
      {"CIL-W102", {"2", "6", "2", "4.2", "101", "46", "0", "1", "4", "1.2"}, 16},
      {"CIL-W101", {"2", "8", "0", "0", "105", "37", "0", "2", "0", "0"}, 17},
      {"CIL-W100", {"3", "8", "0", "0", "70", "37", "0", "2", "0", "0"}, 18},
      {"CIL-P229", {"5", "5", "11", "30.5", "35", "45", "0", "1", "3", "3"}, 19},
      {"CIL-B440", {"2", "5", "15", "10", "85", "55", "0", "2", "10", "0"}, 20},
      {"CIL-W330", {"1", "4", "5", "29.6", "200", "60", "0", "1", "0", "0"}, 21},
  };
  return stocks;
}

const std::vector<LabelStock>& redfernStocks() {
  // Same layout as the other table; here the third field counts 1 to 39, and a shape of 3 or 4
  // makes DrawStockSheet draw ellipses.
  static const std::vector<LabelStock> stocks = {
      {"L7167", {"1", "1", "5.2", "4.5", "199.6", "289", "0", "1", "0", "0"}, 1},
      {"L7168", {"1", "2", "5.5", "5.5", "199.6", "143.5", "0", "1", "0", "0"}, 2},
      {"2 UP Landscape", {"1", "2", "4.7", "5.5", "289", "98", "1", "1", "0", "4"}, 3},
      {"L7169", {"2", "2", "4.5", "10", "99.1", "139", "0", "1", "3", "0"}, 4},
      {"L7171", {"1", "4", "5", "29.3", "200", "60", "0", "1", "0", "0"}, 5},
      {"1 UP no border", {"1", "1", "0", "0", "210", "296", "0", "2", "0", "0"}, 6},
      {"4 UP no border", {"2", "2", "0", "0", "105", "149", "0", "2", "0", "0"}, 7},
      {"L7166", {"2", "3", "5", "9.5", "99", "93.1", "0", "1", "2.6", "0"}, 8},
      {"6 UP Landscape", {"2", "3", "6.7", "3.6", "140", "66", "1", "1", "5", "2.6"}, 9},
      {"L7165", {"2", "4", "4.5", "14", "99", "67.7", "0", "1", "3", "0"}, 10},
      {"8 UP no border", {"2", "4", "0", "0", "105", "74", "0", "2", "0", "0"}, 11},
      {"L7173", {"2", "5", "4.3", "6.7", "99", "57", "0", "1", "2.8", "0"}, 12},
      {"L7666", {"2", "5", "23", "19", "70", "52", "0", "1", "23", "0"}, 13},
      {"L7655", {"2", "6", "15", "23", "89", "42", "0", "1", "2.5", "0"}, 14},
      {"L7164", {"3", "4", "6.8", "5", "63.5", "72", "0", "1", "2.4", "0"}, 15},
      {"12 UP", {"2", "6", "4.3", "15", "99.5", "44.83", "0", "2", "2.2", "0"}, 16},
      {"12 UP no border", {"2", "6", "0", "0", "105", "49", "0", "2", "0", "0"}, 17},
      {"L7671", {"2", "6", "28", "10.6", "76.2", "46.4", "0", "1", "2.7", "0"}, 18},
      {"L7163", {"2", "7", "4.8", "16.2", "99", "38.1", "0", "1", "2.8", "0"}, 19},
      {"15 UP", {"3", "5", "4", "15", "65.9", "53.8", "0", "2", "2", "0"}, 20},
      {"L7162", {"2", "8", "4.7", "13.7", "99", "33.9", "0", "1", "2.7", "0"}, 21},
      {"16 UP no border", {"2", "8", "0", "0", "105", "37", "0", "2", "0", "0"}, 22},
      {"L7674", {"1", "16", "33", "13.4", "145", "16.9", "0", "1", "0", "0"}, 23},
      {"L7161", {"3", "6", "7.3", "9", "63.5", "46.6", "0", "1", "2.7", "0"}, 24},
      {"L7160", {"3", "7", "7.3", "16", "63.5", "38.1", "0", "1", "2.7", "0"}, 25},
      {"22 UP", {"2", "11", "5.1", "14.7", "98.7", "24.45", "0", "2", "2", "0"}, 26},
      {"L7159", {"3", "8", "6", "13.5", "64", "34", "0", "1", "3", "0"}, 27},
      {"24 UP lip", {"3", "8", "0", "9.3", "70", "35", "0", "2", "0", "0"}, 28},
      {"24 UP no border", {"3", "8", "0", "0", "70", "37", "0", "2", "0", "0"}, 29},
      {"39 UP", {"3", "13", "4.2", "14.7", "66", "20.69", "0", "2", "2.1", "0"}, 30},
      {"45 UP", {"5", "9", "5", "14.6", "39.2", "29.88", "0", "2", "2", "0"}, 31},
      {"50 UP no border", {"5", "10", "0", "0", "42", "29.9", "0", "2", "0", "0"}, 32},
      {"L7651", {"5", "13", "4.6", "11.2", "38.1", "21.2", "0", "1", "2.6", "0"}, 33},
      {"10 UP business cards", {"2", "5", "14.7", "24", "90", "50.8", "0", "2", "0", "0"}, 34},
      {"L7656", {"4", "21", "6", "16.5", "46", "11.11", "0", "1", "4.8", "1.7"}, 35},
      {"20 UP CIRCLES", {"4", "5", "1.75", "4.25", "50.3", "50.3", "0", "3", "1.7", "9.4"}, 36},
      {"L7660", {"1", "2", "47.75", "18.25", "115", "115", "0", "3", "0", "32"}, 37},
      {"48 UP CIRCLES", {"6", "8", "4", "13.5", "32", "32", "0", "3", "2", "2.1"}, 38},
      {"32 UP OVAL", {"4", "8", "0.2", "18.25", "50", "30", "0", "4", "3", "3"}, 39},
  };
  return stocks;
}

// A4, the paper every stock of the catalogue is cut on.
constexpr double kPaperShortMm = 210.0;
// DrawStockSheet swaps the two sides for landscape stocks.
constexpr double kPaperLongMm = 297.0;

}  // namespace

// Gives the ten values as Latin-1 text in table order; the gallery appends them after the name, so
// column i + 1 holds values[i].
QStringList LabelStock::texts() const {
  QStringList list;
  for (const char* v : values) list << QString::fromLatin1(v);
  return list;
}

// at() throws std::out_of_range for an index outside 0..9.
double LabelStock::value(int index) const { return leadingNumber(QString::fromLatin1(values.at(static_cast<size_t>(index)))); }

const std::vector<LabelStock>& StocksOf(StockTab tab) {
  // A static empty table, so the reference returned for Custom, Marlow or any other value stays
  // valid.
  static const std::vector<LabelStock> none;
  switch (tab) {
    case StockTab::Tower: return towerStocks();
    case StockTab::Redfern: return redfernStocks();
    default: return none;
  }
}

std::vector<const LabelStock*> SortedStocksOf(StockTab tab) {
  std::vector<const LabelStock*> sorted;
  for (const LabelStock& s : StocksOf(tab)) sorted.push_back(&s);
  // stable_sort keeps catalogue order among names that differ only in letter case; each entry's
  // number still gives its catalogue place.
  std::stable_sort(sorted.begin(), sorted.end(), [](const LabelStock* a, const LabelStock* b) {
    return QString::fromLatin1(a->name).compare(QString::fromLatin1(b->name), Qt::CaseInsensitive) < 0;
  });
  return sorted;
}

QStringList StockColumnHeaders() {
  // Eleven headers, matching the name plus the ten values in LabelStock order.
  return {"Label",       "Labels In Width",  "Labels In Height", "Left Margin", "Top Margin",     "Label Width",
          "Label Height", "Page Orientation", "Corners",          "Horizontal Space", "Vertical Space"};
}

QImage DrawStockSheet(const LabelStock& stock, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Only a value of exactly 1 means landscape; any other value draws portrait.
  const bool landscape = stock.value(6) == 1;
  const double paperW = landscape ? kPaperLongMm : kPaperShortMm;
  const double paperH = landscape ? kPaperShortMm : kPaperLongMm;
  // Leave a few pixels round the page for its shadow.
  const double scale = std::min((size.width() - 6) / paperW, (size.height() - 6) / paperH);
  // Centres the page one pixel up and left of the middle, so the shadow offset by 2 fits inside
  // the image; in that example the page starts at about (2.5, 2).
  const QRectF page((size.width() - paperW * scale) / 2 - 1, (size.height() - paperH * scale) / 2 - 1,
                    paperW * scale, paperH * scale);

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The grey shadow is drawn first, offset by two pixels, so the white page covers all of it but a
  // strip at the right and the bottom.
  p.fillRect(page.translated(2, 2), QColor(150, 150, 160));
  p.fillRect(page, Qt::white);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(page);

  // Counts are truncated to whole labels.
  const int across = static_cast<int>(stock.value(0));
  const int down = static_cast<int>(stock.value(1));
  const double w = stock.value(4) * scale, h = stock.value(5) * scale;
  const double gapX = stock.value(8) * scale, gapY = stock.value(9) * scale;
  const int shape = static_cast<int>(stock.value(7));
  // Labels that run past the page are cut at its edge; the half-pixel slack keeps the page outline
  // from being clipped.
  p.setClipRect(page.adjusted(-0.5, -0.5, 0.5, 0.5));
  p.setPen(QPen(QColor(10, 36, 106), 0.8));
  p.setBrush(QColor(228, 234, 246));
  for (int r = 0; r < down; ++r) {
    for (int c = 0; c < across; ++c) {
      // Each label starts at the margin plus whole steps of size and gap. For an entry with left
      // 23.3, width 70 and gap 23.1, the second column starts at 23.3 + 93.1 = 116.4 mm.
      const QRectF label(page.left() + stock.value(2) * scale + c * (w + gapX),
                         page.top() + stock.value(3) * scale + r * (h + gapY), w, h);
      // Shape 2 draws a plain rectangle, 3 and 4 an ellipse fitted to the label (a circle when
      // width equals height), and any other value a rectangle rounded by 15% of its shorter side.
      switch (shape) {
        case 2: p.drawRect(label); break;
        case 3:
        case 4: p.drawEllipse(label); break;
        default: {
          const double radius = std::min(label.width(), label.height()) * 0.15;
          p.drawRoundedRect(label, radius, radius);
        }
      }
    }
  }
  return image;
}

QImage DrawBlankDocument(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Leaves a 2-pixel margin at the sides and 1 at the top; the fold cut is 30% of the sheet width.
  // For the default 33 by 39 that gives w = 29, h = 36 and a fold of 8.7.
  const double w = size.width() - 4, h = size.height() - 3, fold = w * 0.3;
  QPainterPath sheet;
  sheet.moveTo(2, 1);
  sheet.lineTo(2 + w - fold, 1);
  sheet.lineTo(2 + w, 1 + fold);
  sheet.lineTo(2 + w, 1 + h);
  sheet.lineTo(2, 1 + h);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  QPainterPath corner;
  // Grey triangle over the cut corner, drawn after the sheet so it sits on top, suggesting the
  // folded flap.
  corner.moveTo(2 + w - fold, 1);
  corner.lineTo(2 + w - fold, 1 + fold);
  corner.lineTo(2 + w, 1 + fold);
  p.setBrush(QColor(220, 220, 225));
  p.drawPath(corner);
  return image;
}

}  // namespace lorvane
