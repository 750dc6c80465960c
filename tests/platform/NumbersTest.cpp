#include <gtest/gtest.h>

#include "platform/Numbers.h"
#include "platform/Twips.h"

namespace lorvane {
namespace {

struct ValCase {
  const char* text;
  double expected;
};

TEST(Numbers, ValReadsTheLeadingNumber) {
  const ValCase cases[] = {
      {"", 0},          {"abc", 0},       {"12", 12},          {"  12abc", 12},  {"1 000", 1000},
      {"-2.5", -2.5},   {"+3", 3},        {"3.14.15", 3.14},   {".5", 0.5},      {"1e3", 1000},
      {"1D2", 100},     {"2E", 2},        {"7mm", 7},          {"\t\n 4", 4},    {"&H1F", 31},
      {"&O17", 15},     {"1,5", 1},       {"- 4", -4},         {"5.", 5},        {"e5", 0},
  };
  for (const ValCase& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Numbers, RoundHalfEvenGoesToTheEvenNeighbour) {
  const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.51, 3}, {-0.4, -0}};
  for (auto [in, out] : cases) EXPECT_DOUBLE_EQ(RoundHalfEven(in), out) << in;
  EXPECT_DOUBLE_EQ(RoundHalfEven(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(RoundHalfEven(2.665, 2), 2.66);
}

TEST(Numbers, NumTextIsLocaleFree) {
  const std::pair<double, const char*> cases[] = {
      {1440, "1440"}, {0.5, "0.5"}, {-12.25, "-12.25"}, {0, "0"}, {1000000, "1000000"}, {56.7, "56.7"},
      {1.0 / 3.0, "0.333333333333333"}, {1e20, "1E+20"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(formatNumber(in), QString(out)) << in;
  EXPECT_EQ(formatFixed(12.5, 2), "12.50");
  EXPECT_EQ(formatFixed(-0.001, 2), "0.00");
}

TEST(Twips, ConvertToDevicePixelsWithHalvesToEven) {
  EXPECT_EQ(TwipsToPixels(1440, 15), 96);
  EXPECT_EQ(TwipsToPixels(22.5, 15), 2);  // 1.5 -> 2
  EXPECT_EQ(TwipsToPixels(37.5, 15), 2);  // 2.5 -> 2
  EXPECT_EQ(TwipsToPixels(1440, 1440.0 / 600), 600);
  EXPECT_DOUBLE_EQ(MmToTwips(10), 567);
}

}  // namespace
}  // namespace lorvane
