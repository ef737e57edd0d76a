#pragma once
// A check report as a person reads it: each missing entry on one line, the other problems,
// the companion programs, the files, the diagnostics, and the verdict.
#include <ostream>

#include "host/CheckReport.h"

namespace startscreen::host {

void WriteCheckText(std::ostream& out, const CheckReport& report);

}  // namespace startscreen::host
