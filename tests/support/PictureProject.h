#pragma once
// A project for the tests of the picture options: its Program.ini, variant files whose
// contents name them, the copies a start made and the choices it remembered on disk.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/TempProject.h"

namespace startscreen::testing {

using host::EmbeddedHost;

using Copy = std::pair<std::string, std::string>;  // project-relative, "\" separated

// The lines joined, each followed by `end`.
inline std::string Joined(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const auto& l : lines) text += l + end;
  return text;
}

// A one-machine project at 1024 pixels with these further lines in its Project section.
inline void WriteProject(const TempProject& p, const std::vector<std::string>& lines) {
  p.Write("Parameter/Program.ini", "[Project]\r\nResolution=1024\r\nNumberOfMachines=1\r\n" + Joined(lines, "\r\n"));
}

// Program.ini at 1024 pixels with one machine and the given [Project] lines.
inline void OptionsIni(const TempProject& p, std::initializer_list<std::string> lines) {
  std::string text = "[Project]\r\nResolution=1024\r\nNumberOfMachines=1\r\n";
  for (const auto& line : lines) text += line + "\r\n";
  text += "[Machine1]\r\nMachineName=M1\r\n";
  p.Write("Parameter/Program.ini", text);
}

inline std::string Slashed(std::string path) {
  for (char& ch : path)
    if (ch == '\\') ch = '/';
  return path;
}

// A variant file whose contents name it.
inline void WriteVariant(const TempProject& p, const std::string& relative) { p.Write(Slashed(relative), "variant " + relative); }
inline std::string Contents(const TempProject& p, const std::string& relative) {
  return TempProject::Read(p.project / Slashed(relative));
}

// The copies of the start, project-relative, whose target passes `keep`.
template <class Keep>
std::vector<Copy> Copies(EmbeddedHost& host, Keep keep) {
  std::vector<Copy> out;
  const std::string& root = host.projectRoot();
  for (const auto& r : host.trace().Of("file_copy")) {
    std::string from = r.Get("from").AsString(), to = r.Get("to").AsString();
    if (from.rfind(root, 0) == 0) from.erase(0, root.size());
    if (to.rfind(root, 0) == 0) to.erase(0, root.size());
    if (keep(to)) out.emplace_back(from, to);
  }
  return out;
}

// The value of KEY in section [Project] of the file as it is on disk now.
inline std::optional<std::string> ProjectValue(const TempProject& p, const std::string& key) {
  const std::string text = TempProject::Read(p.project / "Parameter" / "Program.ini");
  bool project = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] == '[') project = line == "[Project]";
    const size_t eq = line.find('=');
    if (project && eq != std::string::npos && line.substr(0, eq) == key) return line.substr(eq + 1);
  }
  return std::nullopt;
}

inline bool StartCompleted(EmbeddedHost& host) {
  StartScreen& c = host.control();
  return c.StartDone && c.TimerLogo->Enabled() && c.TimerNächstesBild->Enabled();
}

inline std::optional<Variant> VariableOf(EmbeddedHost& host, const std::string& name) { return host.variables().Find(name); }

// The variant of each symbol row at 1024 pixels for the suffix, with its generic name.
inline std::vector<Copy> SymbolRows(const std::string& suffix) {
  std::vector<std::string> stems = {"Service\\Service_Help", "Engineering\\Engineering_Help",
                                    "CleaningScreen\\CleaningScreen"};
  for (int k = 0; k <= 5; ++k) stems.push_back("Password\\Password_" + std::to_string(k));
  for (const char* s : {"Password\\Password_Schloss", "PresetsPassword\\PresetsPassword_Schloss", "Help\\Help",
                        "FollowUpFault\\FollowUpFault", "Standard\\F_FollowUpMalFunction"})
    stems.push_back(s);
  std::vector<Copy> rows;
  for (const auto& stem : stems) rows.emplace_back(stem + suffix + "_1024.gif", stem + "_1024.gif");
  return rows;
}

inline bool IsSymbolTarget(const std::string& to) {
  for (const auto& [from, target] : SymbolRows("_B"))
    if (to == target) return true;
  return false;
}

inline void WriteSymbolVariants(const TempProject& p) {
  for (const char* suffix : {"_B", "_K"})
    for (const auto& [from, to] : SymbolRows(suffix)) WriteVariant(p, from);
}


}  // namespace startscreen::testing
