#pragma once
// `startscreen keys`: every file, section and key a start reads or writes, gathered from the
// INI routines themselves while starts run that reach every reader (machines configured,
// every option on, and every option off), and the other files and environment variables
// those starts touched. Numbered sections and keys ("Machine1" to "Machine5") are folded into
// one row with the numbers seen. The program carries the table those starts gave, so that a
// check or a list of keys runs no start of its own for it.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/commands/Command.h"

namespace startscreen {
struct KeyFacts;
}

namespace startscreen::host {

struct EntryRow {
  std::string file;     // project-relative ("Parameter\Program.ini") or on a drive ("C:\...")
  std::string section;  // with "<n>" for a number, as "Machine<n>"
  std::string key;      // with "<i>" for a number, as "ManometerVakuum<i>"
  std::string numbers;  // the numbers seen, "n 1-5, i 1-16"; empty when nothing is folded
  std::string type;     // integer, text, boolean
  std::string missing;  // the value the reader gives for a missing entry
  bool messageBox = false;
  bool write = false;
  std::string reader;               // the INI routine
  std::vector<std::string> callers; // the procedures that called it, in the order seen
  const KeyFacts* facts = nullptr;  // what the core's reference says of it; null: nothing
};

struct FileRow {
  std::string file;
  std::vector<std::string> uses;      // read, tested, listed, written, copied to, copied from, deleted, started
  std::vector<std::string> routines;  // the procedures running at the time
};

struct ProjectKeys {
  std::vector<EntryRow> entries;  // read and written, in the order first seen
  std::vector<FileRow> files;     // the other files and folders
  std::vector<FileRow> environment;
};

// The table the program carries, made once in a process: what the starts touched when it
// was last written (host/keys/KeyRows.cpp, by scripts/update-docs.sh), with the core's
// reference of each entry. A test fails when the starts touch anything else.
const ProjectKeys& ProjectKeyTable();

// Runs the starts and gathers what they touched, on scratch projects. Throws
// std::runtime_error when no scratch project can be made.
ProjectKeys ObserveProjectKeys();

// A key of Program.ini or of the presets file as the start knows it, or null: sections and
// keys match without regard to letter case, numbered ones within the numbers seen.
const EntryRow* FindEntryRow(const ProjectKeys& files, const std::string& file, const std::string& section,
                             const std::string& key);

// True when `name` is the folded `pattern` ("Machine<n>" is "MACHINE3"), letter case aside.
bool NameMatches(const std::string& pattern, std::string_view name);

struct KeysOptions {
  std::string format = "markdown";  // or json
};

// The command: startscreen keys [--format markdown|json].
const CommandRows<KeysOptions>& KeysCommandRows();

}  // namespace startscreen::host
