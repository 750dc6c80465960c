/*
 * Tests the number helpers. leadingNumber reads whatever number starts a text. RoundHalfEven
 * breaks ties toward the even neighbour. formatNumber and formatFixed write numbers with no regard
 * to locale. shortestNumber writes the fewest digits that read back as the same double or float.
 * Twips conversions round their halves to even.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "platform/Numbers.h"
#include "platform/Twips.h"

namespace lorvane {
namespace {

struct ValCase {
  const char* text;
  double expected;
};

TEST(Numbers, ValReadsTheLeadingNumber) {
  // Blanks inside the number are skipped ("1 000" gives 1000, "- 4" gives -4). A second dot or a
  // comma ends it. D works like E as the exponent, and a bare E is ignored. &H reads hexadecimal
  // and &O octal. Text with no leading number gives 0.
  const ValCase cases[] = {
      {"", 0},          {"abc", 0},       {"12", 12},          {"  12abc", 12},  {"1 000", 1000},
      {"-2.5", -2.5},   {"+3", 3},        {"3.14.15", 3.14},   {".5", 0.5},      {"1e3", 1000},
      {"1D2", 100},     {"2E", 2},        {"7mm", 7},          {"\t\n 4", 4},    {"&H1F", 31},
      {"&O17", 15},     {"1,5", 1},       {"- 4", -4},         {"5.", 5},        {"e5", 0},
  };
  for (const ValCase& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Numbers, RoundHalfEvenGoesToTheEvenNeighbour) {
  // -0.4 gives negative zero, which EXPECT_DOUBLE_EQ takes as equal to 0.
  const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.51, 3}, {-0.4, -0}};
  for (auto [in, out] : cases) EXPECT_DOUBLE_EQ(RoundHalfEven(in), out) << in;
  // 2.675 is stored slightly below itself and 2.665 slightly above. They give 2.68 and 2.66, so a
  // tie is judged on the decimal value and goes to the even last digit.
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
  // -0.001 rounds to zero and shows no minus sign.
  EXPECT_EQ(formatFixed(-0.001, 2), "0.00");
}

// As few digits as read back as the value, and not one more: a database's
// 0.1 stays "0.1", its single-precision 16777216 is not rounded to six
// digits; laid out as formatNumber lays out its digits.
TEST(Numbers, ShortestNumberReadsBackAsTheValue) {
  // Fifteen digits stay plain while 1e15 switches to an exponent, and 0.0001 stays plain while
  // 0.00001 becomes 1E-05. 0.30000000000000004 needs all 17 digits to read back.
  const std::pair<double, const char*> doubles[] = {
      {0.1, "0.1"},
      {0.30000000000000004, "0.30000000000000004"},
      {12345678.5, "12345678.5"},
      {999999999999999, "999999999999999"},
      {1e15, "1E+15"},
      {1.2345678901234568e17, "1.2345678901234568E+17"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-1e-7, "-1E-07"},
      {1e300, "1E+300"},
      {5e-324, "5E-324"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
      {-0.0, "-0"},
      {100, "100"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (auto [in, out] : doubles) EXPECT_EQ(shortestNumber(in), QString(out)) << out;
  const std::pair<float, const char*> singles[] = {
      {16777216.0f, "16777216"}, {0.1f, "0.1"},           {1234567.0f, "1234567"},
      {123456789.0f, "123456790"}, {3.14159265f, "3.1415927"}, {1.4e-45f, "1E-45"},
      {3.4028235e38f, "3.4028235E+38"}, {1e38f, "1E+38"},  {std::numeric_limits<float>::infinity(), "Infinity"},
  };
  for (auto [in, out] : singles) EXPECT_EQ(shortestNumber(in), QString(out)) << out;

  // Whatever the value, the text reads back as it.
  std::mt19937_64 bits(47);
  // A fixed seed gives the same 20000 bit patterns on every run. The low 32 bits of each pattern
  // are reused as a float, and non-finite values are skipped.
  for (int i = 0; i < 20000; ++i) {
    const quint64 raw = bits();
    double value = 0;
    std::memcpy(&value, &raw, sizeof value);
    if (!std::isfinite(value)) continue;
    const QByteArray text = shortestNumber(value).toLatin1();
    ASSERT_EQ(std::strtod(text.constData(), nullptr), value) << text.constData();
    float single = 0;
    const quint32 low = static_cast<quint32>(raw);
    std::memcpy(&single, &low, sizeof single);
    if (!std::isfinite(single)) continue;
    const QByteArray singleText = shortestNumber(single).toLatin1();
    ASSERT_EQ(std::strtof(singleText.constData(), nullptr), single) << singleText.constData();
  }
}

TEST(Twips, ConvertToDevicePixelsWithHalvesToEven) {
  // The second argument is twips per pixel: 1440 / 15 = 96. 22.5 / 15 = 1.5 rounds up to 2, while
  // 37.5 / 15 = 2.5 rounds down to 2.
  EXPECT_EQ(TwipsToPixels(1440, 15), 96);
  EXPECT_EQ(TwipsToPixels(22.5, 15), 2);  // 1.5 -> 2
  EXPECT_EQ(TwipsToPixels(37.5, 15), 2);  // 2.5 -> 2
  EXPECT_EQ(TwipsToPixels(1440, 1440.0 / 600), 600);
  // 10 mm is 10 / 25.4 × 1440 = 566.93 twips. The exact check shows the result is rounded to a
  // whole 567.
  EXPECT_DOUBLE_EQ(MmToTwips(10), 567);
}

}  // namespace
}  // namespace lorvane
