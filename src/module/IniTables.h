#pragma once
// The tables of the in-memory INI document that the module holds for one start.
// Slots 1 to 1000 for sections (slot 0 holds the entries before the first header and is never
// searched) and slots 1 to 10000 for entries; the tables grow as the loads and stores need them.
//
// The document keeps the file's bytes as they were read; the names, keys and values it read
// are views into them, and what OutputIni stores is kept beside them.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace startscreen {

struct IniSection {
  std::string_view Name;       // as written between the brackets, or as OutputIni got it
  std::string_view NameUpper;  // `Name` upper-cased: the key of every comparison
  int16_t First = 0;
  int16_t Last = 0;
};

// A key is compared by its upper-cased bytes, so no upper-cased copy is kept. A section or an
// entry read from the file has its name or key in the file's bytes, and an entry its value
// too until it is changed.
struct IniEntry {
  std::string_view Key;    // as written before the "=", or as OutputIni got it
  std::string_view Value;  // as written after the "=", or as OutputIni stored it
};

struct IniDocument {
  static constexpr int kMaxSections = 1000;
  static constexpr int kMaxEntries = 10000;

  static constexpr std::size_t kIndexSize = 2048;  // a power of two, twice the sections at most

  IniDocument()
      : IniSections(1), IniEntries(1), sectionIndex(kIndexSize, 0) {}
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
  std::vector<IniSection> IniSections;  // up to kMaxSections + 1 slots
  std::vector<IniEntry> IniEntries;     // up to kMaxEntries + 2 slots: an insertion rotates through the one above
  // Room for section slot `slot`, and for entry slot `slot` and the one above it.
  void RoomForSection(int slot) {
    if (IniSections.size() <= static_cast<std::size_t>(slot)) IniSections.resize(static_cast<std::size_t>(slot) + 1);
  }
  void RoomForEntry(int slot) {
    if (IniEntries.size() <= static_cast<std::size_t>(slot) + 1) IniEntries.resize(static_cast<std::size_t>(slot) + 2);
  }

  // The bytes of the file as the last load read them.
  std::string text;
  // The line end of lines the write-back adds: the file's first one, CR LF when it has none.
  std::string_view lineEnd = "\r\n";
  // The upper-cased names of the sections read, one after the other.
  std::string upperNames;
  // The names, keys and values OutputIni stored since the load (a deque never moves them).
  std::deque<std::string> stored;
  // The first section of each upper-cased name, by a hash of the name: open addressing over
  // section slots (with bits of the hash beside them), 0 for a free place.
  std::vector<uint32_t> sectionIndex;
  // The arguments of the look-up in capitals, in room that is reused.
  std::string upperSection, upperKey;
};

}  // namespace startscreen
