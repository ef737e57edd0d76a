#pragma once
// How numbers become text, as the runtime writes them. None of it depends on the C locale.
#include <cstdint>
#include <string>

namespace startscreen {

// Number-to-text rule: an integer gets one leading blank when not negative, a "-" when
// negative. A floating-point value is written with at most 15 significant digits (7 for a
// single), the shortest such text: period as decimal separator, no thousands separator,
// no decimal point for a whole value, "0.5" with its leading zero, and the exponent form
// "1E+15", "1.5E-05" from a decimal exponent of 15 (single: 7) upwards or below -4.
// Infinities and NaN are written "1.#INF", "-1.#INF" and "1.#QNAN".
std::string NumberToText(int64_t value);
std::string NumberToText(double value, bool single);
// The same without the leading blank of a non-negative number.
std::string NumberText(int64_t value);
std::string NumberText(double value, bool single);

// The "00" and "0000" formats: at least `digits` digits, zeros in front, a negative value
// with its "-" before the zeros ("-01").
std::string FormatDigits(int64_t value, int digits);

}  // namespace startscreen
