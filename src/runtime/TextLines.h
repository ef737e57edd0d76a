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

// The lines of a text one after another by a rule. Each line end is searched for once: the
// next CR and the next LF found are kept until the reading has passed them, so that a text
// whose lines all end in one of the two is still read in one pass (looking for the other
// afresh at every line would read the rest of the text each time). Inline: the readers of
// long files call Next once a line.
class LineCursor final {
 public:
  LineCursor(std::string_view text, LineEnds rule)
      : text_(text), rule_(rule), cr_(Find('\r')), lf_(rule == LineEnds::kAnyEnd ? Find('\n') : text.size()) {}

  // The next line, and the position moved on to the line after it; false at the end of the
  // text. The last line needs no end.
  bool Next(LineSpan& line) {
    const std::size_t size = text_.size();
    if (pos_ >= size) return false;
    if (cr_ < pos_) cr_ = Find('\r');
    std::size_t stop = cr_;
    if (rule_ == LineEnds::kAnyEnd) {
      if (lf_ < pos_) lf_ = Find('\n');
      if (lf_ < stop) stop = lf_;
    }
    line.begin = pos_;
    line.end = stop;
    if (stop == size) pos_ = size;
    else pos_ = stop + (text_[stop] == '\r' && stop + 1 < size && text_[stop + 1] == '\n' ? 2 : 1);
    line.next = pos_;
    return true;
  }
  // Where the next line starts.
  std::size_t position() const { return pos_; }

 private:
  // The first `c` at or after the position, or the end of the text.
  std::size_t Find(char c) const {
    const void* found = std::memchr(text_.data() + pos_, c, text_.size() - pos_);
    return found == nullptr ? text_.size() : static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
  }

  std::string_view text_;
  LineEnds rule_;
  std::size_t pos_ = 0;
  // The next CR and LF (or the end) at or after where each was last looked for; one that
  // lies before the position is looked for again.
  std::size_t cr_, lf_;
};

// The lines of `content` by the rule, without their ends, as views into it; the last line
// needs no end, so "a\r\n" is one line, "a\r\n\r\nb" three ("a", "", "b") and "" none.
std::vector<std::string_view> SplitLines(std::string_view content, LineEnds rule = kJournalLineEnds);

// The lines joined, each followed by a carriage return and line feed.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace startscreen
