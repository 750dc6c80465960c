#pragma once

#include <QStringList>
#include <vector>

#include "pagesetup/LabelStockCatalogue.h"

namespace lorvane::test {

// A few sheets of both catalogues with their ten texts written out by hand:
// the catalogue must carry them and the gallery must hand them over as they
// are. Odd ones among them: a landscape sheet, circles, ovals, a sheet of
// one label and one with two decimals.
struct StockSample {
  StockTab tab;
  const char* name;
  QStringList values;
};

inline const std::vector<StockSample>& StockSamples() {
  static const std::vector<StockSample> samples = {
      {StockTab::Tower, "CIL-W106", {"1", "1", "0", "0", "210", "296", "0", "2", "0", "0"}},
      {StockTab::Tower, "CIL-W222", {"1", "16", "32.6", "13.8", "145", "16.93", "0", "1", "0", "0"}},
      {StockTab::Tower, "CIL-W330", {"1", "4", "5", "29.6", "200", "60", "0", "1", "0", "0"}},
      {StockTab::Redfern, "20 UP CIRCLES", {"4", "5", "1.75", "4.25", "50.3", "50.3", "0", "3", "1.7", "9.4"}},
      {StockTab::Redfern, "6 UP Landscape", {"2", "3", "6.7", "3.6", "140", "66", "1", "1", "5", "2.6"}},
      {StockTab::Redfern, "32 UP OVAL", {"4", "8", "0.2", "18.25", "50", "30", "0", "4", "3", "3"}},
      {StockTab::Redfern, "L7656", {"4", "21", "6", "16.5", "46", "11.11", "0", "1", "4.8", "1.7"}},
  };
  return samples;
}

}  // namespace lorvane::test
