#pragma once
// `startscreen run`: one start of the control on a project folder, told in a few lines.
#include <ostream>

#include "host/commands/CommandLine.h"

namespace startscreen::host {

// The exit status: 0 when picture 2101 was asked for, 3 when it was not, 2 when an output
// could not be written.
int RunCommand(Command c, std::ostream& out, std::ostream& err);

// The text of the language tables that opens the message of a screen that is too small.
std::string TooSmallText(const HostOptions& o);

}  // namespace startscreen::host
