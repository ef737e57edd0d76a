#include "runtime/NumberReading.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "runtime/Failure.h"

namespace startscreen {

namespace {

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
  if (big) {
    // As a decimal number does, a value beyond the double range overflows.
    if (!std::isfinite(approx)) Raise(ErrorCode::Overflow);
    result.value = approx;
  } else if (exact <= 0xFFFFu) {
    result.value = static_cast<int16_t>(static_cast<uint16_t>(exact));
  } else if (exact <= 0xFFFFFFFFu) {
    result.value = static_cast<int32_t>(static_cast<uint32_t>(exact));
  } else {
    result.value = static_cast<double>(exact);
  }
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

}  // namespace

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

double LeadingNumber(std::string_view text) {
  Cursor in(text, true);
  return ScanNumber(in).value;
}

}  // namespace startscreen
