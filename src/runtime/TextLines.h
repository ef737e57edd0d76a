#pragma once
// Text files as lines, by the rule of the platform's line input: a line ends at a carriage
// return or at a carriage return and line feed; a line feed alone stays in the line.
#include <string>
#include <string_view>
#include <vector>

namespace startscreen {

// The lines of `content`, without their ends, as views into it; the last line needs no
// end, so "a\r\n" is one line, "a\r\n\r\nb" three ("a", "", "b") and "" none.
std::vector<std::string_view> SplitLines(std::string_view content);

// The lines joined, each followed by a carriage return and line feed.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace startscreen
