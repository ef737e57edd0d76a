#include "config/IniDocument.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "config/EntryNotice.h"
#include "config/IniLines.h"
#include "errors/ErrorReporting.h"
#include "module/Module.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/NumberWriting.h"
#include "runtime/ValueRules.h"

namespace startscreen {

namespace {

constexpr std::size_t kIndexSize = IniDocument::kIndexSize;
constexpr std::size_t kNotInFile = static_cast<std::size_t>(-1);

// A name in capitals with the hash of those capitals: the length and the bytes, eight to a
// word, put together as they are written.
struct UpperName {
  std::string_view text;
  uint64_t hash;
};

// `name` upper-cased into `out`, which has the room for it.
UpperName UpperAt(char* out, std::string_view name) {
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
UpperName UpperInto(std::string& into, std::string_view name) {
  into.resize(name.size());
  return UpperAt(into.data(), name);
}

// A key upper-cased into `into`, reusing its room; keys are not hashed.
std::string_view UpperKeyInto(std::string& into, std::string_view key) {
  const unsigned char* const table = UpperCaseTable();
  into.resize(key.size());
  for (std::size_t i = 0; i < key.size(); ++i) into[i] = static_cast<char>(table[static_cast<unsigned char>(key[i])]);
  return into;
}

// True when `key` upper-cased is `upper`.
bool SameUpper(std::string_view key, std::string_view upper) {
  if (key.size() != upper.size()) return false;
  const unsigned char* const table = UpperCaseTable();
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (static_cast<char>(table[static_cast<unsigned char>(key[i])]) != upper[i]) return false;
  }
  return true;
}

// A place of the index holds a section's slot in its low 16 bits and 16 further bits of the
// name's hash above them, so that a probe looks at a section only when those bits agree.
std::size_t PlaceOf(uint64_t hash) { return static_cast<std::size_t>(hash) & (kIndexSize - 1); }
uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 48) << 16; }

// The slots of a section's entries that lie inside the table, whatever the section holds.
int FirstSlot(const IniSection& s) { return std::max<int>(s.First, 1); }
int LastSlot(const IniDocument& doc, const IniSection& s) {
  return std::min<int>(s.Last, std::min<int>(doc.IniEntryCount, IniDocument::kMaxEntries));
}
int SectionCount(const IniDocument& doc) {
  return std::clamp<int>(doc.IniSectionCount, 0, IniDocument::kMaxSections);
}

// The slot of the first section of that upper-cased name, or 0.
int FindSection(const IniDocument& doc, const UpperName& upper) {
  const uint32_t tag = TagOf(upper.hash);
  for (std::size_t at = PlaceOf(upper.hash);; at = (at + 1) & (kIndexSize - 1)) {
    const uint32_t place = doc.sectionIndex[at];
    if (place == 0) return 0;
    const int s = static_cast<int>(place & 0xFFFF);
    if ((place & 0xFFFF0000u) == tag && doc.IniSections[static_cast<size_t>(s)].NameUpper == upper.text) return s;
  }
}

// Enters the section of slot `s` and that upper-cased name in the index, unless an earlier
// one has its name.
void IndexSection(IniDocument& doc, int s, const UpperName& upper) {
  const uint32_t tag = TagOf(upper.hash);
  for (std::size_t at = PlaceOf(upper.hash);; at = (at + 1) & (kIndexSize - 1)) {
    uint32_t& place = doc.sectionIndex[at];
    if (place == 0) {
      place = tag | static_cast<uint32_t>(s);
      return;
    }
    if ((place & 0xFFFF0000u) == tag && doc.IniSections[place & 0xFFFF].NameUpper == upper.text) return;
  }
}

// The slot of the first entry of that upper-cased key in the section, or 0.
int FindEntry(const IniDocument& doc, int section, std::string_view upper) {
  const IniSection& s = doc.IniSections[static_cast<size_t>(section)];
  const int last = LastSlot(doc, s);
  for (int e = FirstSlot(s); e <= last; ++e) {
    if (SameUpper(doc.IniEntries[static_cast<size_t>(e)].Key, upper)) return e;
  }
  return 0;
}

// A line end of the file as a text that outlives it.
std::string_view LineEndOf(std::string_view end) {
  if (end == "\r\n") return "\r\n";
  return end == "\r" ? "\r" : "\n";
}

