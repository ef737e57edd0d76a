#pragma once
// The few lines per stage that tell a person what a start did.
#include <cstdint>
#include <ostream>
#include <string>

#include "host/CommandLine.h"
#include "host/EmbeddedHost.h"
#include "host/PathTranslator.h"
#include "host/StartSummary.h"
#include "host/ProjectRecords.h"

namespace startscreen::host {

void WriteRunSummary(std::ostream& o, const Command& c, const EmbeddedHost& host, const StartSummary& s,
                     const ProjectRecords& before, const ProjectRecords& after, const PathTranslator& translate);

// "11 s", "1.5 s".
std::string Seconds(int64_t ms);
// A program's initial window state as a person says it.
std::string ShowState(int show);

}  // namespace startscreen::host
