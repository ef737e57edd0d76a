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

// Loads the file into the module's document and returns true when it was read; a file that
// cannot be opened leaves the document open and empty ("File '<path>' not found" when
// `reportMissing`), a document already open is left exactly as it is (result false), and a
// failure in the read file (a table full, a bad header) stops the load and reaches the caller.
bool OpenIni(Module& module, const std::string& fileName, bool resolvePath, bool reportMissing);
// The value of the first matching entry of the first matching section, or empty text (with
// the not-found message when `report`); names match by their upper-cased texts.
std::string FindeIniEintrag(Module& module, const std::string& section, const std::string& key,
                            bool report);
// The entry as a 16-bit number by the leading-number rule, -1 when it is missing or empty, and
// 0 after a reported overflow.
int16_t InputIniInteger(Module& module, const std::string& section, const std::string& key,
                        bool report);
// The entry's text exactly as stored.
std::string InputIniString(Module& module, const std::string& section, const std::string& key,
                           bool report);
// True exactly when the upper-cased entry is "TRUE".
bool InputIniBoolean(Module& module, const std::string& section, const std::string& key,
                     bool report);
// Stores the value's text, stripped of blanks, in the first matching entry, or inserts a new
// entry after the section's last one, or appends a new section; marks the document changed.
// At a full table nothing is stored and the failure is reported under "OutputIni".
void OutputIni(Module& module, const Variant& value, const std::string& section,
               const std::string& key);
// Writes an open, changed document back as a whole (CR LF lines), then closes it. A failure
// of the write reaches the caller and leaves the file on disk as it was and the document open
// and changed.
void CloseIni(Module& module);

}  // namespace startscreen
