// The end of the start: every machine's manual downtime timer is set, its alarm words are
// set and cleared again a second later, and the start is recorded in Parameter\Info.ini.
#include "config/IniDocument.h"
#include "config/ProfileFile.h"
#include "control/StartRun.h"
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

// One pass over every machine: its first-value variable, then its alarm words in ascending
// order, word 16 left out.
void AlarmPass(StartRun& run, int16_t words, int16_t firstValue, int16_t wordValue) {
  Module& m = run.module;
  const int machines = run.control.MachineCount;
  for (int n = 1; n <= machines; ++n) {
    run.proc.Step([&] { m.WriteVariable(Prefix(run, n) + "_erstwert>", Variant::I2(firstValue)); });
    for (int w = 1; w <= words; ++w) {
      if (w == 16) continue;
      run.proc.Step([&] {
        m.WriteVariable(Prefix(run, n) + "_fehler_" + FormatDigits(w, 2) + ">", Variant::I2(wordValue));
      });
    }
  }
}

// The number of alarm words: NumberOfAlarms / 16, at least 16.
int16_t AlarmWords(StartRun& run) {
  int16_t alarms = -1;
  run.proc.Step([&] { alarms = InputIniInteger(run.module, "Project", "NumberOfAlarms", false); });
  run.proc.Step([&] { if (alarms < 256) alarms = 256; });
  return static_cast<int16_t>(alarms / 16);
}

}  // namespace

void WriteDowntimeTimers(StartRun& run) {
  Module& m = run.module;
  int16_t setting = 0;
  run.proc.Step([&] { setting = InputIniInteger(m, "Project", "ManualDowntimeTimer", false); });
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
                   info, true);
  });
}

}  // namespace startscreen
