#pragma once
// The change a start made to a text file, as a person reads it: the lines taken out and put
// in, each change with a few unchanged lines around it, numbered as in the file before and
// after.
#include <string>
#include <string_view>
#include <vector>

namespace startscreen::host {

struct DiffLine {
  enum class Kind { Kept, Removed, Added, Gap };  // Gap: unchanged lines left out
  Kind kind = Kind::Kept;
  int before = 0, after = 0;  // the line's number in each file, from 1; 0 where it has none
  std::string_view text;      // without its line end
};

// The changed lines of `after` against `before` with `context` unchanged lines around each
// change; empty when the lines are the same. Lines end at CR LF, LF or CR.
std::vector<DiffLine> LineDiff(std::string_view before, std::string_view after, int context = 2);

// True when the bytes are no text a diff can show: they hold a zero byte.
bool IsBinary(std::string_view bytes);

}  // namespace startscreen::host
