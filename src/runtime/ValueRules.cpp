/*
 * Turns tagged values into text, numbers and truth values and narrows doubles to integers, keeping
 * no state between calls. VariantToInt16 runs a value through VariantToDouble and then ToInt16,
 * while VariantToBool tries the two truth words before it falls back on VariantToDouble.
 * GeneralText settles Empty, Null, Bool and Date itself and leaves the other kinds to IniText. A
 * value that cannot be converted ends in Raise, except in IniText, which returns false and lets
 * the caller decide.
 */
#include "runtime/ValueRules.h"

#include <cmath>

#include "runtime/Calendar.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/NumberWriting.h"

namespace startscreen {

namespace {

// A half goes to the even neighbour: 2.5 has floor 2 and stays 2, 3.5 becomes 4, -2.5 has floor -3
// and becomes -2. Infinity and NaN come out still not finite, for the callers' range tests to
// catch.
double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// Days from 30 December 1899, where a date value counts from, to 1 January 1970.
constexpr int64_t kDaysFrom1899To1970 = 25569;

// A date value counts days from 30 December 1899; its fraction, taken without its sign, is
// the time of day (-1.25 is 29 December 1899, 6 AM).
std::string DateText(double value) {
  // The negated range makes NaN fail too, and the bound keeps the cast to whole days in range.
  if (!(value > -1e7 && value < 1e7)) Raise(ErrorCode::Overflow);
  int64_t days = static_cast<int64_t>(std::trunc(value));
  int64_t seconds = static_cast<int64_t>(std::round(std::fabs(value - std::trunc(value)) * 86400));
  // Rounding can fill up the day: 1.999999 leaves 86399.9 seconds, rounded to 86400, which must
  // become midnight of day 2 and not hour 24.
  if (seconds >= 86400) {
    seconds = 0;
    days += 1;
  }
  int year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days - kDaysFrom1899To1970, year, month, day);
  if (year < 100 || year > 9999) Raise(ErrorCode::Overflow);

  std::string date = std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
  const int64_t hour = seconds / 3600;
  std::string time = std::to_string(hour % 12 == 0 ? 12 : hour % 12) + ":" +
                     FormatDigits(seconds / 60 % 60, 2) + ":" + FormatDigits(seconds % 60, 2) +
                     (hour < 12 ? " AM" : " PM");
  // Tested before the midnight case, so the value 0 gives "12:00:00 AM" and not a date.
  if (days == 0) return time;
  if (seconds == 0) return date;
  return date + " " + time;
}

}  // namespace

int16_t ToInt16(double value) {
  const double rounded = RoundHalfEven(value);
  // The range is tested after rounding: 32767.4 passes as 32767, while 32767.5 rounds to 32768 and
  // fails.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) Raise(ErrorCode::Overflow);
  return static_cast<int16_t>(rounded);
}

int32_t ToInt32(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) Raise(ErrorCode::Overflow);
  return static_cast<int32_t>(rounded);
}

bool IniText(const Variant& value, std::string& out) {
  switch (value.type()) {
    case VarType::I2: case VarType::I4: case VarType::UI1:
      out = NumberText(static_cast<int64_t>(value.integer()));
      return true;
    case VarType::R4:
      out = NumberText(value.real(), true);
      return true;
    case VarType::R8:
      out = NumberText(value.real(), false);
      return true;
    case VarType::String:
      out = value.text();
      return true;
    case VarType::Bool:
      out = value.boolean() ? "true" : "false";
      return true;
    default:
      return false;
  }
}

std::string GeneralText(const Variant& value) {
  switch (value.type()) {
    case VarType::Empty: return {};
    // No break follows, so this relies on Raise not returning.
    case VarType::Null: Raise(ErrorCode::InvalidUseOfNull);
    case VarType::Bool: return value.boolean() ? "True" : "False";
    case VarType::Date: return DateText(value.real());
    default: break;
  }
  // Bool must not get this far, since IniText would write it in lower case.
  std::string text;
  if (!IniText(value, text)) Raise(ErrorCode::TypeMismatch);
  return text;
}

double VariantToDouble(const Variant& value) {
  switch (value.type()) {
    case VarType::Empty: return 0;
    case VarType::Null: Raise(ErrorCode::InvalidUseOfNull);
    case VarType::String: {
      double number = 0;
      if (!WholeNumber(value.text(), number)) Raise(ErrorCode::TypeMismatch);
      return number;
    }
    case VarType::I2: case VarType::I4: case VarType::UI1: case VarType::Bool:
      return value.integer();
    case VarType::R4: case VarType::R8: case VarType::Date:
      return value.real();
  }
  Raise(ErrorCode::TypeMismatch);
}

int16_t VariantToInt16(const Variant& value) { return ToInt16(VariantToDouble(value)); }

bool VariantToBool(const Variant& value) {
  if (value.type() == VarType::String) {
    const std::string upper = UpperCase(value.text());
    std::string_view word = upper;
    while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.remove_prefix(1);
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.remove_suffix(1);
    if (word == "TRUE") return true;
    if (word == "FALSE") return false;
  }
  // Any other text must be a number as a whole: "0" is false, "yes" raises the type mismatch.
  return VariantToDouble(value) != 0;
}

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace startscreen
