#include "host/preview/PreviewCommand.h"

#include <string>
#include <vector>

namespace startscreen::host {

PreviewRequest PreviewRequestOf(const Command& c) {
  PreviewRequest r;
  r.start = c.options;
  // A picture needs no program running: each start is answered as the system would answer it.
  r.start.startPrograms = false;
  r.screenGiven = c.screenGiven;
  r.atMs = c.atMs;
  r.shifts = PreviewShiftsFromEnvironment();
  return r;
}

int PreviewCommand(const Command& c, std::ostream& out, std::ostream& err) {
  std::vector<int> resolutions;
  if (c.resolution == "all") {
    for (const ResolutionClass& r : kResolutionClasses) resolutions.push_back(r.width);
  } else {
    resolutions.push_back(c.resolution.empty() ? 0 : std::stoi(c.resolution));
  }
  return WritePreview(PreviewRequestOf(c), resolutions, c.outputFile, out, err);
}

}  // namespace startscreen::host
