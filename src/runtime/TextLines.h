#pragma once
// Text files as lines. Two rules end a line, and each kind of file is read by one of them:
// the platform's line input ends a line at a carriage return or at a carriage return and line
// feed, so a line feed alone stays in the line; the profile functions end a line at either
// character and at the pair.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace startscreen {

enum class LineEnds {
  kLineInput,  // CR LF or CR
  kAnyEnd,     // CR LF, CR or LF
};

// The rule of each kind of file.
inline constexpr LineEnds kJournalLineEnds = LineEnds::kLineInput;       // Pics.Log, PicChange.Log
inline constexpr LineEnds kSoftwareListLineEnds = LineEnds::kLineInput;  // C:\Software.txt
inline constexpr LineEnds kProfileLineEnds = LineEnds::kAnyEnd;          // files read by the profile functions

// Where one line lies in a text: its first byte, one past its last byte before the line end,
// and the first byte of the next line.
struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// The line at `pos` by the rule, and `pos` moved on to the next line; false at the end of the
// text. The last line needs no end.
bool NextLine(std::string_view text, LineEnds rule, std::size_t& pos, LineSpan& line);

// The lines of `content` by the rule, without their ends, as views into it; the last line
// needs no end, so "a\r\n" is one line, "a\r\n\r\nb" three ("a", "", "b") and "" none.
std::vector<std::string_view> SplitLines(std::string_view content, LineEnds rule = kJournalLineEnds);

// The lines joined, each followed by a carriage return and line feed.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace startscreen
