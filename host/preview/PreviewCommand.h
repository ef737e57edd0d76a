#pragma once
// `startscreen preview`: a picture of the start screen as it stands after a start.
#include <cstdint>
#include <string>

#include "host/commands/Command.h"
#include "host/commands/StartOptions.h"
#include "host/preview/Preview.h"

namespace startscreen::host {

struct PreviewOptions {
  StartArguments start;
  std::string outputFile;  // the SVG file, "-": standard output
  std::string resolution;  // a resolution class's width or "all"; empty: the configured one
  int64_t atMs = 0;        // the moment after the start that is drawn
};

const CommandRows<PreviewOptions>& PreviewCommandRows();

// The request a command makes of the preview, for the moment `atMs` after the start.
PreviewRequest PreviewRequestOf(const StartArguments& start, int64_t atMs);

}  // namespace startscreen::host
