#pragma once
// Findings about a project's files that no dialog of the start shows: what check reports
// beside the start's own message boxes and error reports.
#include <map>
#include <string>
#include <vector>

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

// Every finding about the project's files, in the order they are to be reported. A
// diagnostic of class error makes check fail.
std::vector<Diagnostic> FindProjectDiagnostics(const DiagnosedProject& project);

}  // namespace startscreen::host
