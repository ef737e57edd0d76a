#pragma once
// The findings in the lines of one INI file of a project, read as the start reads them:
// Program.ini line by line into its document, the presets file value by value through the
// profile functions (which trim blanks around names and values). Each finding names its line.
#include <string>
#include <vector>

#include "host/keys/KeyTable.h"
#include "host/lint/Diagnostic.h"
#include "host/lint/EntryValues.h"

namespace startscreen::host {

// How the start reads a file: into its document, or value by value through the profile
// functions.
enum class IniReading { Document, Profile };

struct DiagnosedFile {
  std::string keysName;  // as `startscreen keys` names it: "Parameter\Program.ini", "C:\KelmarPresets.ini"
  std::string shownPath; // as the diagnostics name it (Diagnostic::file)
  IniReading reading = IniReading::Document;
};

// The findings in one file's bytes, by line; the entries the start reads are those `known`
// lists for the file.
std::vector<Diagnostic> DiagnoseIniFile(const DiagnosedFile& file, const std::string& bytes, const ProjectKeys& known,
                                        const LintSetting& setting = {});

}  // namespace startscreen::host
