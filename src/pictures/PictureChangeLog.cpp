// The picture change log. The runtime journals every change of the displayed picture in
// Pics.Log, one line each; at every start the new lines are folded into the per-picture
// totals of PicChange.Log, and a journal above 180000 bytes is cut down to its last 100001.
//
// Both files are replaced as a whole (a temporary file in the same folder, renamed over the
// old one), so after any failure each holds either its old or its new content. The journal
// is only shortened once its lines have been folded into totals that were written, so no
// picture change is dropped before it has been counted.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"
#include "pictures/FoldTotals.h"
#include "pictures/JournalMoments.h"
#include "pictures/PictureTotals.h"
#include "pictures/Pictures.h"
#include "runtime/Failure.h"
#include "runtime/TextLines.h"

namespace startscreen {

namespace {

using journal::LaterThan;
using journal::LastDay;
using journal::Moment;
using journal::MomentOf;
using journal::ReadMoment;

constexpr const char* kProcedure = "BilderLogKontrolle";
constexpr int64_t kShortenAbove = 180000;  // bytes
constexpr int64_t kKeptBytes = 100001;     // from byte L - 100000 (the first is byte 1) to the end

// The lines of a text by the journal's line rule (a line ends at CR or CR LF, never at LF
// alone), one after the other, as views into it.
class Lines final {
 public:
  explicit Lines(std::string_view text) : text_(text), cursor_(text, kJournalLineEnds) {}

  // The next line without its end; false after the last one. `whole` is set when the line
  // ends with CR LF.
  bool Next(std::string_view& line, bool& whole) {
    LineSpan span;
    if (!cursor_.Next(span)) return false;
    line = text_.substr(span.begin, span.end - span.begin);
    whole = span.next - span.end == 2;
    return true;
  }
  const char* position() const { return text_.data() + cursor_.position(); }

 private:
  std::string_view text_;
  LineCursor cursor_;
};

// Reports the first picture that does not fit the table; later ones in the same call are
// dropped without another report.
class Overflow final {
 public:
  explicit Overflow(Procedure& proc) : proc_(proc) {}
  void Report() {
    if (reported_) return;
    reported_ = true;
    proc_.Report(RuntimeError(ErrorCode::SubscriptOutOfRange).failure());
  }

