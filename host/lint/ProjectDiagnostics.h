#pragma once
// Findings about a project's files that no dialog of the start shows: what check reports
// beside the start's own message boxes and error reports. First the files and folders the
// start needs that do not exist (the cause of the message boxes that follow from them), then
// everything in Program.ini and the presets file that makes the start read other than what
// was meant, each with its file and line and what to do about it.
#include <map>
#include <string>
#include <vector>

#include "host/keys/KeyTable.h"
#include "host/lint/Diagnostic.h"
#include "host/lint/EntryValues.h"

namespace startscreen::host {

// The project as check was given it: the original folders, read only.
struct DiagnosedProject {
  std::string project;                 // the project folder, a path of this machine
  std::map<char, std::string> drives;  // upper-case drive letter to folder
  LintSetting setting;
};

// Every finding, in the order they are to be reported: the missing files, then those of
// Parameter\Program.ini, then those of C:\KelmarPresets.ini, each by line. A file that exists
// but cannot be read gives none: the start itself reports it. A diagnostic of class error
// makes check fail. `known` is the start's table of the keys it reads.
std::vector<Diagnostic> FindProjectDiagnostics(const DiagnosedProject& project, const ProjectKeys& known);

// A file of this machine as the diagnostics name it: relative to the project with "/" when it
// lies inside, else the whole path with "/".
std::string ProjectRelative(const std::string& project, const std::string& path);

}  // namespace startscreen::host
