#pragma once
// `startscreen check`: the same start on a scratch copy of the project and drive folders,
// reported for a person.
#include <ostream>

#include "host/commands/CommandLine.h"
#include "host/lint/EntryValues.h"

namespace startscreen::host {

// The exit status: 0 when the start raised no message box and no error report, 1 otherwise,
// 2 when the scratch copy or an output could not be made.
int CheckCommand(Command c, std::ostream& out, std::ostream& err);

// What the diagnostics of a start with these options depend on: its screen and module name.
LintSetting LintSettingOf(const HostOptions& o);

}  // namespace startscreen::host