// Starts a document of these bytes, without sections and entries.
void Reset(IniDocument& doc, std::string bytes) {
  doc.IniSectionCount = 0;
  doc.IniEntryCount = 0;
  doc.text = std::move(bytes);
  doc.lineEnd = "\r\n";
  doc.upperNames.clear();
  doc.upperNames.reserve(doc.text.size());  // room for every name: nothing in it moves
  doc.stored.clear();
  std::fill(doc.sectionIndex.begin(), doc.sectionIndex.end(), 0u);
}

// Every line of the document's bytes into its tables: headers and entries of the current
// section; a full table or a broken header throws, and the document then holds every line
// before that one.
void ReadLines(IniDocument& doc) {
  const std::string_view text = doc.text;
  IniLineReader reader(text);
  IniLine line;
  bool lineEndSeen = false;
  // The section that takes the entries: slot 0 before the first header.
  int current = 0;
  while (reader.Next(line)) {
    if (!lineEndSeen && !line.end.empty()) {
      doc.lineEnd = LineEndOf(line.end);
      lineEndSeen = true;
    }
    if (line.kind == IniLineKind::Entry) {
      if (doc.IniEntryCount >= IniDocument::kMaxEntries) Raise(ErrorCode::SubscriptOutOfRange);
      const int16_t slot = static_cast<int16_t>(doc.IniEntryCount + 1);
      doc.RoomForEntry(slot);
      doc.IniEntries[static_cast<size_t>(slot)] = IniEntry{line.name, line.value};
      doc.IniEntryCount = slot;
      doc.IniSections[static_cast<size_t>(current)].Last = slot;
    } else if (line.kind == IniLineKind::Section) {
      if (doc.IniSectionCount >= IniDocument::kMaxSections) Raise(ErrorCode::SubscriptOutOfRange);
      const int slot = doc.IniSectionCount + 1;
      doc.RoomForSection(slot);
      IniSection& s = doc.IniSections[static_cast<size_t>(slot)];
      s.First = static_cast<int16_t>(doc.IniEntryCount + 1);
      s.Last = 0;
      s.Name = line.name;
      const std::size_t at = doc.upperNames.size();
      doc.upperNames.resize(at + line.name.size());
      const UpperName upper = UpperAt(doc.upperNames.data() + at, line.name);
      s.NameUpper = upper.text;
      doc.IniSectionCount = static_cast<int16_t>(slot);
      IndexSection(doc, slot, upper);
      current = slot;
    } else if (line.kind == IniLineKind::BrokenHeader) {
      Raise(ErrorCode::InvalidProcedureCall);
    }
    // Blank lines, comments and other lines stay in the bytes only.
  }
}

// The position just after the end of the line that holds byte `at` of the text.
std::size_t LineAfter(std::string_view text, std::size_t at) {
  const std::size_t end = text.find_first_of("\r\n", at);
  if (end == std::string_view::npos) return text.size();
  return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
}

// The file as the write-back leaves it: the bytes read, with each changed value in its
// place, each added entry after the line of its section's last entry read from the file
// (or of its header), and each added section at the end.
std::string WrittenBack(const IniDocument& doc) {
  const std::string_view text = doc.text;
  const auto read = [text](std::string_view name) {
    return std::less_equal<const char*>()(text.data(), name.data()) &&
           std::less<const char*>()(name.data(), text.data() + text.size());
  };
  const int sections = SectionCount(doc);
  std::size_t size = text.size();
  for (int e = 1, count = std::min<int>(doc.IniEntryCount, IniDocument::kMaxEntries); e <= count; ++e) {
    const IniEntry& entry = doc.IniEntries[static_cast<size_t>(e)];
    size += entry.Key.size() + entry.Value.size() + 5;
  }
  for (int s = 1; s <= sections; ++s) size += doc.IniSections[static_cast<size_t>(s)].Name.size() + 6;

  std::string out;
  out.reserve(size);
  std::size_t copied = 0;  // the bytes read that are in `out` already
  const auto copyTo = [&](std::size_t at) {
    if (at > copied) out.append(text.substr(copied, at - copied));
    copied = std::max(copied, at);
  };
  // A line is added after a whole line only: a last line without its end gets one.
  const auto startLine = [&] {
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.append(doc.lineEnd);
  };
  const auto addEntry = [&](const IniEntry& entry) {
    startLine();
    out.append(entry.Key).append("=").append(entry.Value).append(doc.lineEnd);
    // A lone CR before a line that starts with LF would join it into one CR LF and swallow
    // that line: the added line then ends in CR LF.
    if (doc.lineEnd == "\r" && copied < text.size() && text[copied] == '\n') out.append("\n");
  };
  for (int s = 1; s <= sections; ++s) {
    const IniSection& section = doc.IniSections[static_cast<size_t>(s)];
    // A byte on the last line read of the section: its header's, then each entry's.
    std::size_t lastRead = kNotInFile;
    if (read(section.Name)) {
      lastRead = static_cast<std::size_t>(section.Name.data() - text.data());
    } else {
      copyTo(text.size());
      startLine();
      out.append("[").append(section.Name).append("]").append(doc.lineEnd);
    }
    for (int e = FirstSlot(section), last = LastSlot(doc, section); e <= last; ++e) {
      const IniEntry& entry = doc.IniEntries[static_cast<size_t>(e)];
      if (!read(entry.Key)) {
        if (lastRead != kNotInFile) copyTo(LineAfter(text, lastRead));
        addEntry(entry);
        continue;
      }
      const std::size_t valueAt = static_cast<std::size_t>(entry.Key.data() - text.data()) + entry.Key.size() + 1;
      lastRead = valueAt - 1;
      if (entry.Value.data() == text.data() + valueAt) continue;  // unchanged
      // The value read ran to the end of its line.
      std::size_t valueEnd = text.find_first_of("\r\n", valueAt);
      if (valueEnd == std::string_view::npos) valueEnd = text.size();
      copyTo(valueAt);
      out.append(entry.Value);
      copied = valueEnd;
    }
  }
  copyTo(text.size());
  return out;
}

