#pragma once
// The INI document's file as its write-back leaves it.
#include <string>

#include "module/IniTables.h"

namespace startscreen::ini {

// The bytes read, with each changed value in its place, each added entry after the line of
// its section's last entry read from the file (or of its header), and each added section at
// the end; every other line byte for byte.
std::string WrittenBack(const IniDocument& doc);

}  // namespace startscreen::ini
