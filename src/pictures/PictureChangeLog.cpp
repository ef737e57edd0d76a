// The picture change log. The runtime journals every change of the displayed picture in
// Pics.Log, one line each; at every start the new lines are folded into the per-picture
// totals of PicChange.Log, and a journal above 180000 bytes is cut down to its last 100001.
//
// Both files are replaced as a whole (a temporary file in the same folder, renamed over the
// old one), so after any failure each holds either its old or its new content. The journal
// is only shortened once its lines have been folded into totals that were written, so no
// picture change is dropped before it has been counted.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"
#include "pictures/PictureTotals.h"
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

// The year of a two-digit year: below 90 it is 20yy, otherwise 19yy.
int64_t YearOf(int64_t yy) { return yy < 90 ? 2000 + yy : 1900 + yy; }

// The day number of the date last read: a journal holds long runs of lines of one day.
struct LastDay {
  int64_t key = -1;
  int64_t days = 0;
};

// The moment written at `column` (1-based) as mm.dd.yy;hh:mm:ss: any moment, fields out of
// place or out of range included.
Moment ReadAnyMoment(std::string_view line, std::size_t column) {
  return MomentOf(YearOf(Field(line, column + 6)), Field(line, column), Field(line, column + 3),
                  Field(line, column + 9), Field(line, column + 12), Field(line, column + 15));
}

// The same moment, read fast where the line holds it as it should.
inline Moment ReadMoment(std::string_view line, std::size_t column, LastDay* lastDay = nullptr) {
  // Nearly every line has its twelve digits where they belong, with the fields in range:
  // read them straight.
  if (line.size() < column + 16) return ReadAnyMoment(line, column);
  const char* c = line.data() + column - 1;
  const auto digit = [c](int at) { return static_cast<unsigned>(static_cast<unsigned char>(c[at]) - '0'); };
  bool digits = true;  // all twelve tested, without a branch for each
  for (int at : {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16}) digits &= digit(at) <= 9;
  if (!digits) return ReadAnyMoment(line, column);
  const auto two = [&digit](int at) { return static_cast<int64_t>(digit(at) * 10 + digit(at + 1)); };
  const int64_t year = YearOf(two(6));
  if (lastDay == nullptr) return MomentOf(year, two(0), two(3), two(9), two(12), two(15));
  const int64_t key = (year * 100 + two(0)) * 100 + two(3);
  if (key != lastDay->key) *lastDay = {key, MomentOf(year, two(0), two(3), 0, 0, 0) / 86400};
  return lastDay->days * 86400 + two(9) * 3600 + two(12) * 60 + two(15);
}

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

// The totals of one call: at most 200 pictures in the order they were first seen.
class Totals final {
 public:
  Totals() { entries_.reserve(kCapacity); }
  Totals(const Totals&) = delete;
  Totals& operator=(const Totals&) = delete;

  bool full() const { return entries_.size() >= kCapacity; }

  // Appends a total; false (and nothing stored) when the table is full.
  bool Add(std::string_view name, double count) {
    if (full()) return false;
    entries_.push_back({std::string(name), count, true, {}, KeyOf(name)});
    Index(entries_.size() - 1);
    return true;
  }

  // Appends the line of a total that could not be read, to be written back as it is; it
  // takes a place in the table but counts no picture change.
  bool Keep(std::string_view line) {
    if (full()) return false;
    entries_.push_back({{}, 0, false, std::string(line), {}});
    return true;
  }

  // Counts one change of the picture: the first total of that exact name that could be read
  // grows by 1, or a new total of 1 is added; false when the name is new and the table is
  // full.
  bool Count(std::string_view name) {
    const Key key = KeyOf(name);
    for (std::size_t at = key.hash;; at = (at + 1) & (kIndexSize - 1)) {
      const uint16_t slot = index_[at];
      if (slot == 0) break;
      Entry& entry = entries_[slot - 1u];
      if (entry.key.Matches(key) && (name.size() <= 16 || entry.name == name)) {
        entry.count += 1;
        return true;
      }
    }
    return Add(name, 1);
  }

  // The content of PicChange.Log: the last-entry line, then one "name=count" line each.
  std::string Render(const LocalDateTime& lastEntry) const {
    std::string out;
    std::size_t size = 32;
    for (const Entry& entry : entries_) size += entry.name.size() + entry.kept.size() + 28;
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
    for (const Entry& entry : entries_) {
      if (entry.readable) {
        out += entry.name;
        out += '=';
        AppendCount(out, entry.count);
      } else {
        out += entry.kept;
      }
      out += "\r\n";
    }
    return out;
  }

 private:
  static constexpr std::size_t kIndexSize = 512;  // a power of two, above twice the table

