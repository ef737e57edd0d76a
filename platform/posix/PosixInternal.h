#pragma once
// Helpers shared by the parts of the POSIX System: the one place that turns errno into the
// failure the platform raises, file names compared as the Windows file system compares them,
// and the numbers of profile values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "posix/SystemCalls.h"
#include "runtime/Failure.h"

namespace startscreen::posix {

// The failure the platform raises when a file call on `localPath` failed with `err`: a missing
// name is "File not found" when its folder exists and "Path not found" when it does not.
RuntimeError FileFailure(int err, const std::string& localPath);
[[noreturn]] void RaiseFileFailure(int err, const std::string& localPath);

// True when two file names are equal without regard to letter case: ASCII and the Latin
// letters of Windows-1252, each name read as UTF-8 where it is well-formed, else as
// Windows-1252.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The leading number of a profile value, with an optional sign, in decimal or after "0x",
// "0o" or "0b" (small letters) in hexadecimal, octal or binary.
int32_t LeadingProfileInteger(std::string_view value);

}  // namespace startscreen::posix

namespace startscreen::posix {

// The whole content of a regular file; none, with `err` set to the errno of the failure, when
// it cannot be read.
std::optional<std::string> ReadWholeFile(SystemCalls& calls, const std::string& localPath,
                                         int& err);

}  // namespace startscreen::posix
