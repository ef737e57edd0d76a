#pragma once
// The startscreen program's command line: the arguments turned into a command and its
// options, or a usage error. Reads nothing and writes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hosting/HostEvent.h"
#include "host/embedded/HostOptions.h"

namespace startscreen::host {

struct Command {
  enum class Action { Help, Version, Run, Check, Preview };
  Action action = Action::Help;
  std::string name;   // run, check or preview
  std::string text;   // the help text of Help
  HostOptions options;
  std::optional<std::vector<HostEvent>> events;  // empty: show, then wait for picture 2101
  int64_t maxMs = 60'000;
  std::string traceFile;  // "-": standard output
  std::string varsFile;
  std::string jsonFile;     // check: the report as JSON, "-": standard output
  bool runPrograms = false; // check: start the companion programs for real
  std::string reportFile;   // check: the findings as an HTML page
  bool screenGiven = false; // --screen was given
  std::string outputFile;   // preview: the SVG file, "-": standard output
  std::string resolution;   // preview: 1280, 1024, 800 or all; empty: the configured one
  int64_t atMs = 0;         // preview: the moment after the start that is drawn
  bool container = false;   // run on Windows: host the real module in the system's ActiveX host window
  bool moduleGiven = false; // --module was given
  bool userModeGiven = false;  // --user-mode was given
  std::string screenshot;   // run --container: a .bmp of the control's window after the events
};

struct UsageError {
  std::string message;  // one line, without the program's name
};

// The longest wait, in milliseconds.
constexpr int64_t kMaxWaitMs = 1'000'000'000'000;

// `args` without the program name. Paths become absolute and normalized; whether the project
// folder exists is the caller's question.
std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& args);

}  // namespace startscreen::host
