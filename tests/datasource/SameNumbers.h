#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace lorvane::test {

// A column whose cells are floating-point numbers: of single precision
// (FLOAT, real) or double.
struct NumberColumn {
  int column;
  bool single = false;
};

// Rows written "a|b|c", as imported and as a producer's own client exported
// them, compared cell by cell: as texts, except the cells of `numbers`,
// which must read as the same number however each spells it ("-1e-7" and
// "-1E-07", "1.6777216e+07" and "16777216"); a single-precision cell as the
// single-precision value.
inline void ExpectSameRows(const QStringList& imported, const QStringList& exported,
                           std::initializer_list<NumberColumn> numbers) {
  ASSERT_EQ(imported.size(), exported.size()) << imported.join("; ").toStdString();
  for (qsizetype r = 0; r < imported.size(); ++r) {
    const QStringList ours = imported[r].split('|');
    const QStringList theirs = exported[r].split('|');
    ASSERT_EQ(ours.size(), theirs.size()) << imported[r].toStdString();
    for (qsizetype c = 0; c < ours.size(); ++c) {
      const auto number = std::find_if(numbers.begin(), numbers.end(),
                                       [&](const NumberColumn& n) { return n.column == c; });
      if (number == numbers.end() || ours[c].isEmpty() || theirs[c].isEmpty()) {
        EXPECT_EQ(ours[c], theirs[c]) << "row " << r + 1;
        continue;
      }
      const QByteArray a = ours[c].toLatin1(), b = theirs[c].toLatin1();
      double x = std::strtod(a.constData(), nullptr), y = std::strtod(b.constData(), nullptr);
      if (number->single) {
        x = static_cast<double>(std::strtof(a.constData(), nullptr));
        y = static_cast<double>(static_cast<float>(y));
      }
      const bool same = (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
      EXPECT_TRUE(same) << "row " << r + 1 << ": " << a.constData() << " is not " << b.constData();
    }
  }
}

}  // namespace lorvane::test
