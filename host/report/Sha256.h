#pragma once
// SHA-256 of a file's bytes, as sha256sum prints it: the fingerprint a commissioning record
// names each file by, so that a later look at the panel can tell whether a file is still the
// one that was checked.
#include <string>
#include <string_view>

namespace startscreen::host {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace startscreen::host
