#pragma once
// Civil dates as day numbers, for comparing moments and letting a clock run on.
#include <cstdint>

namespace startscreen {

// Days from 1 January 1970 to the date (month 1 to 12, day 1 to 31; a day past the month's
// end runs into the next month).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);

// The date of a day number.
void CivilFromDays(int64_t days, int& year, int& month, int& day);

}  // namespace startscreen
