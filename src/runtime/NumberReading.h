#pragma once
// How text becomes a number: the leading-number rule of the INI and profile values, and the
// whole-text rule of a runtime value's conversion. Neither depends on the C locale.
#include <string_view>

namespace startscreen {

// Leading-number rule: drop every blank, tab and line feed, then read the longest leading
// part that forms a number (sign, digits with at most one period, exponent with E or D of
// either case; an exponent without digits is not part of the number). No such part gives
// 0. "12abc" is 12, " 1 2" is 12, "1e3" is 1000, "1,5" is 1, "1d2" is 100.
// "&H1F" is read as hexadecimal, "&O17" as octal (letters of either case): a value up to
// &HFFFF is a 16-bit two's-complement integer ("&HFFFF" is -1), up to &HFFFFFFFF a 32-bit
// one ("&HFFFFFFFF" is -1, "&H10000" is 65536); leading zeros do not count. A longer value
// is taken as it stands, unsigned, so that narrowing it later overflows instead of
// wrapping. A number beyond the double range, decimal, hexadecimal or octal, throws the
// overflow failure: no text reads as an infinity or NaN.
double LeadingNumber(std::string_view text);

// A text that is a number as a whole, with blanks and tabs around it ("&H10" allowed): true
// with its value, false when it is no number. A number beyond the double range throws the
// overflow failure.
bool WholeNumber(std::string_view text, double& value);

}  // namespace startscreen
