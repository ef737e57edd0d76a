/*
 * Converts dates to day counts and back by integer arithmetic, in eras of 400 years or 146097 days
 * whose years start in March, so that the leap day comes last in its year. SecondsAfter goes
 * through both directions to carry seconds into the date.
 */
#include "runtime/Calendar.h"

namespace startscreen {

namespace {
// Rounds down where `/` rounds toward zero: FloorDiv(-1, 12) is -1, so month 0 becomes month 12 of
// the year before.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  const int64_t carriedYears = FloorDiv(month - 1, 12);
  year += carriedYears;
  month -= carriedYears * 12;
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 1 March of year 0 to 1 January 1970.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  const int64_t z = days + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

LocalDateTime SecondsAfter(const LocalDateTime& from, int64_t seconds) {
  const int64_t total = DaysFromCivil(from.year, from.month, from.day) * 86400 + from.hour * 3600 +
                        from.minute * 60 + from.second + seconds;
  // Rounding down keeps `rest` within 0 to 86399 even before 1970.
  const int64_t days = FloorDiv(total, 86400);
  const int64_t rest = total - days * 86400;
  LocalDateTime at;
  CivilFromDays(days, at.year, at.month, at.day);
  at.hour = static_cast<int>(rest / 3600);
  at.minute = static_cast<int>(rest / 60 % 60);
  at.second = static_cast<int>(rest % 60);
  return at;
}

}  // namespace startscreen
