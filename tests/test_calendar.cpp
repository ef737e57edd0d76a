// Day numbers of civil dates, and back: leap years, century years, dates before 1970.
#include <gtest/gtest.h>

#include "runtime/Calendar.h"

namespace startscreen {
namespace {

TEST(Calendar, DayNumbersAndBack) {
  struct Case {
    int year, month, day;
    int64_t days;
  };
  const Case cases[] = {{1970, 1, 1, 0},      {1969, 12, 31, -1}, {2000, 2, 29, 11016}, {2000, 3, 1, 11017},
                        {1900, 3, 1, -25508}, {1899, 12, 30, -25569}, {2026, 12, 22, 20809}};
  for (const Case& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
    int y = 0, m = 0, d = 0;
    CivilFromDays(c.days, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.days;
  }
}

}  // namespace
}  // namespace startscreen
