#pragma once
// The system's value rules: how numbers are narrowed to 16 and 32 bits and how a tagged value
// converts to text, a number or a truth value, by the number rules of NumberReading.h and
// NumberWriting.h. Every routine that converts a value goes through these, so they behave
// alike everywhere. None of them depends on the C locale.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace startscreen {

// Rounds to the nearest integer, halves to the even neighbour, and narrows; a value
// outside the target range (or not finite) throws the overflow failure.
int16_t ToInt16(double value);
int32_t ToInt32(double value);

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

}  // namespace startscreen
