#pragma once
// Reads a JSON text into a Json value, as the trace's writer writes it: objects keep their
// keys in order, numbers without a fraction or exponent are integers.
#include <optional>
#include <string_view>

#include "hosting/Json.h"

namespace startscreen::host {

// The value of the whole text; empty when it is no JSON text or has anything after the
// value but blanks.
std::optional<Json> ReadJson(std::string_view text);

}  // namespace startscreen::host
