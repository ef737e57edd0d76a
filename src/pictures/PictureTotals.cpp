/*
 * Splits the totals text in one pass into its first line and the numbered lines after it; every
 * text it returns is a view that lives only as long as the caller's `content`.
 */
#include "pictures/PictureTotals.h"

#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/TextLines.h"

namespace startscreen {

PictureTotals ReadPictureTotals(std::string_view content) {
  PictureTotals read;
  LineCursor lines(content, kJournalLineEnds);
  LineSpan span;
  if (!lines.Next(span)) return read;
  read.hasFirstLine = true;
  read.firstLine = content.substr(span.begin, span.end - span.begin);
  // Numbering starts at 2 because the first line is already taken: "a=b=7" there gives name "a=b"
  // and count 7.
  for (std::size_t number = 2; lines.Next(span); ++number) {
    PictureTotal& total = read.totals.emplace_back();
    total.line = content.substr(span.begin, span.end - span.begin);
    total.number = number;
    // The count never holds "=", so the last one ends the name even when the name has one.
    const std::size_t equals = total.line.rfind('=');
    total.named = equals != std::string_view::npos;
    if (total.named) total.name = total.line.substr(0, equals);
    // An unreadable count empties only its own entry; the loop goes on.
    try {
      total.count = LeadingNumber(total.named ? total.line.substr(equals + 1) : total.line);
    } catch (const RuntimeError&) {
      total.count.reset();
    }
  }
  return read;
}

}  // namespace startscreen