 private:
  Procedure& proc_;
  bool reported_ = false;
};

// Phase 1: the totals and the last-entry time of PicChange.Log. False when the file is
// there but could not be read: its totals must then not be overwritten.
bool ReadTotals(Procedure& proc, System& system, const std::string& path, Moment& lastEntry,
                FoldTotals& totals, Overflow& overflow) {
  bool exists = false;
  proc.Step([&] { exists = system.FileExists(path); });
  if (!exists) return true;

  std::string content;
  if (!proc.Step([&] { content = system.ReadFile(path); })) return false;
  const PictureTotals read = ReadPictureTotals(content);
  proc.Step([&] {
    if (!read.hasFirstLine) Raise(ErrorCode::InputPastEndOfFile);
  });
  // Only the columns count; an unread line reads as all zeros (30 November 1999).
  lastEntry = ReadMoment(read.firstLine, 11);

  for (const PictureTotal& total : read.totals) {
    if (totals.full()) {
      overflow.Report();
      continue;
    }
    // A count beyond the number range cannot be read: its line stays as it is, and the
    // report names it.
    if (!total.count) {
      totals.Keep(total.line);
      const std::string where = "line " + std::to_string(total.number) + ": " + std::string(total.line);
      proc.Report(RuntimeError(ErrorCode::Overflow, FailureDetail{path, where}).failure());
      continue;
    }
    proc.Step([&] {
      // A line without "=" is kept as a total without a name that counts the whole line.
      totals.Add(total.name, *total.count);
      if (!total.named) Raise(ErrorCode::InvalidProcedureCall);
    });
  }
  return true;
}

// Phase 2: counts the journal's lines later than the last entry and writes the totals with
// the current time as the new last entry. True when the new totals were written.
// The journal's bytes stay in `journal`, for the shortening, and `irregular` is where the last
// line starts that a shortened journal cannot keep as it stands (an empty line, a line ended
// by a carriage return alone, a last line without an end that holds a line feed), npos for
// none.
bool FoldJournal(Procedure& proc, System& system, const std::string& journalPath,
                 std::string& journal, const std::string& totalsPath, Moment lastEntry,
                 FoldTotals& totals, Overflow& overflow, std::size_t& irregular) {
  std::optional<LocalDateTime> now;
  proc.Step([&] { now = system.Now(); });
  // Without the time the new last entry is unknown; the totals stay as they are.
  if (!now) return false;
  if (!proc.Step([&] { journal = system.ReadFile(journalPath); })) return false;

  LastDay lastDay;
  Lines lines(journal);
  std::string_view line;
  bool whole = false;
  irregular = std::string::npos;
  while (lines.Next(line, whole)) {
    if (line.empty() || !whole) {
      const bool unendedLast = line.data() + line.size() == journal.data() + journal.size();
      if (!unendedLast || line.find('\n') != std::string_view::npos)
        irregular = static_cast<std::size_t>(line.data() - journal.data());
    }
    proc.Step([&] {
      if (!LaterThan(line, lastEntry, lastDay)) return;
      const std::string_view name = line.size() < 19 ? std::string_view{} : line.substr(18);
      if (!totals.Count(name)) overflow.Report();
    });
  }
  return proc.Step([&] { system.ReplaceFile(totalsPath, totals.Render(*now)); });
}

// Phase 3, failures ignored: a journal above 180000 bytes keeps only the complete, non-empty
// lines of its last 100001 bytes, each ended by CR LF. The journal's bytes are not needed
// after it: the kept part may be made of them in place. `irregular` is where the fold saw the
// last line that cannot be kept as it stands.
void ShortenJournal(System& system, const std::string& path, std::string& journal, std::size_t irregular) {
  Quietly([&] {
    const auto length = static_cast<int64_t>(journal.size());
    if (length <= kShortenAbove) return;
    Lines lines(std::string_view(journal).substr(static_cast<std::size_t>(length - kKeptBytes)));
    std::string_view line;
    bool whole = false;
    // The first line read is most likely the end of a line cut by the position; it goes,
    // even when the position happens to fall at the start of a line.
    lines.Next(line, whole);
    // Most often the rest is already as it must be, and goes over as it stands, a last line
    // without its end given one.
    const auto cut = static_cast<std::size_t>(lines.position() - journal.data());
    if (irregular == std::string::npos || irregular < cut) {
      const bool unended = cut < journal.size() && journal.back() != '\n';
      journal.erase(0, cut);
      if (unended) journal.append("\r\n");
      system.ReplaceFile(path, journal);
      return;
    }
    std::string kept;
    kept.reserve(static_cast<std::size_t>(kKeptBytes) + 2);
    // Runs of lines already ended by CR LF go over as they stand.
    const char* run = lines.position();
    const auto flush = [&](const char* upTo) { kept.append(run, static_cast<std::size_t>(upTo - run)); };
    for (const char* start = run; lines.Next(line, whole); start = lines.position()) {
      if (!line.empty() && whole) continue;
      flush(start);
      if (!line.empty()) kept.append(line).append("\r\n");
      run = lines.position();
    }
    flush(lines.position());
    system.ReplaceFile(path, kept);
  });
}

}  // namespace

void BilderLogKontrolle(StartScreen& control) {
  Module& m = control.module();
  Procedure proc(m, kProcedure);
  System& system = m.system();

  std::string totalsPath, journalPath, scratch;
  if (!proc.Step([&] {
        totalsPath = m.ResolvePath("PicChange.Log");
        journalPath = m.ResolvePath("Pics.Log");
        scratch = m.ResolvePath("Pics.Tmp");
      }))
    return;

  Moment lastEntry = MomentOf(2000, 2, 1, 0, 0, 0);
  FoldTotals totals;
  Overflow overflow(proc);
  if (!ReadTotals(proc, system, totalsPath, lastEntry, totals, overflow)) return;

  bool journalExists = false;
  proc.Step([&] { journalExists = system.FileExists(journalPath); });
  if (!journalExists) return;
  // The journal is read once: its lines are folded and its tail kept from the same bytes.
  std::string journal;
  std::size_t irregular = std::string::npos;
  if (FoldJournal(proc, system, journalPath, journal, totalsPath, lastEntry, totals, overflow, irregular))
    ShortenJournal(system, journalPath, journal, irregular);
  // The journal is replaced without a scratch file; one left by an earlier version goes.
  Quietly([&] {
    if (system.FileExists(scratch)) system.DeleteFile(scratch);
  });
}

}  // namespace startscreen
