#pragma once
// The names of the INI document in capitals, by which sections and keys are found without
// regard to letter case, and the index that finds a section by its name at once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "module/IniTables.h"
#include "runtime/Cp1252.h"

namespace startscreen::ini {

// A name in capitals with the hash of those capitals: the length and the bytes, eight to a
// word, put together as they are written.
struct UpperName {
  std::string_view text;
  uint64_t hash;
};

// `name` upper-cased into `out`, which has the room for it.
inline UpperName UpperAt(char* out, std::string_view name) {
  const unsigned char* const table = UpperCaseTable();
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ name.size();
  uint64_t word = 0;
  const auto mix = [&hash](uint64_t w) {
    hash = (hash ^ w) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 29;
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = table[static_cast<unsigned char>(name[i])];
    out[i] = static_cast<char>(c);
    word |= uint64_t{c} << (8 * (i & 7));
    if ((i & 7) == 7) {
      mix(word);
      word = 0;
    }
  }
  if ((name.size() & 7) != 0) mix(word);
  return {std::string_view(out, name.size()), hash ^ (hash >> 32)};
}

// `name` upper-cased into `into`, reusing its room.
inline UpperName UpperInto(std::string& into, std::string_view name) {
  into.resize(name.size());
  return UpperAt(into.data(), name);
}

// A key upper-cased into `into`, reusing its room; keys are not hashed.
inline std::string_view UpperKeyInto(std::string& into, std::string_view key) {
  const unsigned char* const table = UpperCaseTable();
  into.resize(key.size());
  for (std::size_t i = 0; i < key.size(); ++i) into[i] = static_cast<char>(table[static_cast<unsigned char>(key[i])]);
  return into;
}

// True when `key` upper-cased is `upper`.
inline bool SameUpper(std::string_view key, std::string_view upper) {
  if (key.size() != upper.size()) return false;
  const unsigned char* const table = UpperCaseTable();
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (static_cast<char>(table[static_cast<unsigned char>(key[i])]) != upper[i]) return false;
  }
  return true;
}

// A place of the index holds a section's slot in its low 16 bits and 16 further bits of the
// name's hash above them, so that a probe looks at a section only when those bits agree.
inline std::size_t PlaceOf(uint64_t hash) { return static_cast<std::size_t>(hash) & (IniDocument::kIndexSize - 1); }
inline uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 48) << 16; }

// The slots of a section's entries that lie inside the table, whatever the section holds.
inline int FirstSlot(const IniSection& s) { return std::max<int>(s.First, 1); }
inline int LastSlot(const IniDocument& doc, const IniSection& s) {
  return std::min<int>(s.Last, std::min<int>(doc.IniEntryCount, IniDocument::kMaxEntries));
}
inline int SectionCount(const IniDocument& doc) {
  return std::clamp<int>(doc.IniSectionCount, 0, IniDocument::kMaxSections);
}

// The slot of the first section of that upper-cased name, or 0.
inline int FindSection(const IniDocument& doc, const UpperName& upper) {
  const uint32_t tag = TagOf(upper.hash);
  for (std::size_t at = PlaceOf(upper.hash);; at = (at + 1) & (IniDocument::kIndexSize - 1)) {
    const uint32_t place = doc.sectionIndex[at];
    if (place == 0) return 0;
    const int s = static_cast<int>(place & 0xFFFF);
    if ((place & 0xFFFF0000u) == tag && doc.IniSections[static_cast<size_t>(s)].NameUpper == upper.text) return s;
  }
}

// Enters the section of slot `s` and that upper-cased name in the index, unless an earlier
// one has its name.
inline void IndexSection(IniDocument& doc, int s, const UpperName& upper) {
  const uint32_t tag = TagOf(upper.hash);
  for (std::size_t at = PlaceOf(upper.hash);; at = (at + 1) & (IniDocument::kIndexSize - 1)) {
    uint32_t& place = doc.sectionIndex[at];
    if (place == 0) {
      place = tag | static_cast<uint32_t>(s);
      return;
    }
    if ((place & 0xFFFF0000u) == tag && doc.IniSections[place & 0xFFFF].NameUpper == upper.text) return;
  }
}

// The slot of the first entry of that upper-cased key in the section, or 0.
inline int FindEntry(const IniDocument& doc, int section, std::string_view upper) {
  const IniSection& s = doc.IniSections[static_cast<size_t>(section)];
  const int last = LastSlot(doc, s);
  for (int e = FirstSlot(s); e <= last; ++e) {
    if (SameUpper(doc.IniEntries[static_cast<size_t>(e)].Key, upper)) return e;
  }
  return 0;
}

}  // namespace startscreen::ini
