#pragma once
// `startscreen preview`: a picture of the start screen as it stands after a start.
#include <ostream>

#include "host/commands/CommandLine.h"
#include "host/preview/Preview.h"

namespace startscreen::host {

// The request a command makes of the preview.
PreviewRequest PreviewRequestOf(const Command& c);

// The exit status: 0 when the picture was written, 2 when it could not be.
int PreviewCommand(const Command& c, std::ostream& out, std::ostream& err);

}  // namespace startscreen::host
