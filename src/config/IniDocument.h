#pragma once
// The in-memory INI document holding Parameter\Program.ini for one start: loaded once,
// queried by section and key, changed in a few places and written back when it was changed.
// Fixed tables: slots 1 to 1000 for sections (slot 0 holds the entries before the first
// header and is never searched) and slots 1 to 10000 for entries.
//
// The document keeps the file's bytes as they were read; the names, keys and values it read
// are views into them, and what OutputIni stores is kept beside them. The write-back keeps
// every line it did not change byte for byte (comments, blank lines, ignored lines, the
// entries above the first header, each line's own end), replaces a changed value in place,
// writes a new entry after the last entry of its section and a new section at the end.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

namespace startscreen {

class Module;

inline constexpr std::size_t kNotInFile = static_cast<std::size_t>(-1);

struct IniSection {
  std::string_view Name;       // as written between the brackets, or as OutputIni got it
  std::string_view NameUpper;  // `Name` upper-cased: the key of every comparison
  int16_t First = 0;
  int16_t Last = 0;
  // Where the write-back puts an entry added to the section: just after the line of its last
  // entry read from the file, or of its header; kNotInFile for a section OutputIni added.
  std::size_t addAt = kNotInFile;
};

// A key is compared by its upper-cased bytes, so no upper-cased copy is kept.
struct IniEntry {
  std::string_view Key;    // as written before the "=", or as OutputIni got it
  std::string_view Value;  // as written after the "=", or as OutputIni stored it
  // Where the value read from the file stands in its bytes; kNotInFile for an added entry.
  std::size_t valueAt = kNotInFile;
  std::size_t valueLength = 0;
};

struct IniDocument {
  static constexpr int kMaxSections = 1000;
  static constexpr int kMaxEntries = 10000;

  IniDocument();
  // The names and values are views into the document's own bytes.
  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;

  std::string IniFile;
  bool IniOpen = false;      // set by every load that runs to its end, cleared by CloseIni
  bool IniModified = false;  // set by every OutputIni, cleared only by a load that read the file
  // The last load read the whole file. A document whose file could not be read never
  // replaces a file that exists; it only creates a missing one.
  bool IniLoaded = false;
  int16_t IniSectionCount = 0;
  int16_t IniEntryCount = 0;
  std::vector<IniSection> IniSections;  // kMaxSections + 1 slots
  std::vector<IniEntry> IniEntries;     // kMaxEntries + 1 slots

  // The bytes of the file as the last load read them.
  std::string text;
  // The line end of lines the write-back adds: the file's first one, CR LF when it has none.
  std::string_view lineEnd = "\r\n";
  // The upper-cased names of the sections read, one after the other.
  std::string upperNames;
  // The names, keys and values OutputIni stored since the load (a deque never moves them).
  std::deque<std::string> stored;
  // The first section of each upper-cased name, by a hash of the name: open addressing over
  // section slots, 0 for a free place.
  std::vector<int16_t> sectionIndex;
  // The arguments of the look-up in capitals, in room that is reused.
  std::string upperSection, upperKey;
};

// Loads the file into the module's document and returns true when it was read; a file that
// cannot be opened leaves the document open and empty ("File '<path>' not found" when
// `reportMissing`), a document already open is left exactly as it is (result false), and a
// failure in the read file (a table full, a broken header) stops the load, leaves the
// document closed (it is never written back) and reaches the caller.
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
// Writes an open, changed document back over its file (safely replaced), then closes it. A
// failure of the write reaches the caller and leaves the file on disk as it was and the
// document open and changed; a document whose existing file could not be read is closed
// without writing, and that failure reaches the caller.
void CloseIni(Module& module);

}  // namespace startscreen
