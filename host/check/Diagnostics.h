#pragma once
// Findings about a project's files that no dialog of the start shows: what check reports
// beside the start's own message boxes and error reports. Each is something in Program.ini or
// the presets file that makes the start read other than what was meant, found in the file's
// lines as the start reads them, with its file and line and what to do about it.
#include <map>
#include <string>
#include <vector>

#include "host/keys/KeyTable.h"

namespace startscreen::host {

struct Diagnostic {
  enum class Class { Error, Warning };
  std::string file;  // as a person names it: relative to the project, or "C:\..." on a drive
  int line = 0;      // from 1; 0 when the finding is about the whole file
  Class kind = Class::Warning;
  std::string text;  // what is wrong, in plain words (UTF-8)
  std::string fix;   // what to do about it
};

// The project as check was given it: the original folders, read only.
struct DiagnosedProject {
  std::string project;                  // the project folder, a path of this machine
  std::map<char, std::string> drives;   // upper-case drive letter to folder
};

// Every finding about the project's files, in the order they are to be reported: those of
// Parameter\Program.ini, then those of C:\KelmarPresets.ini, each by line. A file that does
// not exist or cannot be read gives none: the start itself reports it. A diagnostic of class
// error makes check fail.
std::vector<Diagnostic> FindProjectDiagnostics(const DiagnosedProject& project);

// How the start reads a file: Program.ini line by line into its document, the presets file
// value by value through the profile functions (which trim blanks around names and values).
enum class IniReading { Document, Profile };

// The findings in one file's bytes; `file` is its name as `startscreen keys` gives it, and the
// entries the start reads are those `known` lists for that file.
std::vector<Diagnostic> DiagnoseIniFile(const std::string& file, const std::string& bytes, IniReading reading,
                                        const ProjectKeys& known);

}  // namespace startscreen::host
