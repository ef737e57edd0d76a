#pragma once
// The few lines per stage that tell a person what a start did.
#include <cstdint>
#include <ostream>
#include <string>

#include "host/commands/StartOptions.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/scratch/PathTranslator.h"
#include "host/summary/StartSummary.h"
#include "host/summary/ProjectRecords.h"

namespace startscreen::host {

void WriteRunSummary(std::ostream& o, const RecordedStart& c, const EmbeddedHost& host, const StartSummary& s,
                     const ProjectRecords& before, const ProjectRecords& after, const PathTranslator& translate);

// "11 s", "1.5 s".
std::string Seconds(int64_t ms);
// A program's initial window state as a person says it.
std::string ShowState(int show);

}  // namespace startscreen::host
