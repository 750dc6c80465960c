#include <gtest/gtest.h>

#include "datasource/SheetValues.h"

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

}  // namespace
}  // namespace lorvane
