#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace lorvane {

// One commercial sheet of labels. The ten values are kept as the texts the
// gallery shows and hands over (lengths in millimetres), in this order:
//  0 labels across, 1 labels down, 2 left margin, 3 top margin,
//  4 label width, 5 label height, 6 orientation (0 portrait, 1 landscape),
//  7 shape (1 rounded rectangle, 2 rectangle, 3 circle, 4 oval),
//  8 horizontal gap, 9 vertical gap.
struct LabelStock {
  const char* name;
  std::array<const char*, 10> values;
  // Position in its catalogue, 1-based: the order the entries are added to
  // their list and the number of the entry's picture.
  int number;

  QStringList texts() const;
  double value(int index) const;  // the numeric value of values[index]
};

// The gallery tabs and what each of them lists.
enum class StockTab { Custom = 0, Marlow = 1, Tower = 2, Redfern = 3 };

// The stocks of a tab in catalogue order (empty for Custom and Marlow).
const std::vector<LabelStock>& StocksOf(StockTab tab);
// The same stocks in the order the gallery shows them: ascending by name,
// letter case ignored.
std::vector<const LabelStock*> SortedStocksOf(StockTab tab);

// Headers of the eleven list columns: the stock name, then the ten values.
QStringList StockColumnHeaders();

// Drawing of one stock's sheet: a white page of the stock's orientation with
// the outlines of its labels, fitted into `size`.
QImage DrawStockSheet(const LabelStock& stock, QSize size = QSize(130, 180));
// The picture of the "New Document" entry: a sheet with a folded corner.
QImage DrawBlankDocument(QSize size = QSize(33, 39));

}  // namespace lorvane
