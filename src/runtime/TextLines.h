#pragma once
// Text files as lines. Two rules end a line, and each kind of file is read by one of them:
// the platform's line input ends a line at a carriage return or at a carriage return and line
// feed, so a line feed alone stays in the line; the profile functions end a line at either
// character and at the pair.
#include <cstddef>
#include <cstring>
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

namespace line_ends {

// The first line end at or after `p`, or `end`.
inline const char* FindLineEnd(const char* p, const char* end, LineEnds rule) {
  const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
  const char* stop = cr == nullptr ? end : static_cast<const char*>(cr);
  if (rule == LineEnds::kAnyEnd) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
    if (lf != nullptr) stop = static_cast<const char*>(lf);
  }
  return stop;
}

// The first byte after the line end at `stop`.
inline const char* AfterLineEnd(const char* stop, const char* end) {
  if (stop == end) return end;
  return stop + (*stop == '\r' && end - stop >= 2 && stop[1] == '\n' ? 2 : 1);
}

}  // namespace line_ends

// The line at `pos` by the rule, and `pos` moved on to the next line; false at the end of the
// text. The last line needs no end. Inline: the readers of long files call it once a line.
inline bool NextLine(std::string_view text, LineEnds rule, std::size_t& pos, LineSpan& line) {
  if (pos >= text.size()) return false;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* const stop = line_ends::FindLineEnd(begin + pos, end, rule);
  line.begin = pos;
  line.end = static_cast<std::size_t>(stop - begin);
  line.next = pos = static_cast<std::size_t>(line_ends::AfterLineEnd(stop, end) - begin);
  return true;
}

// The lines of `content` by the rule, without their ends, as views into it; the last line
// needs no end, so "a\r\n" is one line, "a\r\n\r\nb" three ("a", "", "b") and "" none.
std::vector<std::string_view> SplitLines(std::string_view content, LineEnds rule = kJournalLineEnds);

// The lines joined, each followed by a carriage return and line feed.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace startscreen
