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

// The day number of the date last read, by its eight bytes as written: a journal holds long
// runs of lines of one day.
struct LastDay {
  uint64_t written = 0;
  bool known = false;
  int64_t days = 0;
};

// The moment written at `column` (1-based) as mm.dd.yy;hh:mm:ss: any moment, fields out of
// place or out of range included.
Moment ReadAnyMoment(std::string_view line, std::size_t column) {
  return MomentOf(YearOf(Field(line, column + 6)), Field(line, column), Field(line, column + 3),
                  Field(line, column + 9), Field(line, column + 12), Field(line, column + 15));
}

// Eight bytes of a line as one word, the first byte lowest.
inline uint64_t EightBytes(const char* p) {
  uint64_t word = 0;
  for (int k = 0; k < 8; ++k) word |= uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
  return word;
}

// The bytes 0, 1, 3, 4, 6 and 7 of a word, where "mm.dd.yy" and "hh:mm:ss" hold their digits.
constexpr uint64_t kFieldBytes = 0xFFFF00FFFF00FFFFull;
constexpr uint64_t kOnes = 0x0101010101010101ull & kFieldBytes;

// True when those six bytes are all digits, tested all at once: a byte below 0x80 is a digit
// when adding 0x50 reaches 0x80 and adding 0x46 does not.
inline bool FieldDigits(uint64_t word) {
  const uint64_t bytes = word & kFieldBytes;
  const uint64_t high = kOnes * 0x80;
  return (bytes & high) == 0 && ((bytes + kOnes * 0x50) & high) == high && ((bytes + kOnes * 0x46) & high) == 0;
}

// The three two-digit numbers of such a word.
inline void TwoDigitFields(uint64_t word, int64_t& first, int64_t& second, int64_t& third) {
  const uint64_t digits = (word & kFieldBytes) - kOnes * '0';
  const auto field = [digits](int at) {
    return static_cast<int64_t>(((digits >> (8 * at)) & 0xFF) * 10 + ((digits >> (8 * at + 8)) & 0xFF));
  };
  first = field(0);
  second = field(3);
  third = field(6);
}

// The same moment, read fast where the line holds it as it should.
inline Moment ReadMoment(std::string_view line, std::size_t column) {
  // Nearly every line has its twelve digits where they belong: read them straight.
  if (line.size() < column + 16) return ReadAnyMoment(line, column);
  const char* c = line.data() + column - 1;
  const uint64_t date = EightBytes(c), time = EightBytes(c + 9);
  if (!FieldDigits(date) || !FieldDigits(time)) return ReadAnyMoment(line, column);
  int64_t month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  TwoDigitFields(date, month, day, year);
  TwoDigitFields(time, hour, minute, second);
  return MomentOf(YearOf(year), month, day, hour, minute, second);
}

// The earliest and the latest time of day the three fields of a time can write, whatever they
// hold: "-9:-9:-9" and "99:99:99".
constexpr Moment kEarliestTimeOfDay = -(9 * 3600 + 9 * 60 + 9);
constexpr Moment kLatestTimeOfDay = 99 * 3600 + 99 * 60 + 99;

// True when the moment a journal line begins with is later than `after`. Nearly every line
// has the digits of its date where they belong: the date is read only when it differs from
// the line before, and the time of day only when the day alone cannot tell.
inline bool LaterThan(std::string_view line, Moment after, LastDay& lastDay) {
  if (line.size() < 17) return ReadAnyMoment(line, 1) > after;
  const uint64_t date = EightBytes(line.data());
  if (!lastDay.known || lastDay.written != date) {
    if (!FieldDigits(date)) return ReadAnyMoment(line, 1) > after;
    int64_t month = 0, day = 0, year = 0;
    TwoDigitFields(date, month, day, year);
    lastDay = {date, true, MomentOf(YearOf(year), month, day, 0, 0, 0) / 86400};
  }
  const Moment dayStart = lastDay.days * 86400;
  if (dayStart + kEarliestTimeOfDay > after) return true;
  if (dayStart + kLatestTimeOfDay <= after) return false;
  const uint64_t time = EightBytes(line.data() + 9);
  if (!FieldDigits(time)) return ReadAnyMoment(line, 1) > after;
  int64_t hour = 0, minute = 0, second = 0;
  TwoDigitFields(time, hour, minute, second);
  return dayStart + hour * 3600 + minute * 60 + second > after;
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
    keys_[entries_.size()] = KeyOf(name);
    counts_[entries_.size()] = count;
    entries_.push_back({std::string(name), true, {}});
    Index(entries_.size() - 1);
    return true;
  }

  // Appends the line of a total that could not be read, to be written back as it is; it
  // takes a place in the table but counts no picture change.
  bool Keep(std::string_view line) {
    if (full()) return false;
    keys_[entries_.size()] = Key{};
    counts_[entries_.size()] = 0;
    entries_.push_back({{}, false, std::string(line)});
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
      const std::size_t number = slot - 1u;
      if (keys_[number].Matches(key) && (name.size() <= 16 || entries_[number].name == name)) {
        counts_[number] += 1;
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
    for (std::size_t number = 0; number < entries_.size(); ++number) {
      const Entry& entry = entries_[number];
      if (entry.readable) {
        out += entry.name;
        out += '=';
        AppendCount(out, counts_[number]);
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
    bool readable;
    std::string kept;  // the line of a total that could not be read
  };

  // Enters a total in the index, unless an earlier one has its name: the first one counts.
  void Index(std::size_t number) {
    const Entry& added = entries_[number];
    for (std::size_t at = keys_[number].hash;; at = (at + 1) & (kIndexSize - 1)) {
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
  // Each entry's key and count by its number, apart from its texts: the count of a picture
  // change reads these alone.
  std::array<Key, kCapacity> keys_{};
  std::array<double, kCapacity> counts_{};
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
// The journal's bytes stay in `journal`, for the shortening, and `irregular` is where the last
// line starts that a shortened journal cannot keep as it stands (an empty line, a line ended
// by a carriage return alone, a last line without an end that holds a line feed), npos for
// none.
bool FoldJournal(Procedure& proc, System& system, const std::string& journalPath,
                 std::string& journal, const std::string& totalsPath, Moment lastEntry,
                 Totals& totals, Overflow& overflow, std::size_t& irregular) {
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
  Totals totals;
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
