#pragma once
// The system's value rules: how text becomes a number, how numbers become text, how
// numbers are narrowed to 16 and 32 bits, and how Windows-1252 text is upper-cased.
// Every routine that converts a value goes through these, so they behave alike everywhere.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace startscreen {

// Leading-number rule: drop every blank, tab and line feed, then read the longest leading
// part that forms a number (sign, digits with at most one period, exponent with E or D).
// "&H1F" is read as hexadecimal, "&O17" as octal. No such part gives 0. "12abc" is 12,
// " 1 2" is 12, "1e3" is 1000, "1,5" is 1.
double LeadingNumber(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour, and narrows; a value
// outside the target range (or not finite) throws the overflow failure.
int16_t ToInt16(double value);
int32_t ToInt32(double value);

// Number-to-text rule: an integer gets one leading blank when not negative, a "-" when
// negative; a floating-point value uses the period whatever the locale.
std::string NumberToText(int64_t value);
std::string NumberToText(double value, bool single);
// The same without the leading blank of a non-negative number.
std::string NumberText(int64_t value);
std::string NumberText(double value, bool single);

// The "00" and "0000" formats: at least `digits` digits, zeros in front.
std::string FormatDigits(int64_t value, int digits);

// The platform's locale-aware upper-casing of Windows-1252 text ("ä" becomes "Ä").
std::string UpperCase(std::string_view text);

// The text form of a tagged value for an INI file: numbers by NumberText, texts
// unchanged, booleans "true"/"false". Other kinds return false and leave `out` alone.
bool IniText(const Variant& value, std::string& out);
// The general text form of a value of another kind (a date, an empty value);
// a null has none and throws "Invalid use of Null".
std::string GeneralText(const Variant& value);

// Conversions of a tagged value, as a runtime read hands it over.
int16_t VariantToInt16(const Variant& value);  // a text must be a number, else "Type mismatch"
bool VariantToBool(const Variant& value);      // any non-zero number is true

// Strips leading and trailing spaces (blanks only).
std::string TrimBlanks(std::string_view text);

// Windows-1252 text to UTF-8 and back; characters without a Windows-1252 form become "?".
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

}  // namespace startscreen
