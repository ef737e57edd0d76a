/*
 * Writes integers and floating-point values as text through std::to_chars, which ignores the
 * locale. Floating-point values go through FloatText, which has to_chars round them to scientific
 * form and then lays the digits out again as plain or exponent text. The NumberToText pair adds
 * the leading blank to what the NumberText pair returns.
 */
#include "runtime/NumberWriting.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace startscreen {

namespace {

std::string FloatText(double value, bool single) {
  // Narrowing a double beyond the float range is undefined, so such a value becomes an infinity of
  // the same sign first.
  if (single && std::isfinite(value)) {
    value = std::fabs(value) > std::numeric_limits<float>::max()
                ? std::copysign(std::numeric_limits<double>::infinity(), value)
                : static_cast<float>(value);
  }
  if (std::isnan(value)) return "1.#QNAN";
  if (std::isinf(value)) return value < 0 ? "-1.#INF" : "1.#INF";
  // Also catches negative zero and a single that narrowed to zero, so "-0" is not written.
  if (value == 0) return "0";

  // The scientific format counts digits after the point, hence precision - 1 below.
  const int precision = single ? 7 : 15;
  char buffer[64];
  const auto written =
      single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                             std::chars_format::scientific, precision - 1)
             : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                             precision - 1);
  // "-d.ddde+XX": split into sign, significant digits and decimal exponent.
  const char* p = buffer;
  const char* const end = written.ptr;
  std::string out;
  if (*p == '-') {
    out.push_back('-');
    ++p;
  }
  std::string digits;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  int exponent = 0;
  // from_chars accepts a "-" but no "+", so a plus sign is stepped over.
  std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  // The exponent is the one after rounding: 999999999999999.9 rounds to 1E+15 at 15 digits and
  // takes this branch.
  if (exponent >= precision || exponent < -4) {
    out.push_back(digits[0]);
    if (count > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
  } else if (exponent >= 0) {
    // 1200 has digits "12" and exponent 3, so two zeros are appended.
    if (count <= exponent + 1) {
      out += digits;
      out.append(static_cast<size_t>(exponent + 1 - count), '0');
    } else {
      out.append(digits, 0, static_cast<size_t>(exponent + 1));
      out.push_back('.');
      out.append(digits, static_cast<size_t>(exponent + 1));
    }
  } else {
    // 0.00015 has digits "15" and exponent -4, giving three zeros after the point.
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

}  // namespace

std::string NumberToText(int64_t value) {
  if (value < 0) return NumberText(value);
  std::string text(1, ' ');
  text += NumberText(value);
  return text;
}

std::string NumberToText(double value, bool single) {
  std::string text = NumberText(value, single);
  // Tests the text, not the value, so a negative value written as "0" still gets its blank.
  return text.front() == '-' ? text : " " + text;
}

std::string NumberText(int64_t value) {
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

std::string NumberText(double value, bool single) { return FloatText(value, single); }

std::string FormatDigits(int64_t value, int digits) {
  // Negating as unsigned keeps the smallest int64_t from overflowing.
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  const size_t length = static_cast<size_t>(written.ptr - buffer);
  std::string out;
  if (value < 0) out.push_back('-');
  // The sign is not counted: -7 with four digits gives "-0007". Longer numbers are not cut.
  if (digits > 0 && length < static_cast<size_t>(digits)) {
    out.append(static_cast<size_t>(digits) - length, '0');
  }
  out.append(buffer, length);
  return out;
}

}  // namespace startscreen
