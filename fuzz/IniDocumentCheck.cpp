// The in-memory INI document on any Program.ini: loaded, looked up, changed in a few places
// and written back, the reloaded file reads exactly as the changed document did, and every
// line but the changed entries is still there, in its order; a file whose load did not run
// to its end is never replaced.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "config/IniDocument.h"
#include "errors/ErrorReporting.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/scratch/Scratch.h"
#include "runtime/Cp1252.h"
#include "runtime/TextLines.h"
#include "runtime/Variant.h"

namespace startscreen::fuzz {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::pair<std::string, std::string>>;  // section, key

constexpr const char* kFile = "Parameter\\Program.ini";

// A host on the project folder, without a control: the document is reached directly.
std::unique_ptr<host::EmbeddedHost> HostOn(const fs::path& project) {
  host::HostOptions options;
  options.project = project.string();
  options.drives['C'] = (project / "drive-c").string();
  options.now = LocalDateTime{2010, 3, 7, 9, 5, 3};
  return std::make_unique<host::EmbeddedHost>(options);
}

// Loads the file as a step of a caller; true when the load ran to its end.
bool Load(Module& m) {
  Procedure caller(m, "UserControl_Show");
  bool loaded = false;
  caller.Step([&] {
    OpenIni(m, kFile, IniPath::InProject, IfMissing::Pass);
    loaded = m.ini.IniOpen;
  });
  return loaded;
}

// Every section and key the document holds.
Names NamesOf(const IniDocument& doc) {
  Names names;
  for (int s = 1; s <= doc.IniSectionCount; ++s) {
    const IniSection& section = doc.IniSections[static_cast<std::size_t>(s)];
    for (int e = section.First; e >= 1 && e <= section.Last && e <= doc.IniEntryCount; ++e)
      names.emplace_back(section.Name, doc.IniEntries[static_cast<std::size_t>(e)].Key);
  }
  return names;
}

std::map<std::pair<std::string, std::string>, std::string> Lookups(Module& m, const Names& names) {
  std::map<std::pair<std::string, std::string>, std::string> values;
  for (const auto& name : names) values[name] = FindeIniEintrag(m, name.first, name.second, IfMissing::Pass);
  return values;
}

// A value the control could store: printable bytes, blanks only inside, and no "[" (a line
// that holds one is a section header or no entry at all, so no value of the file holds it).
std::string ValueOf(std::string_view bytes) {
  std::string value;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if ((b > 0x20 && b != 0x7F && b != '[') || (b == ' ' && !value.empty())) value += c;
  }
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// True when the line is an entry of one of the keys (a line with "[" and "]" is a header).
bool EntryOf(std::string_view line, const Names& keys) {
  if (line.find('[') != std::string_view::npos && line.find(']') != std::string_view::npos) return false;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  for (const auto& name : keys)
    if (EqualIgnoringCase(line.substr(0, equals), name.second)) return true;
  return false;
}

}  // namespace

void CheckIniDocument(std::string_view input) {
  const std::vector<std::string> parts = Parts(input, 2);
  const host::ScratchFolder scratch("startscreen-fuzz-");
  const fs::path project = fs::path(scratch.path()) / "project";
  const fs::path file = project / "Parameter" / "Program.ini";
  WriteFile(file, parts[0]);

  auto first = HostOn(project);
  Module& m = first->module();
  const bool loaded = Load(m);
  Names names = NamesOf(m.ini);
  Names touched;  // the entries changed or added

  // The changes: each takes three bytes (which entry, or a new key; its value's length) and
  // the value's bytes.
  if (parts.size() > 1 && loaded) {
    std::string_view changes = parts[1];
    Procedure caller(m, "UserControl_Show");
    for (int n = 0; changes.size() >= 3 && n < 8; ++n) {
      const auto pick = static_cast<unsigned char>(changes[0]);
      const auto section = static_cast<unsigned char>(changes[1]);
      const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(changes[2]) % 32, changes.size() - 3);
      const std::string value = ValueOf(changes.substr(3, length));
      changes.remove_prefix(3 + length);
      std::pair<std::string, std::string> name;
      if (!names.empty() && pick % 2 == 0) {
        name = names[pick / 2 % names.size()];
      } else {
        name = {!names.empty() && section % 2 == 0 ? names[section / 2 % names.size()].first
                                                   : "Fuzz" + std::to_string(section % 4),
                "Key" + std::to_string(pick)};
        names.push_back(name);
      }
      touched.push_back(name);
      caller.Step([&] { OutputIni(m, Variant::String(value), name.first, name.second); });
    }
  }
  const auto changed = Lookups(m, names);
  const std::string before = ReadFile(file);
  {
    Procedure caller(m, "UserControl_Show");
    caller.Step([&] { CloseIni(m); });
  }
  if (!loaded) {
    Expect(ReadFile(file) == before, "a file whose load stopped was replaced");
    return;
  }

  // Every line of the file but the changed entries is still there, in its order.
  const std::string after = ReadFile(file);
  const std::vector<std::string_view> oldLines = SplitLines(before, LineEnds::kAnyEnd);
  const std::vector<std::string_view> newLines = SplitLines(after, LineEnds::kAnyEnd);
  std::size_t at = 0;
  for (const std::string_view line : oldLines) {
    if (EntryOf(line, touched)) continue;  // changed or not, it may be gone
    std::size_t found = at;
    while (found < newLines.size() && newLines[found] != line) ++found;
    Expect(found < newLines.size(), "the write-back lost the line '" + std::string(line) + "'");
    at = found + 1;
  }

  auto second = HostOn(project);
  Module& again = second->module();
  Expect(Load(again), "the written file does not load to its end");
  const auto reloaded = Lookups(again, names);
  for (const auto& [name, value] : changed) {
    Expect(reloaded.at(name) == value, "[" + name.first + "] " + name.second + " reads '" +
                                           reloaded.at(name) + "' after the write-back, not '" + value + "'");
  }
}

}  // namespace startscreen::fuzz
