#include "runtime/ValueRules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "runtime/Failure.h"

namespace startscreen {

namespace {

// ---------------------------------------------------------------------------------------
// Text to number

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int RadixDigit(char c, int radix) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < radix ? d : -1;
}

// Walks a text one character at a time. For the leading-number rule it steps over every
// blank, tab and line feed as if they were not there; for a whole-text number it does not.
class Cursor final {
 public:
  Cursor(std::string_view text, bool skipBlanks) : text_(text), skip_(skipBlanks) { Settle(); }

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void Next() {
    ++pos_;
    Settle();
  }
  size_t position() const { return pos_; }
  void Rewind(size_t pos) { pos_ = pos; }

 private:
  void Settle() {
    if (!skip_) return;
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n')) {
      ++pos_;
    }
  }

  std::string_view text_;
  bool skip_;
  size_t pos_ = 0;
};

struct Scanned {
  bool found = false;  // a number with at least one digit was read
  double value = 0;
};

// An "&H" or "&O" integer; the cursor stands after the letter.
Scanned ScanRadix(Cursor& in, int radix) {
  Scanned result;
  uint64_t exact = 0;
  double approx = 0;
  bool big = false;
  for (int d; (d = RadixDigit(in.Peek(), radix)) >= 0; in.Next()) {
    result.found = true;
    if (!big && exact > (std::numeric_limits<uint64_t>::max() - 15) / 16) {
      big = true;
      approx = static_cast<double>(exact);
    }
    if (big) approx = approx * radix + d;
    else exact = exact * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
  }
  if (big) result.value = approx;
  else if (exact <= 0xFFFFu) result.value = static_cast<int16_t>(static_cast<uint16_t>(exact));
  else if (exact <= 0xFFFFFFFFu) result.value = static_cast<int32_t>(static_cast<uint32_t>(exact));
  else result.value = static_cast<double>(exact);
  return result;
}

// Sign, digits with at most one period, and an exponent that has digits.
Scanned ScanDecimal(Cursor& in) {
  Scanned result;
  bool negative = false;
  if (in.Peek() == '+' || in.Peek() == '-') {
    negative = in.Peek() == '-';
    in.Next();
  }
  // The significant digits, without leading zeros, and the decimal exponent of the point
  // in front of them: the value is 0.<digits> x 10^pointExp.
  std::string digits;
  int64_t pointExp = 0;
  bool period = false;
  for (;; in.Next()) {
    const char c = in.Peek();
    if (IsDigit(c)) {
      result.found = true;
      if (digits.empty() && c == '0') {
        if (period) --pointExp;
      } else {
        digits.push_back(c);
        if (!period) ++pointExp;
      }
    } else if (c == '.' && !period) {
      period = true;
    } else {
      break;
    }
  }
  if (!result.found) return result;

  int64_t exponent = 0;
  const char e = in.Peek();
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    const size_t mark = in.position();
    in.Next();
    bool expNegative = false;
    if (in.Peek() == '+' || in.Peek() == '-') {
      expNegative = in.Peek() == '-';
      in.Next();
    }
    if (!IsDigit(in.Peek())) {
      in.Rewind(mark);  // "1e" and "1e+" are just 1
    } else {
      for (; IsDigit(in.Peek()); in.Next()) {
        if (exponent < 1000000) exponent = exponent * 10 + (in.Peek() - '0');
      }
      if (expNegative) exponent = -exponent;
    }
  }

  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return result;  // zero, whatever its sign and exponent

  const int64_t scale = pointExp + exponent;
  if (scale > 400) Raise(ErrorCode::Overflow);
  if (scale < -400) return result;
  std::string canonical = "0.";
  canonical += digits;
  canonical += 'e';
  canonical += std::to_string(scale);
  double magnitude = 0;
  const auto [end, ec] =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), magnitude);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    if (scale > 0) Raise(ErrorCode::Overflow);
    magnitude = 0;
  }
  if (!std::isfinite(magnitude)) Raise(ErrorCode::Overflow);
  result.value = negative ? -magnitude : magnitude;
  return result;
}

Scanned ScanNumber(Cursor& in) {
  if (in.Peek() != '&') return ScanDecimal(in);
  in.Next();
  const char kind = in.Peek();
  if (kind == 'H' || kind == 'h') {
    in.Next();
    return ScanRadix(in, 16);
  }
  if (kind == 'O' || kind == 'o') {
    in.Next();
    return ScanRadix(in, 8);
  }
  return {};
}

// A text that is a number as a whole, with blanks and tabs around it.
bool WholeNumber(std::string_view text, double& value) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  Cursor in(text, false);
  const Scanned scanned = ScanNumber(in);
  if (!scanned.found || !in.AtEnd()) return false;
  value = scanned.value;
  return true;
}

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// ---------------------------------------------------------------------------------------
// Number to text

