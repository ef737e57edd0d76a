/*
 * Finds in Program.ini's bytes the entries that decide whether a companion program starts, stores
 * them with their on state in the program's report, and words the reason for one that stays off.
 * AddProgramSwitches has to run before WhyOff, which works from the stored switches alone and
 * never reads the file.
 */
#include "host/check/ProgramSwitches.h"

#include "host/lint/DocumentEntry.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/ValueRules.h"

namespace startscreen::host {

namespace {

SwitchState Read(std::string_view programIni, const KeyFacts& facts) {
  SwitchState s;
  s.key = facts.key;
  if (const std::optional<DocumentEntry> entry = FindDocumentEntry(programIni, facts.section, facts.key)) {
    s.value = Cp1252ToUtf8(entry->value);
    s.line = entry->line;
  }
  return s;
}

// A number as the document's integer reader takes it: missing or empty -1, else the leading
// number, rounded; 0 for one the start cannot hold.
int Number(const SwitchState& s) {
  // A missing entry and an empty one both count as -1, so a pair of the two shows no change.
  if (!s.value || s.value->empty()) return -1;
  try {
    return ToInt16(LeadingNumber(Utf8ToCp1252(*s.value)));
  } catch (const RuntimeError&) {
    return 0;
  }
}

std::string Shown(const SwitchState& s) {
  if (!s.value) return s.key + " is missing";
  return s.key + "=" + *s.value + " (line " + std::to_string(s.line) + ")";
}

}  // namespace

void AddProgramSwitches(std::vector<ProgramReport>& programs, std::string_view programIni) {
  for (ProgramReport& p : programs) {
    if (!p.program) continue;
    p.switches.clear();
    for (const KeyFacts* facts : p.program->enabledBy) {
      if (!facts) continue;
      SwitchState s = Read(programIni, *facts);
      // Case is ignored, so true and True both switch on, but 1 or yes does not.
      s.on = s.value && UpperCase(Utf8ToCp1252(*s.value)) == "TRUE";
      p.switches.push_back(std::move(s));
    }
    if (const PictureOption* option = p.program->startedByChangeOf) {
      SwitchState choice = Read(programIni, *option->choice);
      // With no remembered entry the blank state counts as -1, so a choice of 1 is a change.
      SwitchState remembered = option->remembered ? Read(programIni, *option->remembered) : SwitchState{};
      // A change of the choice against the one last put in place starts the program.
      choice.on = remembered.on = Number(choice) != Number(remembered);
      // WhyOff words index 0 as the choice and index 1 as the one put in place before, so this
      // order must stay.
      p.switches.push_back(std::move(choice));
      if (option->remembered) p.switches.push_back(std::move(remembered));
    }
  }
}

std::string WhyOff(const ProgramReport& p) {
  if (!p.program) return "";
  if (p.program->startedByChangeOf && p.switches.size() == 2 && !p.switches[0].on)
    return Shown(p.switches[0]) + " is the same as " + Shown(p.switches[1]) + ", the choice put in place before";
  std::string why;
  for (const SwitchState& s : p.switches) {
    if (s.on) continue;
    why += (why.empty() ? "" : " and ") + Shown(s);
  }
  return why;
}

}  // namespace startscreen::host
