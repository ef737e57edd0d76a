// Day numbers of civil dates, and back: leap years, century years, dates before 1970; a clock
// that runs on from a moment over the ends of days, months and years.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/Calendar.h"

namespace startscreen {
namespace {

TEST(Calendar, DayNumbersAndBack) {
  struct Case {
    int year, month, day;
    int64_t days;
  };
  // 1900 is a century year without a leap day: 1 January 1900 is day -25567, and 31 + 28 days
  // later comes 1 March at -25508, where a 29 February would have made it -25507. 2000 does have
  // the day, at 11016.
  const Case cases[] = {{1970, 1, 1, 0},      {1969, 12, 31, -1}, {2000, 2, 29, 11016}, {2000, 3, 1, 11017},
                        {1900, 3, 1, -25508}, {1899, 12, 30, -25569}, {2026, 12, 22, 20809}};
  for (const Case& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
    int y = 0, m = 0, d = 0;
    CivilFromDays(c.days, y, m, d);
    // Packing the fields as digits, such as 20000229, lets one check compare all three.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.days;
  }
}

TEST(Calendar, FieldsOutsideTheirRangeCarry) {
  struct Case {
    int64_t year, month, day;
    int year2, month2, day2;  // the same date with every field in its range
  };
  // Month 0 is the December before, so month -11 of 2000 is January 1999 and month -12 of 1970 is
  // December 1968. Day 0 is the last day of the month before.
  const Case cases[] = {{2000, 0, 1, 1999, 12, 1},  {2000, 13, 1, 2001, 1, 1}, {2000, -11, 1, 1999, 1, 1},
                        {2000, 25, 1, 2002, 1, 1},  {2000, 3, 0, 2000, 2, 29}, {2001, 2, 29, 2001, 3, 1},
                        {1970, -12, 31, 1968, 12, 31}};
  for (const Case& c : cases) {
    // Both sides come from DaysFromCivil, so this checks the carrying alone; the test above ties
    // the numbers to fixed values.
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), DaysFromCivil(c.year2, c.month2, c.day2))
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(Calendar, AClockRunsOnOverTheEndsOfDaysMonthsAndYears) {
  struct Case {
    LocalDateTime from;
    int64_t seconds;
    LocalDateTime at;
  };
  // The step of -1 shows that the clock also runs backwards, here into a February of 28 days.
  const Case cases[] = {
      {{2010, 3, 7, 9, 5, 3}, 1, {2010, 3, 7, 9, 5, 4}},
      {{2010, 3, 7, 23, 59, 59}, 1, {2010, 3, 8, 0, 0, 0}},
      {{2009, 12, 31, 23, 59, 30}, 45, {2010, 1, 1, 0, 0, 15}},
      {{2000, 2, 28, 12, 0, 0}, 86400, {2000, 2, 29, 12, 0, 0}},
      {{2010, 3, 1, 0, 0, 0}, -1, {2010, 2, 28, 23, 59, 59}},
      {{2010, 3, 7, 9, 5, 3}, 0, {2010, 3, 7, 9, 5, 3}},
  };
  for (const Case& c : cases) {
    const LocalDateTime at = SecondsAfter(c.from, c.seconds);
    EXPECT_EQ(std::vector<int>({at.year, at.month, at.day, at.hour, at.minute, at.second}),
              std::vector<int>({c.at.year, c.at.month, c.at.day, c.at.hour, c.at.minute, c.at.second}))
        << c.seconds << " s after " << c.from.year << "-" << c.from.month << "-" << c.from.day;
  }
}

}  // namespace
}  // namespace startscreen
