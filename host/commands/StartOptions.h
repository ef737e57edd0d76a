#pragma once
// The options of the commands that run a start: what run, check and preview are told about
// the machine the start stands on, and what run and check are told about the start itself
// (its events, its time, its records). Each group is a set of rows a command takes into its
// own table, with the rules the options keep.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/commands/Options.h"
#include "host/embedded/HostOptions.h"
#include "hosting/HostEvent.h"

namespace startscreen::host {

// The machine: project, drives, module, screen, desktop, texts, clock, user mode.
struct StartArguments {
  HostOptions host;
  bool moduleGiven = false;    // --module was given
  bool screenGiven = false;    // --screen was given
  bool userModeGiven = false;  // --user-mode was given
};

// The start: its events, the time allowed, its trace and variables files.
struct RecordedStart {
  std::optional<std::vector<HostEvent>> events;  // empty: show, then wait for picture 2101
  int64_t maxMs = 60'000;
  std::string traceFile;  // "-": standard output
  std::string varsFile;
};

// The longest time any option names (--max-seconds, --at, wait:), in milliseconds: a day. A
// wait in virtual time is spent tick by tick, so its length is real work; a day of the logo's
// ticks takes seconds.
inline constexpr int64_t kMaxDurationMs = 86'400'000;

// The most ticks one tick event delivers: each is a handler's run.
inline constexpr int64_t kMaxTicks = 1'000'000;

// A duration in milliseconds, from 0 to kMaxDurationMs: `text` counts seconds (with a
// fraction) or, with `seconds` false, whole milliseconds. False when it is none.
bool ReadDuration(const std::string& text, bool seconds, int64_t& ms);

// The screen of the design resolution, "1280x1024".
std::string DesignScreen();

// --- The setters of the rows below; each throws UsageError.
void SetDrive(StartArguments& s, const std::string& value);
void SetModule(StartArguments& s, const std::string& value);
void SetScreen(StartArguments& s, const std::string& value);
void SetTwipsPerPixel(StartArguments& s, const std::string& value);
void SetText(StartArguments& s, const std::string& value);
void SetNow(StartArguments& s, const std::string& value);
void SetUserMode(StartArguments& s, const std::string& value);
void SetEvents(RecordedStart& r, const std::string& value);
void SetMaxSeconds(RecordedStart& r, const std::string& value);

// The machine's rows, for a command whose options hold `start`.
template <class T>
void AddMachineOptions(OptionTable<T>& rows) {
  rows.insert(rows.end(), {
      {"--drive", nullptr, "X=DIR", "drive letter X stands for folder DIR (repeatable;\ndefault C=PROJECT/drive-c)",
       [](T& o, const std::string& v) { SetDrive(o.start, v); }},
      {"--module", nullptr, "PATH",
       "the control module's file (default PROJECT/Bin/StartScreen.ocx);\nits folder's parent is the base of the "
       "companion programs",
       [](T& o, const std::string& v) { SetModule(o.start, v); }},
      {"--screen", nullptr, "WxH", "the physical screen in pixels (default " + DesignScreen() + ")",
       [](T& o, const std::string& v) { SetScreen(o.start, v); }},
      {"--twips-per-pixel", nullptr, "N", "the screen's twips per pixel (default 15)",
       [](T& o, const std::string& v) { SetTwipsPerPixel(o.start, v); }},
      {"--window", nullptr, "TITLE", "a top-level window with this title exists (repeatable)",
       [](T& o, const std::string& v) { o.start.host.windows.push_back(v); }},
      {"--text", nullptr, "KEY=TEXT", "a text of the language tables, such as standard.15001",
       [](T& o, const std::string& v) { SetText(o.start, v); }},
      {"--reject-write", nullptr, "NAME", "the variable service refuses writes of NAME (repeatable)",
       [](T& o, const std::string& v) { o.start.host.rejectWrites.insert(v); }},
      {"--now", nullptr, "\"YYYY-MM-DD HH:MM:SS\"", "the local clock at creation (default: now)",
       [](T& o, const std::string& v) { SetNow(o.start, v); }},
      {"--user-mode", nullptr, "BOOL", "the ambient user-mode property, true or false (default true)",
       [](T& o, const std::string& v) { SetUserMode(o.start, v); }},
  });
}

// The start's rows, for a command whose options hold `start` and `recorded`.
template <class T>
void AddRecordingOptions(OptionTable<T>& rows) {
  rows.insert(rows.end(), {
      {"--events", nullptr, "LIST",
       "host events, comma-separated, instead of the default run\n(show, then wait for picture 2101):\nshow, "
       "click:NAME, tick:TIMER[*N], wait:MS, resize:WxH,\nstate, terminate",
       [](T& o, const std::string& v) { SetEvents(o.recorded, v); }},
      {"--max-seconds", nullptr, "S",
       "(virtual) time allowed for the wait (default 60, at most " + std::to_string(kMaxDurationMs / 1000) + ")",
       [](T& o, const std::string& v) { SetMaxSeconds(o.recorded, v); }},
      {"--realtime", nullptr, nullptr, "real clock, pauses and timer intervals",
       [](T& o, const std::string&) { o.start.host.realtime = true; }},
      {"--trace", nullptr, "FILE",
       "the trace as JSON lines, - for standard output (the summary\nthen goes to standard error)",
       [](T& o, const std::string& v) { o.recorded.traceFile = v; }},
      {"--vars", nullptr, "FILE", "the final process variables as one JSON object",
       [](T& o, const std::string& v) { o.recorded.varsFile = v; }},
      {"--show-secrets", nullptr, nullptr, "do not mask password values as ***",
       [](T& o, const std::string&) { o.start.host.showSecrets = true; }},
  });
}

// Takes the one operand PROJECT and completes the machine: paths absolute and normalized,
// drive C by default PROJECT/drive-c, the module by default PROJECT/Bin/StartScreen.ocx.
// Whether the project folder exists is asked when the command runs.
void FinishMachine(StartArguments& s, const std::string& command, const std::vector<std::string>& operands);

// What the start's options say together with the machine's.
void FinishRecording(const StartArguments& s, const RecordedStart& r);

// Two outputs given the same file (empty ones aside).
void RefuseSameFiles(std::initializer_list<std::pair<const char*, const std::string*>> outputs);

// An output file that would land in the project or a drive folder, where it would replace
// the project's own files: also through ".." and symbolic links ("-" is standard output).
void RefuseOutputInside(const StartArguments& s, const char* option, const std::string& path);

// False, with a message, when the project is no folder; with the stop request set.
bool ReadyToStart(StartArguments& s, std::ostream& err);

}  // namespace startscreen::host