  // A picture name by its length and its first and last eight bytes, which hold the whole
  // of a name of up to 16 bytes, and a hash of them: the place in the index to start at.
  struct Key {
    std::size_t size = 0;
    uint64_t head = 0, tail = 0;
    std::size_t hash = 0;
    bool Matches(const Key& other) const { return size == other.size && head == other.head && tail == other.tail; }
  };

  static Key KeyOf(std::string_view name) {
    Key key;
    key.size = name.size();
    if (key.size >= 8) {
      std::memcpy(&key.head, name.data(), 8);
      std::memcpy(&key.tail, name.data() + key.size - 8, 8);
    } else {
      for (std::size_t k = 0; k < key.size; ++k) key.head |= uint64_t{static_cast<unsigned char>(name[k])} << (8 * k);
    }
    uint64_t hash = (key.head * 0x9E3779B97F4A7C15ull) ^ (key.tail + key.size) * 0xC2B2AE3D27D4EB4Full;
    hash ^= hash >> 29;
    key.hash = static_cast<std::size_t>(hash * 0xFF51AFD7ED558CCDull >> 40) & (kIndexSize - 1);
    return key;
  }

  struct Entry {
    std::string name;
    double count;
    bool readable;
    std::string kept;  // the line of a total that could not be read
    Key key;
  };

  // Enters a total in the index, unless an earlier one has its name: the first one counts.
  void Index(std::size_t number) {
    const Entry& added = entries_[number];
    for (std::size_t at = added.key.hash;; at = (at + 1) & (kIndexSize - 1)) {
      uint16_t& slot = index_[at];
      if (slot == 0) {
        slot = static_cast<uint16_t>(number + 1);
        return;
      }
      if (entries_[slot - 1u].name == added.name) return;
    }
  }

  // The count as decimal text without blanks: a whole count below 10^15, as every count
  // is, by its digits; any other by the number-to-text rule.
  static void AppendCount(std::string& out, double count) {
    if (count > -1e15 && count < 1e15 && count == std::trunc(count)) {
      char digits[24];
      const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(count));
      out.append(digits, written.ptr);
      return;
    }
    out += NumberText(count, false);
  }

  std::vector<Entry> entries_;
  std::array<uint16_t, kIndexSize> index_{};  // entry number + 1, 0 for a free place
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
// The journal's bytes stay in `journal`, for the shortening.
bool FoldJournal(Procedure& proc, System& system, const std::string& journalPath,
                 std::string& journal, const std::string& totalsPath, Moment lastEntry,
                 Totals& totals, Overflow& overflow) {
  std::optional<LocalDateTime> now;
  proc.Step([&] { now = system.Now(); });
  // Without the time the new last entry is unknown; the totals stay as they are.
  if (!now) return false;
  if (!proc.Step([&] { journal = system.ReadFile(journalPath); })) return false;

  LastDay lastDay;
  Lines lines(journal);
  std::string_view line;
  bool whole = false;
  while (lines.Next(line, whole)) {
    proc.Step([&] {
      if (ReadMoment(line, 1, &lastDay) <= lastEntry) return;
      const std::string_view name = line.size() < 19 ? std::string_view{} : line.substr(18);
      if (!totals.Count(name)) overflow.Report();
    });
  }
  return proc.Step([&] { system.ReplaceFile(totalsPath, totals.Render(*now)); });
}

// Phase 3, failures ignored: a journal above 180000 bytes keeps only the complete, non-empty
// lines of its last 100001 bytes, each ended by CR LF.
void ShortenJournal(System& system, const std::string& path, std::string_view journal) {
  Quietly([&] {
    const auto length = static_cast<int64_t>(journal.size());
    if (length <= kShortenAbove) return;
    Lines lines(journal.substr(static_cast<std::size_t>(length - kKeptBytes)));
    std::string_view line;
    bool whole = false;
    // The first line read is most likely the end of a line cut by the position; it goes,
    // even when the position happens to fall at the start of a line.
    lines.Next(line, whole);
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
  Totals totals;
  Overflow overflow(proc);
  if (!ReadTotals(proc, system, totalsPath, lastEntry, totals, overflow)) return;

  bool journalExists = false;
  proc.Step([&] { journalExists = system.FileExists(journalPath); });
  if (!journalExists) return;
  // The journal is read once: its lines are folded and its tail kept from the same bytes.
  std::string journal;
  if (FoldJournal(proc, system, journalPath, journal, totalsPath, lastEntry, totals, overflow))
    ShortenJournal(system, journalPath, journal);
  // The journal is replaced without a scratch file; one left by an earlier version goes.
  Quietly([&] {
    if (system.FileExists(scratch)) system.DeleteFile(scratch);
  });
}

}  // namespace startscreen
