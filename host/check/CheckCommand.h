#pragma once
// `startscreen check`: the same start on a scratch copy of the project and drive folders,
// reported for a person.
#include <ostream>
#include <string>

#include "host/commands/Command.h"
#include "host/commands/StartOptions.h"
#include "host/lint/EntryValues.h"

namespace startscreen::host {

struct CheckOptions {
  StartArguments start;
  RecordedStart recorded;
  std::string jsonFile;     // the report as JSON, "-": standard output
  std::string reportFile;   // the findings as an HTML page
  bool runPrograms = false; // start the companion programs for real
  bool strict = false;      // a diagnostic of class warning fails the check too
};

const CommandRows<CheckOptions>& CheckCommandRows();

// The exit status: 0 when the start raised no message box and no error report, 1 otherwise,
// 2 when the project is no folder or the scratch copy or an output could not be made.
int CheckCommand(CheckOptions& c, std::ostream& out, std::ostream& err);

// What the diagnostics of a start with these options depend on: its screen and module name.
LintSetting LintSettingOf(const HostOptions& o);

}  // namespace startscreen::host
