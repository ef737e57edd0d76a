#pragma once
// Civil dates as day numbers, for comparing moments and letting a clock run on.
#include <cstdint>

#include "runtime/System.h"

namespace startscreen {

// Days from 1 January 1970 to the date. Each field may lie outside its range and carries into
// the next larger one: a month of 0 is December of the year before, a month of 13 January of
// the next, a day of 0 the last day of the month before, a day past the month's end a day of
// the next month.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);

// The date of a day number.
void CivilFromDays(int64_t days, int& year, int& month, int& day);

// The moment `seconds` after `from` (before it when negative), the calendar carried.
LocalDateTime SecondsAfter(const LocalDateTime& from, int64_t seconds);

}  // namespace startscreen
