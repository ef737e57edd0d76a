#pragma once
// The system's value rules: how text becomes a number, how numbers become text, how
// numbers are narrowed to 16 and 32 bits, and how Windows-1252 text is upper-cased.
// Every routine that converts a value goes through these, so they behave alike everywhere.
// None of them depends on the C locale.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace startscreen {

// Leading-number rule: drop every blank, tab and line feed, then read the longest leading
// part that forms a number (sign, digits with at most one period, exponent with E or D of
// either case; an exponent without digits is not part of the number). No such part gives
// 0. "12abc" is 12, " 1 2" is 12, "1e3" is 1000, "1,5" is 1, "1d2" is 100.
// "&H1F" is read as hexadecimal, "&O17" as octal (letters of either case): a value up to
// &HFFFF is a 16-bit two's-complement integer ("&HFFFF" is -1), up to &HFFFFFFFF a 32-bit
// one ("&HFFFFFFFF" is -1, "&H10000" is 65536); leading zeros do not count. A longer value
// is taken as it stands, unsigned, so that narrowing it later overflows instead of
// wrapping. A number beyond the double range throws the overflow failure.
double LeadingNumber(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour, and narrows; a value
// outside the target range (or not finite) throws the overflow failure.
int16_t ToInt16(double value);
int32_t ToInt32(double value);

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

// The platform's locale-aware upper-casing of Windows-1252 text ("ä" becomes "Ä", "ÿ"
// becomes "Ÿ"; "ß" and "µ" stay as they are).
std::string UpperCase(std::string_view text);
// The same as a table of the 256 bytes, for callers that go through names byte by byte.
const unsigned char* UpperCaseTable();

// The text form of a tagged value for an INI file: numbers by NumberText, texts
// unchanged, booleans "true"/"false". Other kinds return false and leave `out` alone.
bool IniText(const Variant& value, std::string& out);
// The general text form of a value: empty text for Empty, numbers by NumberText, "True" or
// "False", a text itself, a date in the fixed form "M/D/YYYY h:mm:ss AM" (the date part
// left out on 12/30/1899, the time part at midnight); a null has none and throws "Invalid
// use of Null", a date outside the years 100 to 9999 throws the overflow failure.
std::string GeneralText(const Variant& value);

// Conversions of a tagged value, as a runtime read hands it over. A text converts only
// when it is a number as a whole (blanks and tabs around it allowed, "&H10" allowed), else
// "Type mismatch"; a null throws "Invalid use of Null"; Empty is 0.
int16_t VariantToInt16(const Variant& value);  // rounded as ToInt16, overflow failure
double VariantToDouble(const Variant& value);  // a boolean is -1 or 0
bool VariantToBool(const Variant& value);      // any non-zero number is true; also "true"/"false"

// Strips leading and trailing spaces (blanks only).
std::string TrimBlanks(std::string_view text);

// Windows-1252 text to UTF-8 and back, by the full Windows-1252 table (the five undefined
// bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D stand for U+0081 and so on). Characters without a
// Windows-1252 form, and each malformed UTF-8 sequence, become "?".
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

}  // namespace startscreen