std::string FloatText(double value, bool single) {
  if (single && std::isfinite(value)) {
    value = std::fabs(value) > std::numeric_limits<float>::max()
                ? std::copysign(std::numeric_limits<double>::infinity(), value)
                : static_cast<float>(value);
  }
  if (std::isnan(value)) return "1.#QNAN";
  if (std::isinf(value)) return value < 0 ? "-1.#INF" : "1.#INF";
  if (value == 0) return "0";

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
  std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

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
    if (count <= exponent + 1) {
      out += digits;
      out.append(static_cast<size_t>(exponent + 1 - count), '0');
    } else {
      out.append(digits, 0, static_cast<size_t>(exponent + 1));
      out.push_back('.');
      out.append(digits, static_cast<size_t>(exponent + 1));
    }
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Upper-casing

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 0x20);
  for (int c = 0xE0; c <= 0xFE; ++c) {
    if (c != 0xF7) table[c] = static_cast<unsigned char>(c - 0x20);
  }
  table[0x9A] = 0x8A;  // š Š
  table[0x9C] = 0x8C;  // œ Œ
  table[0x9E] = 0x8E;  // ž Ž
  table[0xFF] = 0x9F;  // ÿ Ÿ
  return table;
}

constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

// ---------------------------------------------------------------------------------------
// Windows-1252

// The characters of the bytes 0x80 to 0x9F; the five bytes Windows-1252 leaves undefined
// stand for the control character of the same number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t Cp1252Char(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// The Windows-1252 byte of a character, or '?' when it has none.
char Cp1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// ---------------------------------------------------------------------------------------
// Dates

// Days since 1 January 1970 to year, month, day of the proleptic Gregorian calendar.
void CivilFromDays(int64_t z, int64_t& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

// A date value counts days from 30 December 1899; its fraction, taken without its sign, is
// the time of day (-1.25 is 29 December 1899, 6 AM).
std::string DateText(double value) {
  if (!(value > -1e7 && value < 1e7)) Raise(ErrorCode::Overflow);
  int64_t days = static_cast<int64_t>(std::trunc(value));
  int64_t seconds = static_cast<int64_t>(std::round(std::fabs(value - std::trunc(value)) * 86400));
  if (seconds >= 86400) {
    seconds = 0;
    days += 1;
  }
  int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days - 25569, year, month, day);
  if (year < 100 || year > 9999) Raise(ErrorCode::Overflow);

  std::string date = std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
  const int64_t hour = seconds / 3600;
  std::string time = std::to_string(hour % 12 == 0 ? 12 : hour % 12) + ":" +
                     FormatDigits(seconds / 60 % 60, 2) + ":" + FormatDigits(seconds % 60, 2) +
                     (hour < 12 ? " AM" : " PM");
  if (days == 0) return time;
  if (seconds == 0) return date;
  return date + " " + time;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  Cursor in(text, true);
  return ScanNumber(in).value;
}

int16_t ToInt16(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) Raise(ErrorCode::Overflow);
  return static_cast<int16_t>(rounded);
}

int32_t ToInt32(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) Raise(ErrorCode::Overflow);
  return static_cast<int32_t>(rounded);
}

std::string NumberToText(int64_t value) {
  if (value < 0) return NumberText(value);
  std::string text(1, ' ');
  text += NumberText(value);
  return text;
}

std::string NumberToText(double value, bool single) {
  std::string text = NumberText(value, single);
  return text.front() == '-' ? text : " " + text;
}

std::string NumberText(int64_t value) {
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

std::string NumberText(double value, bool single) { return FloatText(value, single); }

std::string FormatDigits(int64_t value, int digits) {
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  const size_t length = static_cast<size_t>(written.ptr - buffer);
  std::string out;
  if (value < 0) out.push_back('-');
  if (digits > 0 && length < static_cast<size_t>(digits)) {
    out.append(static_cast<size_t>(digits) - length, '0');
  }
  out.append(buffer, length);
  return out;
}

const unsigned char* UpperCaseTable() { return kUpper.data(); }

std::string UpperCase(std::string_view text) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    out[i] = static_cast<char>(kUpper[static_cast<unsigned char>(text[i])]);
  }
  return out;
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
    case VarType::Null: Raise(ErrorCode::InvalidUseOfNull);
    case VarType::Bool: return value.boolean() ? "True" : "False";
    case VarType::Date: return DateText(value.real());
    default: break;
  }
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
  return VariantToDouble(value) != 0;
}

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) AppendUtf8(out, Cp1252Char(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // The length of the sequence and the range its second byte must lie in, so that
    // overlong forms, surrogates and values past U+10FFFF are refused.
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    char32_t c = lead & (0x7F >> length);
    size_t j = i + 1;
    for (int k = 1; k < length; ++k, ++j) {
      if (j >= text.size()) break;
      const unsigned char next = byte(j);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) break;
      c = (c << 6) | (next & 0x3F);
    }
    // A broken sequence is one "?" for the lead byte and the continuation bytes that fit.
    out.push_back(j - i == static_cast<size_t>(length) ? Cp1252Byte(c) : '?');
    i = j;
  }
  return out;
}

}  // namespace startscreen