// Puts the value into the document: the first matching entry's value is replaced, a missing
// key is inserted after its section's last entry, a missing section is appended. At a full
// table it throws before anything is changed.
void StoreValue(IniDocument& doc, const std::string& text, const std::string& section,
                const std::string& key) {
  const auto store = [&doc](std::string_view t) -> std::string_view { return doc.stored.emplace_back(t); };
  const UpperName sectionUpper = UpperInto(doc.upperSection, section);
  const std::string_view keyUpper = UpperKeyInto(doc.upperKey, key);
  const int s = FindSection(doc, sectionUpper);
  if (s == 0) {
    if (doc.IniSectionCount >= IniDocument::kMaxSections ||
        doc.IniEntryCount >= IniDocument::kMaxEntries) {
      Raise(ErrorCode::SubscriptOutOfRange);
    }
    const int16_t slot = static_cast<int16_t>(doc.IniEntryCount + 1);
    doc.RoomForSection(doc.IniSectionCount + 1);
    doc.RoomForEntry(slot);
    IniSection& added = doc.IniSections[static_cast<size_t>(doc.IniSectionCount + 1)];
    added.Name = store(section);
    added.NameUpper = store(sectionUpper.text);
    added.First = added.Last = slot;
    doc.IniEntries[static_cast<size_t>(slot)] = IniEntry{store(key), store(text)};
    ++doc.IniSectionCount;
    doc.IniEntryCount = slot;
    IndexSection(doc, doc.IniSectionCount, {added.NameUpper, sectionUpper.hash});
    return;
  }
  if (const int e = FindEntry(doc, s, keyUpper); e != 0) {
    doc.IniEntries[static_cast<size_t>(e)].Value = store(text);
    return;
  }
  if (doc.IniEntryCount >= IniDocument::kMaxEntries) Raise(ErrorCode::SubscriptOutOfRange);
  doc.RoomForEntry(doc.IniEntryCount + 1);
  IniSection& target = doc.IniSections[static_cast<size_t>(s)];
  const bool empty = target.Last < target.First;
  const int slot = std::clamp<int>(empty ? target.First : target.Last + 1, 1, doc.IniEntryCount + 1);
  // Every later entry moves up one slot; the free slot at the top comes down to the new one.
  auto base = doc.IniEntries.begin();
  std::rotate(base + slot, base + doc.IniEntryCount + 1, base + doc.IniEntryCount + 2);
  doc.IniEntries[static_cast<size_t>(slot)] = IniEntry{store(key), store(text)};
  ++doc.IniEntryCount;
  target.Last = static_cast<int16_t>(slot);
  if (empty) target.First = static_cast<int16_t>(slot);
  for (int later = s + 1, count = SectionCount(doc); later <= count; ++later) {
    IniSection& moved = doc.IniSections[static_cast<size_t>(later)];
    ++moved.First;
    ++moved.Last;
  }
}

bool IsTrue(std::string_view text) { return SameUpper(text, "TRUE"); }

}  // namespace

