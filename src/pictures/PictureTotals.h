#pragma once
// The totals file of the picture change journal, PicChange.Log, read without acting on it:
// its first line holds the last entry folded ("LastEntry=mm.dd.yy;hh:mm:ss"), each line after
// it one picture's total ("name=count"). The fold and the host's account of a start read the
// file by this one reader, so both see the same totals.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace startscreen {

// One line of the totals after the first.
struct PictureTotal {
  std::string_view line;     // the whole line, without its end
  std::size_t number = 0;    // its line number, the first line being 1
  bool named = false;        // it holds a "=": the name ends at the last one
  std::string_view name;     // before the last "="; empty for a line without one
  // The count by the leading-number rule (of the whole line when it holds no "="); none for
  // a count beyond the number range, which cannot be read.
  std::optional<double> count;
};

struct PictureTotals {
  bool hasFirstLine = false;  // false for an empty file
  std::string_view firstLine;
  std::vector<PictureTotal> totals;
};

// The lines of `content` by the journal's line rule (kJournalLineEnds), as views into it.
PictureTotals ReadPictureTotals(std::string_view content);

}  // namespace startscreen
