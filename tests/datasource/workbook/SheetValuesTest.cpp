#include <gtest/gtest.h>

#include "datasource/workbook/SheetValues.h"

namespace lorvane {
namespace {

// Serial days as both workbook formats store them, and as the sheet shows
// them.
TEST(SheetValuesTest, SerialDaysReadAsTheSheetShowsThem) {
  const struct {
    double serial;
    bool from1904;
    const char* shown;
  } cases[] = {
      {1, false, "1900-01-01"},          {59, false, "1900-02-28"},
      {60, false, "1900-02-29"},         {60.5, false, "1900-02-29 12:00:00"},
      {61, false, "1900-03-01"},         {35675, false, "1997-09-02"},
      {35675.75, false, "1997-09-02 18:00:00"},
      {0, false, "00:00:00"},            {0.25, false, "06:00:00"},
      {0.999999999, false, "1900-01-01"},  // rounds to the next whole second
      {2958465, false, "9999-12-31"},    {2958466, false, "2958466"},
      {-1, false, "-1"},
      {0, true, "00:00:00"},             {0.5, true, "12:00:00"},
      {1, true, "1904-01-02"},           {35675, true, "2001-09-03"},
      {2957003.5, true, "9999-12-31 12:00:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(serialDateText(c.serial, c.from1904), QString(c.shown)) << c.serial << (c.from1904 ? " (1904)" : "");
}

// A time format shows the time of day alone, also of a number of a day or
// more, as spreadsheets do.
TEST(SheetValuesTest, TimeFormatsShowTheTimeOfDayWhateverTheDay) {
  const struct {
    double serial;
    const char* shown;
  } cases[] = {
      {0.25, "06:00:00"}, {1.25, "06:00:00"}, {1, "00:00:00"},     {45306.75, "18:00:00"},
      {0.999999999, "00:00:00"},  // rounds to the next whole second
      {-0.25, "-0.25"},   {2958466, "2958466"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timeOfDayText(c.serial), QString(c.shown)) << c.serial;
    EXPECT_EQ(shapedNumberText(c.serial, NumberShape::TimeOfDay, true), QString(c.shown)) << c.serial;
  }
}

// What a number format code shows a number as; brackets hold a colour, a
// condition, a currency or the largest unit of a time elapsed.
TEST(SheetValuesTest, FormatCodesShowNumbersTimesOrTimeElapsed) {
  const struct {
    const char* code;
    NumberShape shape;
  } cases[] = {
      {"0.00", NumberShape::Plain},          {"[Red]#,##0.00", NumberShape::Plain},
      {"0.00%", NumberShape::Plain},         {"\"[h]\"0", NumberShape::Plain},
      {"yyyy-mm-dd", NumberShape::Date},     {"yyyy-mm-dd hh:mm", NumberShape::Date},
      {"d/m", NumberShape::Date},            {"mmmm", NumberShape::Date},
      {"hh:mm:ss", NumberShape::TimeOfDay},  {"[$-409]h:mm AM/PM", NumberShape::TimeOfDay},
      {"mm:ss", NumberShape::TimeOfDay},     {"h\"h\" mm\"m\"", NumberShape::TimeOfDay},
      {"[h]:mm:ss", NumberShape::ElapsedHours}, {"[HH]:MM", NumberShape::ElapsedHours},
      {"[mm]:ss", NumberShape::ElapsedMinutes}, {"[ss]", NumberShape::ElapsedSeconds},
  };
  for (const auto& c : cases) EXPECT_EQ(numberFormatShape(c.code), c.shape) << c.code;
  EXPECT_EQ(builtInNumberFormatShape(46), NumberShape::ElapsedHours);
  EXPECT_EQ(builtInNumberFormatShape(21), NumberShape::TimeOfDay);
  EXPECT_EQ(builtInNumberFormatShape(22), NumberShape::Date);
  EXPECT_EQ(builtInNumberFormatShape(4), NumberShape::Plain);
}

}  // namespace
}  // namespace lorvane
