#pragma once
// The tables of the in-memory INI document that the module holds for one start.
// Fixed tables: slots 1 to 1000 for sections (slot 0 holds the entries before the first
// header and is never searched nor written) and slots 1 to 10000 for entries.
#include <cstdint>
#include <string>
#include <vector>

namespace startscreen {

struct IniSection {
  std::string Name;
  std::string NameUpper;
  int16_t First = 0;
  int16_t Last = 0;
};

struct IniEntry {
  std::string Key;
  std::string KeyUpper;
  std::string Value;
};

struct IniDocument {
  static constexpr int kMaxSections = 1000;
  static constexpr int kMaxEntries = 10000;

  IniDocument() : IniSections(kMaxSections + 1), IniEntries(kMaxEntries + 1) {}

  std::string IniFile;
  bool IniOpen = false;      // set by every load that runs to its end, cleared by CloseIni
  bool IniModified = false;  // set by every OutputIni, cleared only by a load that read the file
  // The last load read the file. A document whose file could not be read never replaces a
  // file that exists; it only creates a missing one.
  bool IniLoaded = false;
  int16_t IniSectionCount = 0;
  int16_t IniEntryCount = 0;
  std::vector<IniSection> IniSections;  // kMaxSections + 1 slots
  std::vector<IniEntry> IniEntries;     // kMaxEntries + 1 slots
};

}  // namespace startscreen
