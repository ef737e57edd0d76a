#pragma once
// `startscreen run`: one start of the control on a project folder, told in a few lines.
#include <string>

#include "host/commands/Command.h"
#include "host/commands/StartOptions.h"

namespace startscreen::host {

struct RunOptions {
  StartArguments start;
  RecordedStart recorded;
  bool container = false;  // on Windows: host the real module in the system's ActiveX host window
  std::string screenshot;  // with the container: a .bmp of the control's window after the events
};

const CommandRows<RunOptions>& RunCommandRows();

// The text of the language tables that opens the message of a screen that is too small.
std::string TooSmallText(const HostOptions& o);

}  // namespace startscreen::host
