#pragma once
// A check report as a person reads it: each missing entry on one line, the other problems,
// the companion programs, the files, the diagnostics, and the verdict.
#include <ostream>
#include <string>

#include "host/check/CheckReport.h"

namespace startscreen::host {

void WriteCheckText(std::ostream& out, const CheckReport& report);

// What the text says of a companion program after its name: "would start COMMAND (normal);
// enabled by ...", "skipped, its window ... is open", ...
std::string ProgramText(const ProgramReport& p);

}  // namespace startscreen::host
