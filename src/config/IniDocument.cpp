#include "config/IniDocument.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "errors/ErrorReporting.h"
#include "module/Module.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/NumberWriting.h"
#include "runtime/ValueRules.h"

namespace startscreen {

namespace {

// `name` and its upper-cased form into two stored texts, reusing their room.
void StoreName(std::string_view name, std::string& text, std::string& upper) {
  const unsigned char* const table = UpperCaseTable();
  text.assign(name.data(), name.size());
  upper.resize(name.size());
  for (size_t i = 0; i < name.size(); ++i) upper[i] = static_cast<char>(table[static_cast<unsigned char>(name[i])]);
}

std::string Upper(std::string_view text) {
  std::string name, upper;
  StoreName(text, name, upper);
  return upper;
}

// The slots of a section's entries that lie inside the table, whatever the section holds.
int FirstSlot(const IniSection& s) { return std::max<int>(s.First, 1); }
int LastSlot(const IniDocument& doc, const IniSection& s) {
  return std::min<int>(s.Last, std::min<int>(doc.IniEntryCount, IniDocument::kMaxEntries));
}
int SectionCount(const IniDocument& doc) {
  return std::clamp<int>(doc.IniSectionCount, 0, IniDocument::kMaxSections);
}

// The slot of the first section of that upper-cased name, or 0.
int FindSection(const IniDocument& doc, const std::string& upper) {
  const int count = SectionCount(doc);
  for (int s = 1; s <= count; ++s) {
    if (doc.IniSections[static_cast<size_t>(s)].NameUpper == upper) return s;
  }
  return 0;
}

// The slot of the first entry of that upper-cased key in the section, or 0.
int FindEntry(const IniDocument& doc, int section, const std::string& upper) {
  const IniSection& s = doc.IniSections[static_cast<size_t>(section)];
  const int last = LastSlot(doc, s);
  for (int e = FirstSlot(s); e <= last; ++e) {
    if (doc.IniEntries[static_cast<size_t>(e)].KeyUpper == upper) return e;
  }
  return 0;
}

// One line of the file into the document: a header, an entry of the current section, or
// nothing. A full table or a header whose only "]" stands before its "[" throws, and the
// document then holds every line before this one.
void ReadLine(IniDocument& doc, std::string_view line) {
  const char* const begin = line.data();
  const size_t size = line.size();
  if (const void* open = std::memchr(begin, '[', size)) {
    const char* const name = static_cast<const char*>(open) + 1;
    const void* close = std::memchr(name, ']', static_cast<size_t>(begin + size - name));
    if (close == nullptr) {
      if (std::memchr(begin, ']', size) != nullptr) Raise(ErrorCode::InvalidProcedureCall);
      return;  // a "[" without "]": not a line of the document
    }
    if (doc.IniSectionCount >= IniDocument::kMaxSections) Raise(ErrorCode::SubscriptOutOfRange);
    IniSection& s = doc.IniSections[static_cast<size_t>(doc.IniSectionCount + 1)];
    s.First = static_cast<int16_t>(doc.IniEntryCount + 1);
    s.Last = 0;
    StoreName(std::string_view(name, static_cast<size_t>(static_cast<const char*>(close) - name)),
              s.Name, s.NameUpper);
    ++doc.IniSectionCount;
    return;
  }
  const void* equals = std::memchr(begin, '=', size);
  if (equals == nullptr) return;  // blank lines and comments are not kept
  if (doc.IniEntryCount >= IniDocument::kMaxEntries) Raise(ErrorCode::SubscriptOutOfRange);
  const size_t keyLength = static_cast<size_t>(static_cast<const char*>(equals) - begin);
  IniEntry& e = doc.IniEntries[static_cast<size_t>(doc.IniEntryCount + 1)];
  StoreName(std::string_view(begin, keyLength), e.Key, e.KeyUpper);
  e.Value.assign(begin + keyLength + 1, size - keyLength - 1);
  ++doc.IniEntryCount;
  doc.IniSections[static_cast<size_t>(doc.IniSectionCount)].Last = doc.IniEntryCount;
}

// Every line of the content, in one pass: a line ends at CR or CR LF, never at LF alone.
void ReadLines(IniDocument& doc, std::string_view content) {
  const char* p = content.data();
  const char* const end = p + content.size();
  while (p < end) {
    const void* found = std::memchr(p, '\r', static_cast<size_t>(end - p));
    const char* const stop = found ? static_cast<const char*>(found) : end;
    ReadLine(doc, std::string_view(p, static_cast<size_t>(stop - p)));
    p = stop + 1;
    if (p < end && *p == '\n') ++p;
  }
}

// The written form: each section's header, then its entries, every line ended by CR LF.
std::string WrittenForm(const IniDocument& doc) {
  const int sections = SectionCount(doc);
  size_t size = 0;
  for (int s = 1; s <= sections; ++s) {
    const IniSection& section = doc.IniSections[static_cast<size_t>(s)];
    size += section.Name.size() + 4;
    for (int e = FirstSlot(section), last = LastSlot(doc, section); e <= last; ++e) {
      const IniEntry& entry = doc.IniEntries[static_cast<size_t>(e)];
      size += entry.Key.size() + entry.Value.size() + 3;
    }
  }
  std::string out;
  out.reserve(size);
  for (int s = 1; s <= sections; ++s) {
    const IniSection& section = doc.IniSections[static_cast<size_t>(s)];
    out += '[';
    out += section.Name;
    out += "]\r\n";
    for (int e = FirstSlot(section), last = LastSlot(doc, section); e <= last; ++e) {
      const IniEntry& entry = doc.IniEntries[static_cast<size_t>(e)];
      out += entry.Key;
      out += '=';
      out += entry.Value;
      out += "\r\n";
    }
  }
  return out;
}

// Puts the value into the document: the first matching entry's value is replaced, a missing
// key is inserted after its section's last entry, a missing section is appended. At a full
// table it throws before anything is changed.
void StoreValue(IniDocument& doc, const std::string& text, const std::string& section,
                const std::string& key) {
  const std::string sectionUpper = Upper(section);
  const std::string keyUpper = Upper(key);
  const int s = FindSection(doc, sectionUpper);
  if (s == 0) {
    if (doc.IniSectionCount >= IniDocument::kMaxSections ||
        doc.IniEntryCount >= IniDocument::kMaxEntries) {
      Raise(ErrorCode::SubscriptOutOfRange);
    }
    const int16_t slot = static_cast<int16_t>(doc.IniEntryCount + 1);
    IniSection& added = doc.IniSections[static_cast<size_t>(doc.IniSectionCount + 1)];
    IniEntry& entry = doc.IniEntries[static_cast<size_t>(slot)];
    added.Name = section;
    added.NameUpper = sectionUpper;
    added.First = added.Last = slot;
    entry.Key = key;
    entry.KeyUpper = keyUpper;
    entry.Value = text;
    ++doc.IniSectionCount;
    doc.IniEntryCount = slot;
    return;
  }
  if (const int e = FindEntry(doc, s, keyUpper); e != 0) {
    doc.IniEntries[static_cast<size_t>(e)].Value = text;
    return;
  }
  if (doc.IniEntryCount >= IniDocument::kMaxEntries) Raise(ErrorCode::SubscriptOutOfRange);
  IniSection& target = doc.IniSections[static_cast<size_t>(s)];
  const bool empty = target.Last < target.First;
  const int slot = std::clamp<int>(empty ? target.First : target.Last + 1, 1, doc.IniEntryCount + 1);
  // Every later entry moves up one slot; the free slot at the top comes down to the new one.
  auto base = doc.IniEntries.begin();
  std::rotate(base + slot, base + doc.IniEntryCount + 1, base + doc.IniEntryCount + 2);
  IniEntry& entry = doc.IniEntries[static_cast<size_t>(slot)];
  entry.Key = key;
  entry.KeyUpper = keyUpper;
  entry.Value = text;
  ++doc.IniEntryCount;
  target.Last = static_cast<int16_t>(slot);
  if (empty) target.First = static_cast<int16_t>(slot);
  for (int later = s + 1, count = SectionCount(doc); later <= count; ++later) {
    IniSection& moved = doc.IniSections[static_cast<size_t>(later)];
    ++moved.First;
    ++moved.Last;
  }
}

}  // namespace

bool OpenIni(Module& module, const std::string& fileName, bool resolvePath, bool reportMissing) {
  Procedure proc(module, "OpenIni");
  IniDocument& doc = module.ini;
  // A document that is open stays exactly as it is, file name included, so that its
  // write-back never replaces a file with an emptied document.
  if (doc.IniOpen) return false;

  if (resolvePath) {
    proc.Step([&] { module.ResolvePath(fileName, doc.IniFile); });
  } else {
    doc.IniFile = fileName;
  }
  doc.IniSectionCount = 0;
  doc.IniEntryCount = 0;
  doc.IniLoaded = false;

  std::string content;
  const bool opened = Quietly([&] { content = module.system().ReadFile(doc.IniFile); });
  if (!opened) {
    if (reportMissing) {
      proc.Step([&] { module.runtime().MessageBox("File '" + doc.IniFile + "' not found"); });
    }
    doc.IniOpen = true;
    return false;
  }

  // Not caught here: a failing line ends the load, and the caller reports it.
  ReadLines(doc, content);
  doc.IniModified = false;
  doc.IniLoaded = true;
  doc.IniOpen = true;
  return true;
}

std::string FindeIniEintrag(Module& module, const std::string& section, const std::string& key,
                            bool report) {
  Procedure proc(module, "FindeIniEintrag");
  const IniDocument& doc = module.ini;
  std::string result;
  int entry = 0;
  proc.Step([&] {
    const int s = FindSection(doc, Upper(section));
    if (s != 0) entry = FindEntry(doc, s, Upper(key));
  });
  if (entry != 0) {
    proc.Step([&] { result = doc.IniEntries[static_cast<size_t>(entry)].Value; });
  } else if (report) {
    proc.Step([&] {
      module.runtime().MessageBox("Section [" + section + "] or Entry '" + key + "' in file '" +
                                  doc.IniFile + "' not found");
    });
  }
  return result;
}

int16_t InputIniInteger(Module& module, const std::string& section, const std::string& key,
                        bool report) {
  Procedure proc(module, "InputIniInteger");
  int16_t result = 0;
  std::string text;
  proc.Step([&] { text = FindeIniEintrag(module, section, key, report); });
  proc.Step([&] { result = text.empty() ? int16_t{-1} : ToInt16(LeadingNumber(text)); });
  return result;
}

std::string InputIniString(Module& module, const std::string& section, const std::string& key,
                           bool report) {
  Procedure proc(module, "InputIniString");
  std::string result;
  proc.Step([&] { result = FindeIniEintrag(module, section, key, report); });
  return result;
}

bool InputIniBoolean(Module& module, const std::string& section, const std::string& key,
                     bool report) {
  Procedure proc(module, "InputIniBoolean");
  bool result = false;
  proc.Step([&] { result = Upper(FindeIniEintrag(module, section, key, report)) == "TRUE"; });
  return result;
}

void OutputIni(Module& module, const Variant& value, const std::string& section,
               const std::string& key) {
  Procedure proc(module, "OutputIni");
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
    system.ReplaceFile(doc.IniFile, WrittenForm(doc));
  }
  doc.IniOpen = false;
}

}  // namespace startscreen
