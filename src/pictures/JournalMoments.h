#pragma once
// The moment a line of the picture change journal begins with, "mm.dd.yy;hh:mm:ss", read as
// the fold reads it: any text reads as some moment, and the lines that hold their digits
// where they belong are read fast, the date only when it differs from the line before.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/Calendar.h"
#include "runtime/NumberReading.h"

namespace startscreen::journal {

// A moment as whole seconds counted from 1 January 1970; only its order matters.
using Moment = int64_t;

// The date plus the time of day, each field allowed outside its range: a month of 0 is
// December of the year before, a day of 0 the last day of the month before, a minute of 60
// the next hour, and so on.
inline Moment MomentOf(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                       int64_t second) {
  const int64_t days = DaysFromCivil(year, month, day);
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The numeric value of the two characters at `column` (1-based): blanks skipped, no number
// reads 0, a fraction rounds to the nearest whole value (halves to the even one).
inline int64_t Field(std::string_view line, std::size_t column) {
  if (column - 1 >= line.size()) return 0;
  const std::string_view two = line.substr(column - 1, 2);
  // Two digits, as nearly every line has them, need no scan.
  if (two.size() == 2 && IsDigit(two[0]) && IsDigit(two[1])) return (two[0] - '0') * 10 + (two[1] - '0');
  return static_cast<int64_t>(std::nearbyint(LeadingNumber(two)));
}

// The year of a two-digit year: below 90 it is 20yy, otherwise 19yy.
inline int64_t YearOf(int64_t yy) { return yy < 90 ? 2000 + yy : 1900 + yy; }

// The day number of the date last read, by its eight bytes as written: a journal holds long
// runs of lines of one day.
struct LastDay {
  uint64_t written = 0;
  bool known = false;
  int64_t days = 0;
};

// The moment written at `column` (1-based) as mm.dd.yy;hh:mm:ss: any moment, fields out of
// place or out of range included.
inline Moment ReadAnyMoment(std::string_view line, std::size_t column) {
  return MomentOf(YearOf(Field(line, column + 6)), Field(line, column), Field(line, column + 3),
                  Field(line, column + 9), Field(line, column + 12), Field(line, column + 15));
}

// Eight bytes of a line as one word, the first byte lowest.
inline uint64_t EightBytes(const char* p) {
  uint64_t word = 0;
  for (int k = 0; k < 8; ++k) word |= uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
  return word;
}

// The bytes 0, 1, 3, 4, 6 and 7 of a word, where "mm.dd.yy" and "hh:mm:ss" hold their digits.
inline constexpr uint64_t kFieldBytes = 0xFFFF00FFFF00FFFFull;
inline constexpr uint64_t kOnes = 0x0101010101010101ull & kFieldBytes;

// True when those six bytes are all digits, tested all at once: a byte below 0x80 is a digit
// when adding 0x50 reaches 0x80 and adding 0x46 does not.
inline bool FieldDigits(uint64_t word) {
  const uint64_t bytes = word & kFieldBytes;
  const uint64_t high = kOnes * 0x80;
  return (bytes & high) == 0 && ((bytes + kOnes * 0x50) & high) == high && ((bytes + kOnes * 0x46) & high) == 0;
}

// The three two-digit numbers of such a word.
inline void TwoDigitFields(uint64_t word, int64_t& first, int64_t& second, int64_t& third) {
  const uint64_t digits = (word & kFieldBytes) - kOnes * '0';
  const auto field = [digits](int at) {
    return static_cast<int64_t>(((digits >> (8 * at)) & 0xFF) * 10 + ((digits >> (8 * at + 8)) & 0xFF));
  };
  first = field(0);
  second = field(3);
  third = field(6);
}

// The same moment, read fast where the line holds it as it should.
inline Moment ReadMoment(std::string_view line, std::size_t column) {
  // Nearly every line has its twelve digits where they belong: read them straight.
  if (line.size() < column + 16) return ReadAnyMoment(line, column);
  const char* c = line.data() + column - 1;
  const uint64_t date = EightBytes(c), time = EightBytes(c + 9);
  if (!FieldDigits(date) || !FieldDigits(time)) return ReadAnyMoment(line, column);
  int64_t month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  TwoDigitFields(date, month, day, year);
  TwoDigitFields(time, hour, minute, second);
  return MomentOf(YearOf(year), month, day, hour, minute, second);
}

// The earliest and the latest time of day the three fields of a time can write, whatever they
// hold: "-9:-9:-9" and "99:99:99".
inline constexpr Moment kEarliestTimeOfDay = -(9 * 3600 + 9 * 60 + 9);
inline constexpr Moment kLatestTimeOfDay = 99 * 3600 + 99 * 60 + 99;

// True when the moment a journal line begins with is later than `after`. Nearly every line
// has the digits of its date where they belong: the date is read only when it differs from
// the line before, and the time of day only when the day alone cannot tell.
inline bool LaterThan(std::string_view line, Moment after, LastDay& lastDay) {
  if (line.size() < 17) return ReadAnyMoment(line, 1) > after;
  const uint64_t date = EightBytes(line.data());
  if (!lastDay.known || lastDay.written != date) {
    if (!FieldDigits(date)) return ReadAnyMoment(line, 1) > after;
    int64_t month = 0, day = 0, year = 0;
    TwoDigitFields(date, month, day, year);
    lastDay = {date, true, MomentOf(YearOf(year), month, day, 0, 0, 0) / 86400};
  }
  const Moment dayStart = lastDay.days * 86400;
  if (dayStart + kEarliestTimeOfDay > after) return true;
  if (dayStart + kLatestTimeOfDay <= after) return false;
  const uint64_t time = EightBytes(line.data() + 9);
  if (!FieldDigits(time)) return ReadAnyMoment(line, 1) > after;
  int64_t hour = 0, minute = 0, second = 0;
  TwoDigitFields(time, hour, minute, second);
  return dayStart + hour * 3600 + minute * 60 + second > after;
}

}  // namespace startscreen::journal