bool OpenIni(Module& module, const std::string& fileName, IniPath where, IfMissing ifMissing) {
  Procedure proc(module, "OpenIni");
  IniDocument& doc = module.ini;
  // A document that is open stays exactly as it is, file name included, so that its
  // write-back never replaces a file with an emptied document.
  if (doc.IniOpen) return false;

  if (where == IniPath::InProject) {
    proc.Step([&] { module.ResolvePath(fileName, doc.IniFile); });
  } else {
    doc.IniFile = fileName;
  }
  doc.IniLoaded = false;

  std::string content;
  const bool opened = Quietly([&] { content = module.system().ReadFile(doc.IniFile); });
  Reset(doc, std::move(content));
  if (!opened) {
    if (ifMissing == IfMissing::Report) {
      proc.Step([&] { module.runtime().MessageBox("File '" + doc.IniFile + "' not found"); });
    }
    doc.IniOpen = true;
    return false;
  }

  // Not caught here: a failing line ends the load, and the caller reports it.
  ReadLines(doc);
  doc.IniModified = false;
  doc.IniLoaded = true;
  doc.IniOpen = true;
  return true;
}

std::string FindeIniEintrag(Module& module, const std::string& section, const std::string& key,
                            IfMissing ifMissing) {
  Procedure proc(module, "FindeIniEintrag");
  IniDocument& doc = module.ini;
  std::string result;
  int entry = 0;
  proc.Step([&] {
    const int s = FindSection(doc, UpperInto(doc.upperSection, section));
    if (s != 0) entry = FindEntry(doc, s, UpperKeyInto(doc.upperKey, key));
  });
  if (entry != 0) {
    proc.Step([&] { result = doc.IniEntries[static_cast<size_t>(entry)].Value; });
  } else if (ifMissing == IfMissing::Report) {
    proc.Step([&] {
      module.runtime().MessageBox("Section [" + section + "] or Entry '" + key + "' in file '" +
                                  doc.IniFile + "' not found");
    });
  }
  return result;
}

int16_t InputIniInteger(Module& module, const std::string& section, const std::string& key,
                        IfMissing ifMissing) {
  Procedure proc(module, "InputIniInteger");
  NoteEntry(module, proc, module.ini.IniFile, section, key, "integer", "-1", ifMissing);
  int16_t result = 0;
  std::string text;
  proc.Step([&] { text = FindeIniEintrag(module, section, key, ifMissing); });
  proc.Step([&] { result = text.empty() ? int16_t{-1} : ToInt16(LeadingNumber(text)); });
  return result;
}

std::string InputIniString(Module& module, const std::string& section, const std::string& key,
                           IfMissing ifMissing) {
  Procedure proc(module, "InputIniString");
  NoteEntry(module, proc, module.ini.IniFile, section, key, "text", "", ifMissing);
  std::string result;
  proc.Step([&] { result = FindeIniEintrag(module, section, key, ifMissing); });
  return result;
}

bool InputIniBoolean(Module& module, const std::string& section, const std::string& key,
                     IfMissing ifMissing) {
  Procedure proc(module, "InputIniBoolean");
  NoteEntry(module, proc, module.ini.IniFile, section, key, "boolean", "false", ifMissing);
  bool result = false;
  proc.Step([&] { result = IsTrue(FindeIniEintrag(module, section, key, ifMissing)); });
  return result;
}

void OutputIni(Module& module, const Variant& value, const std::string& section,
               const std::string& key) {
  Procedure proc(module, "OutputIni");
  NoteWrittenEntry(module, proc, module.ini.IniFile, section, key, WrittenType(value));
  IniDocument& doc = module.ini;
  std::string text;
  if (!IniText(value, text)) {
    proc.Step([&] {
      module.runtime().MessageBox("Ini Save:  wrong data type " +
                                  NumberToText(static_cast<int64_t>(value.vt())));
    });
    proc.Step([&] { text = GeneralText(value); });
  }
  proc.Step([&] { text = TrimBlanks(text); });
  proc.Step([&] { StoreValue(doc, text, section, key); });
  doc.IniModified = true;
}

void CloseIni(Module& module) {
  IniDocument& doc = module.ini;
  if (!doc.IniOpen) return;
  if (doc.IniModified) {
    System& system = module.system();
    if (!doc.IniLoaded && system.FileExists(doc.IniFile)) {
      // The file could not be read at the load: writing the few entries added since would
      // replace everything it holds. The change is dropped, and the caller hears of it.
      doc.IniOpen = false;
      Raise(ErrorCode::PathFileAccessError);
    }
    // Not caught here: a failed write reaches the caller, the file stays as it was and the
    // document stays open and changed.
    system.ReplaceFile(doc.IniFile, WrittenBack(doc));
  }
  doc.IniOpen = false;
}

}  // namespace startscreen
