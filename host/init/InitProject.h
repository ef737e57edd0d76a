#pragma once
// `startscreen init DIR`: a new project folder that a start runs through without a dialog:
// Parameter\Program.ini with every entry the start reads at a sensible default, the start's
// own pictures (the built-in artwork), stand-ins for the companion programs and a drive-c
// folder with the client presets.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host/commands/Command.h"
#include "module/ResolutionClasses.h"

namespace startscreen {
struct CompanionProgram;
}

namespace startscreen::host {

// One entry of a new project's Program.ini, in file order.
struct ProjectEntry {
  std::string section, key, value;
};

struct InitSettings {
  int machines = 1;         // 1 to kMaxMachines
  int resolution = kDesignResolution.width;  // the width of a resolution class
  // Values put in place of the defaults, "Section/Key" to value; an entry of a section that
  // the file does not have yet adds the section.
  std::map<std::string, std::string> overrides;
};

// The entries of Program.ini for the settings.
std::vector<ProjectEntry> ProgramEntries(const InitSettings& settings);
// The client presets of drive-c/KelmarPresets.ini.
std::vector<ProjectEntry> PresetEntries();

// The INI text of the entries: each section once, in the order of its first entry, CR LF
// line ends, after `heading`. With `commentedFile`, each entry the key reference knows for
// that file is preceded by a comment of its meaning and values.
std::string IniText(const std::vector<ProjectEntry>& entries, const std::string& heading, const char* commentedFile);

// Where a new project puts the stand-in of a companion program: project-relative, with "/".
std::string StandInPath(const CompanionProgram& program);

// Writes the project below `folder`, which must not exist or be empty. Throws
// std::runtime_error with a sentence for a person when it cannot.
void InitProject(const std::string& folder, const InitSettings& settings);

struct InitOptions {
  std::string folder;
  InitSettings settings;
};

// The command: startscreen init DIR [--machines N] [--resolution R].
const CommandRows<InitOptions>& InitCommandRows();

}  // namespace startscreen::host
