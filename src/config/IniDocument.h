#pragma once
// The in-memory INI document holding Parameter\Program.ini for one start: loaded once,
// queried by section and key, changed in a few places and written back as a whole.
// Fixed tables: slots 1 to 1000 for sections (slot 0 holds the entries before the first
// header and is never searched nor written) and slots 1 to 10000 for entries.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace startscreen {

class Module;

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

  IniDocument();

  std::string IniFile;
  bool IniOpen = false;
  bool IniModified = false;
  int16_t IniSectionCount = 0;
  int16_t IniEntryCount = 0;
  std::vector<IniSection> IniSections;  // kMaxSections + 1 slots
  std::vector<IniEntry> IniEntries;     // kMaxEntries + 1 slots
};

// Loads the file into the module's document; true when it was read. A missing file shows
// "File '<path>' not found" when `reportMissing`. Failures while reading the opened file are
// not caught here: they reach the caller.
bool OpenIni(Module& module, const std::string& fileName, bool resolvePath, bool reportMissing);
// The value of the first matching entry of the first matching section, or empty text (with
// the not-found message when `report`).
std::string FindeIniEintrag(Module& module, const std::string& section, const std::string& key,
                            bool report);
int16_t InputIniInteger(Module& module, const std::string& section, const std::string& key,
                        bool report);
std::string InputIniString(Module& module, const std::string& section, const std::string& key,
                           bool report);
bool InputIniBoolean(Module& module, const std::string& section, const std::string& key,
                     bool report);
// Changes or adds an entry and marks the document changed.
void OutputIni(Module& module, const Variant& value, const std::string& section,
               const std::string& key);
// Writes the document back when it was changed, then releases it. A failure of the write
// reaches the caller, and the file on disk then stays as it was.
void CloseIni(Module& module);

}  // namespace startscreen
