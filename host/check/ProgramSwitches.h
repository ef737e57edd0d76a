#pragma once
// What enables each companion program, as the project holds it: the switches as Program.ini
// has them when the start reads it, and why a program the start leaves alone stays off.
#include <string>
#include <string_view>
#include <vector>

#include "host/check/CheckReport.h"

namespace startscreen::host {

// Fills each program's switches from Program.ini's bytes, read as the start's document reads
// them.
void AddProgramSwitches(std::vector<ProgramReport>& programs, std::string_view programIni);

// Why a disabled program is off, from its switches: "WithDataInterface=false (line 28)",
// "RTFLD is missing", "HinterHilfeGr=1 is HinterHilfeGrAlt=1"; empty when none says so.
std::string WhyOff(const ProgramReport& program);

}  // namespace startscreen::host
