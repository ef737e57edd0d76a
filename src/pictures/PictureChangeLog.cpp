// The picture change log. The runtime journals every change of the displayed picture in
// Pics.Log, one line each; at every start the new lines are folded into the per-picture
// totals of PicChange.Log, and a journal above 180000 bytes is cut down to its last 100001.
//
// Both files are replaced as a whole (a temporary file in the same folder, renamed over the
// old one), so after any failure each holds either its old or its new content. The journal
// is only shortened once its lines have been folded into totals that were written, so no
// picture change is dropped before it has been counted.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"
#include "pictures/Pictures.h"
#include "runtime/Calendar.h"
#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/NumberWriting.h"
#include "runtime/TextLines.h"

namespace startscreen {

namespace {

constexpr const char* kProcedure = "BilderLogKontrolle";
constexpr std::size_t kCapacity = 200;
constexpr int64_t kShortenAbove = 180000;  // bytes
constexpr int64_t kKeptBytes = 100001;     // from byte L - 100000 (the first is byte 1) to the end

// A moment as whole seconds counted from 1 January 1970; only its order matters.
using Moment = int64_t;

// The date plus the time of day, each field allowed outside its range: a month of 0 is
// December of the year before, a day of 0 the last day of the month before, a minute of 60
// the next hour, and so on.
Moment MomentOf(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                int64_t second) {
  const int64_t days = DaysFromCivil(year, month, day);
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The numeric value of the two characters at `column` (1-based): blanks skipped, no number
// reads 0, a fraction rounds to the nearest whole value (halves to the even one).
int64_t Field(std::string_view line, std::size_t column) {
  if (column - 1 >= line.size()) return 0;
  const std::string_view two = line.substr(column - 1, 2);
  // Two digits, as nearly every line has them, need no scan.
  if (two.size() == 2 && IsDigit(two[0]) && IsDigit(two[1])) return (two[0] - '0') * 10 + (two[1] - '0');
  return static_cast<int64_t>(std::nearbyint(LeadingNumber(two)));
}

// The moment written at `column` (1-based) as mm.dd.yy;hh:mm:ss; a year below 90 is 20yy,
// otherwise 19yy.
// The day number of the date last read: a journal holds long runs of lines of one day.
struct LastDay {
  int64_t key = -1;
  int64_t days = 0;
};

Moment ReadMoment(std::string_view line, std::size_t column, LastDay* lastDay = nullptr) {
  // Nearly every line has its twelve digits where they belong, with the fields in range:
  // read them straight.
  if (line.size() >= column + 16) {
    const char* c = line.data() + column - 1;
    bool digits = true;
    for (int at : {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16}) digits = digits && IsDigit(c[at]);
    if (digits) {
      const auto two = [c](int at) { return static_cast<int64_t>((c[at] - '0') * 10 + (c[at + 1] - '0')); };
      const int64_t yy = two(6);
      const int64_t year = yy < 90 ? 2000 + yy : 1900 + yy;
      if (lastDay == nullptr) return MomentOf(year, two(0), two(3), two(9), two(12), two(15));
      const int64_t key = (year * 100 + two(0)) * 100 + two(3);
      if (key != lastDay->key) *lastDay = {key, MomentOf(year, two(0), two(3), 0, 0, 0) / 86400};
      return lastDay->days * 86400 + two(9) * 3600 + two(12) * 60 + two(15);
    }
  }
  const int64_t yy = Field(line, column + 6);
  return MomentOf(yy < 90 ? 2000 + yy : 1900 + yy, Field(line, column), Field(line, column + 3),
                  Field(line, column + 9), Field(line, column + 12), Field(line, column + 15));
}


// The totals of one call: at most 200 pictures in the order they were first seen.
class Totals final {
 public:
  // The names never move: the table holds its 200 slots from the start, and the index
  // refers to the stored names.
  Totals() {
    names_.reserve(kCapacity);
    counts_.reserve(kCapacity);
    index_.reserve(2 * kCapacity);
  }
  Totals(const Totals&) = delete;
  Totals& operator=(const Totals&) = delete;

  bool full() const { return names_.size() >= kCapacity; }
  std::size_t size() const { return names_.size(); }

  // Appends an entry; false (and nothing stored) when the table is full.
  bool Add(std::string_view name, double count) {
    if (full()) return false;
    Store(name, count);
    return true;
  }

  // Counts one change of the picture: the first entry of that exact name grows by 1, or a
  // new entry with 1 is added; false when the name is new and the table is full.
  bool Count(std::string_view name) {
    const auto found = index_.find(name);
    if (found != index_.end()) {
      counts_[found->second] += 1;
      return true;
    }
    if (full()) return false;
    Store(name, 1);
    return true;
  }

  // The content of PicChange.Log: the last-entry line, then one "name=count" line each.
  std::string Render(const LocalDateTime& lastEntry) const {
    std::string out;
    std::size_t size = 32;
    for (const std::string& name : names_) size += name.size() + 24;
    out.reserve(size);
    out += "LastEntry=";
    out += FormatDigits(lastEntry.month, 2);
    out += '.';
    out += FormatDigits(lastEntry.day, 2);
    out += '.';
    out += FormatDigits(((lastEntry.year % 100) + 100) % 100, 2);
    out += ';';
    out += FormatDigits(lastEntry.hour, 2);
    out += ':';
    out += FormatDigits(lastEntry.minute, 2);
    out += ':';
    out += FormatDigits(lastEntry.second, 2);
    out += "\r\n";
    for (std::size_t i = 0; i < names_.size(); ++i) {
      out += names_[i];
      out += '=';
      out += NumberText(counts_[i], false);
      out += "\r\n";
    }
    return out;
  }

 private:
  // Appends an entry; a name already in the table keeps its first entry in the index.
  void Store(std::string_view name, double count) {
    names_.emplace_back(name);
    counts_.push_back(count);
    index_.emplace(names_.back(), names_.size() - 1);
  }

  std::vector<std::string> names_;
  std::vector<double> counts_;
  // 64-bit FNV-1a: picture names are short, and a light hash beats the general one here.
  struct NameHash {
    std::size_t operator()(std::string_view name) const noexcept {
      uint64_t hash = 1469598103934665603ull;
      for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
      return static_cast<std::size_t>(hash);
    }
  };
  std::unordered_map<std::string_view, std::size_t, NameHash> index_;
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
                Totals& totals, Overflow& overflow) {
  bool exists = false;
  proc.Step([&] { exists = system.FileExists(path); });
  if (!exists) return true;

  std::string content;
  if (!proc.Step([&] { content = system.ReadFile(path); })) return false;
  const std::vector<std::string_view> lines = SplitLines(content);

  std::string_view first;
  proc.Step([&] {
    if (lines.empty()) Raise(ErrorCode::InputPastEndOfFile);
    first = lines.front();
  });
  // Only the columns count; an unread line reads as all zeros (30 November 1999).
  lastEntry = ReadMoment(first, 11);

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    proc.Step([&] {
      if (totals.full()) return overflow.Report();
      // The count never holds "=", so the last one ends the name even when the name has one.
      const std::size_t equals = line.rfind('=');
      if (equals != std::string_view::npos) {
        totals.Add(line.substr(0, equals), LeadingNumber(line.substr(equals + 1)));
        return;
      }
      // Kept as an entry without a name that counts the whole line.
      totals.Add({}, LeadingNumber(line));
      Raise(ErrorCode::InvalidProcedureCall);
    });
  }
  return true;
}

// Phase 2: counts the journal's lines later than the last entry and writes the totals with
// the current time as the new last entry. True when the new totals were written.
bool FoldJournal(Procedure& proc, System& system, const std::string& journal,
                 const std::string& totalsPath, Moment lastEntry, Totals& totals,
                 Overflow& overflow) {
  std::optional<LocalDateTime> now;
  proc.Step([&] { now = system.Now(); });
  // Without the time the new last entry is unknown; the totals stay as they are.
  if (!now) return false;

  std::string content;
  if (!proc.Step([&] { content = system.ReadFile(journal); })) return false;
  LastDay lastDay;
  for (const std::string_view line : SplitLines(content)) {
    proc.Step([&] {
      if (ReadMoment(line, 1, &lastDay) <= lastEntry) return;
      const std::string_view name = line.size() < 19 ? std::string_view{} : line.substr(18);
      if (!totals.Count(name)) overflow.Report();
    });
  }
  return proc.Step([&] { system.ReplaceFile(totalsPath, totals.Render(*now)); });
}

// Phase 3, failures ignored: a journal above 180000 bytes keeps only the complete, non-empty
// lines of its last 100001 bytes.
void ShortenJournal(System& system, const std::string& journal) {
  Quietly([&] {
    const int64_t length = system.FileLength(journal);
    if (length <= kShortenAbove) return;
    const std::string tail = system.ReadFile(journal, length - kKeptBytes);
    const std::vector<std::string_view> lines = SplitLines(tail);
    std::string kept;
    kept.reserve(tail.size() + 2);
    // The first line read is most likely the end of a line cut by the position; it goes,
    // even when the position happens to fall at the start of a line.
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      kept += lines[i];
      kept += "\r\n";
    }
    system.ReplaceFile(journal, kept);
  });
}

}  // namespace

void BilderLogKontrolle(StartScreen& control) {
  Module& m = control.module();
  Procedure proc(m, kProcedure);
  System& system = m.system();

  std::string totalsPath, journal, scratch;
  if (!proc.Step([&] {
        totalsPath = m.ResolvePath("PicChange.Log");
        journal = m.ResolvePath("Pics.Log");
        scratch = m.ResolvePath("Pics.Tmp");
      }))
    return;

  Moment lastEntry = MomentOf(2000, 2, 1, 0, 0, 0);
  Totals totals;
  Overflow overflow(proc);
  if (!ReadTotals(proc, system, totalsPath, lastEntry, totals, overflow)) return;

  bool journalExists = false;
  proc.Step([&] { journalExists = system.FileExists(journal); });
  if (!journalExists) return;
  if (FoldJournal(proc, system, journal, totalsPath, lastEntry, totals, overflow))
    ShortenJournal(system, journal);
  // The journal is replaced without a scratch file; one left by an earlier version goes.
  Quietly([&] {
    if (system.FileExists(scratch)) system.DeleteFile(scratch);
  });
}

}  // namespace startscreen
