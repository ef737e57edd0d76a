#pragma once
// `startscreen check`: the same start on a scratch copy of the project and drive folders,
// reported for a person.
#include <ostream>

#include "host/commands/CommandLine.h"

namespace startscreen::host {

// The exit status: 0 when the start raised no message box and no error report, 1 otherwise,
// 2 when the scratch copy or an output could not be made.
int CheckCommand(Command c, std::ostream& out, std::ostream& err);

}  // namespace startscreen::host
