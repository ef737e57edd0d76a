// Temporary: replaced by the value rules.
#include <cmath>
#include <cstdlib>

#include "runtime/Failure.h"
#include "runtime/TextLines.h"
#include "runtime/ValueRules.h"

namespace startscreen {
// The copy supplies the terminating zero that atof needs and a view need not have. Text after the
// number is ignored, so "12abc" gives 12, and a text with no number in front gives 0.
double LeadingNumber(std::string_view text) { return std::atof(std::string(text).c_str()); }
int16_t ToInt16(double v) {
  // nearbyint follows the current rounding mode; in the default one halves go to the even
  // neighbour, so 2.5 gives 2.
  double r = std::nearbyint(v);
  if (!(r >= -32768 && r <= 32767)) Raise(ErrorCode::Overflow);
  return static_cast<int16_t>(r);
}
int32_t ToInt32(double v) {
  double r = std::nearbyint(v);
  // Both bounds are exact as doubles, and the negated test lets NaN fail as well.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(ErrorCode::Overflow);
  return static_cast<int32_t>(r);
}
// A number that is not negative gets a space where the minus sign would stand: 5 gives " 5", -5
// gives "-5".
std::string NumberToText(int64_t v) { return (v < 0 ? "" : " ") + std::to_string(v); }
std::string NumberToText(double v, bool) { return " " + std::to_string(v); }
std::string NumberText(int64_t v) { return std::to_string(v); }
std::string NumberText(double v, bool) {
  if (v == std::floor(v)) return std::to_string(static_cast<long long>(v));
  return std::to_string(v);
}
// Zeros fill up from the left, so 7 with two digits gives "07"; a longer number is never cut.
std::string FormatDigits(int64_t v, int digits) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < digits) s = "0" + s;
  return s;
}
std::string UpperCase(std::string_view t) {
  std::string s(t);
  // Only a to z change; bytes above 127, accented letters among them, stay as they are.
  for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}
bool IniText(const Variant& v, std::string& out) {
  if (v.type() == VarType::String) { out = v.text(); return true; }
  if (v.type() == VarType::Bool) { out = v.boolean() ? "true" : "false"; return true; }
  if (v.IsNumeric()) { out = NumberText(static_cast<int64_t>(v.AsDouble())); return true; }
  return false;
}
std::string GeneralText(const Variant& v) { return v.text(); }
// A text has to go through LeadingNumber, because AsDouble does not look at the stored text.
int16_t VariantToInt16(const Variant& v) { return ToInt16(v.type() == VarType::String ? LeadingNumber(v.text()) : v.AsDouble()); }
bool VariantToBool(const Variant& v) { return v.AsDouble() != 0; }
std::string TrimBlanks(std::string_view t) {
  size_t a = t.find_first_not_of(' ');
  if (a == std::string_view::npos) return "";
  size_t b = t.find_last_not_of(' ');
  return std::string(t.substr(a, b - a + 1));
}
std::string Cp1252ToUtf8(std::string_view t) { return std::string(t); }
std::string Utf8ToCp1252(std::string_view t) { return std::string(t); }
std::vector<std::string_view> SplitLines(std::string_view c) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i] == '\r') {
      out.push_back(c.substr(start, i - start));
      // The LF of a pair is skipped here, or it would begin the next line.
      if (i + 1 < c.size() && c[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Only a rest without a line end is added here, so "a\r" gives one line and no empty second one.
  if (start < c.size()) out.push_back(c.substr(start));
  return out;
}
}  // namespace startscreen
