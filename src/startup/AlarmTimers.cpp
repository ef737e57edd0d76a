// The end of the start: every machine's manual downtime timer is set, its alarm words are
// set and cleared again a second later, and the start is recorded in Parameter\Info.ini.
#include <charconv>
#include <exception>
#include <optional>
#include <string>

#include "config/IniDocument.h"
#include "config/ProfileFile.h"
#include "control/StartRun.h"
#include "errors/ErrorReporting.h"
#include "runtime/Failure.h"
#include "runtime/NumberWriting.h"
#include "startup/StartSteps.h"

namespace startscreen {

namespace {

// "Ch1." + M + "_T_zyk_fehler<.m" + M for machine n named M; machines above 5 have no name
// and fail with "Subscript out of range".
std::string Prefix(StartRun& run, int n) {
  const std::string& name = run.MachineName(n);
  std::string prefix;
  prefix.reserve(24 + 2 * name.size());
  prefix += "Ch1.";
  prefix += name;
  prefix += "_T_zyk_fehler<.m";
  prefix += name;
  return prefix;
}

// The names of one machine's alarm variables, built in one room that every name of the
// machine reuses: the machine's prefix once, then each word's number. A machine whose prefix
// fails (one above 5) has no names; each of its writes fails as the prefix does.
class AlarmNames final {
 public:
  AlarmNames(StartRun& run, int n) {
    try {
      name_ = Prefix(run, n);
    } catch (...) {
      failure_ = CurrentFailure(std::current_exception());
    }
    prefix_ = name_.size();
    name_ += "_fehler_";
    word_ = name_.size();
  }

  // The failure of every write of the machine, when its prefix failed.
  const std::optional<Failure>& failure() const { return failure_; }
  const std::string& FirstValue() {
    first_.assign(name_, 0, prefix_).append("_erstwert>");
    return first_;
  }
  const std::string& Word(int w) {
    // The number with at least two digits, then ">". Words come in ascending order: the next
    // one counts the digits of the last one on in place, and only a number that needs another
    // digit, or one out of order, is written afresh.
    while (last_ >= 0 && last_ < w && w - last_ <= 2) {
      if (!CountOn()) break;
      if (last_ == w) return name_;
    }
    char digits[16];
    char* end = std::to_chars(digits + 1, digits + sizeof digits - 1, w).ptr;
    char* begin = digits + 1;
    if (end - begin < 2) *--begin = '0';
    *end++ = '>';
    name_.resize(word_);
    name_.append(begin, end);
    last_ = w;
    return name_;
  }

 private:
  // The number in the name one on; false, with the name as it was, when that takes another
  // digit.
  bool CountOn() {
    const std::size_t last = name_.size() - 2;  // the last digit, before ">"
    std::size_t at = last;
    while (name_[at] == '9') {
      if (at == word_) return false;
      --at;
    }
    ++name_[at];
    for (std::size_t k = at + 1; k <= last; ++k) name_[k] = '0';
    ++last_;
    return true;
  }

  std::string name_;   // the prefix and "_fehler_", then the word last asked for
  std::string first_;  // the first-value variable's name
  std::size_t prefix_ = 0, word_ = 0;
  int last_ = -1;      // the word in name_, -1 for none yet
  std::optional<Failure> failure_;
};

// One pass over every machine: its first-value variable, then its alarm words in ascending
// order, word 16 left out.
void AlarmPass(StartRun& run, int16_t words, int16_t firstValue, int16_t wordValue) {
  Module& m = run.module;
  const int machines = run.control.MachineCount;
  const Variant first = Variant::I2(firstValue);
  const Variant word = Variant::I2(wordValue);
  for (int n = 1; n <= machines; ++n) {
    AlarmNames names(run, n);
    if (names.failure()) {
      // Each write's step fails where it builds the name: the failure is reported once a write.
      for (int w = 0; w <= words; ++w)
        if (w != 16) run.proc.Report(*names.failure());
      continue;
    }
    run.proc.Step([&] { m.WriteVariable(names.FirstValue(), first); });
    for (int w = 1; w <= words; ++w) {
      if (w == 16) continue;
      run.proc.Step([&] { m.WriteVariable(names.Word(w), word); });
    }
  }
}

// The number of alarm words: NumberOfAlarms / 16, at least 16.
int16_t AlarmWords(StartRun& run) {
  int16_t alarms = -1;
  run.proc.Step([&] { alarms = InputIniInteger(run.module, "Project", "NumberOfAlarms", IfMissing::Pass); });
  run.proc.Step([&] { if (alarms < kFewestAlarms) alarms = kFewestAlarms; });
  return static_cast<int16_t>(alarms / kAlarmsPerWord);
}

}  // namespace

void WriteDowntimeTimers(StartRun& run) {
  Module& m = run.module;
  int16_t setting = 0;
  run.proc.Step([&] { setting = InputIniInteger(m, "Project", "ManualDowntimeTimer", IfMissing::Pass); });
  const int machines = run.control.MachineCount;
  for (int n = 1; n <= machines; ++n)
    run.proc.Step([&] { m.WriteVariable(Prefix(run, n) + "_md_timer>", Variant::I2(setting), true); });
}

void InitializeAlarmWords(StartRun& run) {
  const int16_t words = AlarmWords(run);
  AlarmPass(run, words, 255, -1);
  run.proc.Step([&] { run.module.system().Sleep(1000); });
  AlarmPass(run, words, 0, 0);
}

void WriteStartRecord(StartRun& run) {
  Module& m = run.module;
  const std::string info = "Parameter\\Info.ini";
  std::string time, date;
  run.proc.Step([&] {
    const LocalDateTime now = m.system().Now();
    time = FormatDigits(now.hour, 2) + ":" + FormatDigits(now.minute, 2) + ":" + FormatDigits(now.second, 2);
  });
  run.proc.Step([&] {
    const LocalDateTime today = m.system().Now();
    date = FormatDigits(today.day, 2) + "." + FormatDigits(today.month, 2) + "." + FormatDigits(today.year, 4);
  });
  // The three entries go to the file together: a start is recorded whole or not at all.
  run.proc.Step([&] {
    SaveIniEntries(m, "General",
                   {{"StartTime", Variant::String(time)}, {"StartDate", Variant::String(date)},
                    {"VisuFault", Variant::String("false")}},
                   info, IniPath::InProject);
  });
}

}  // namespace startscreen
