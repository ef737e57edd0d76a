#pragma once
// Lines of a text file as the platform's line input reads them.
#include <string>
#include <string_view>
#include <vector>

namespace startscreen {

// A line ends at CR or at CR LF; a line feed alone does not end a line. The last line needs
// no terminator; an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view content);

}  // namespace startscreen
