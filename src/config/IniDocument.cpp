#include "config/IniDocument.h"

#include <algorithm>
#include <string_view>

#include "config/EntryNotice.h"
#include "config/IniLines.h"
#include "config/IniNames.h"
#include "config/IniWriteBack.h"
#include "errors/ErrorReporting.h"
#include "module/Module.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/NumberWriting.h"
#include "runtime/ValueRules.h"

namespace startscreen {

namespace {

using ini::FindEntry;
using ini::FindSection;
using ini::IndexSection;
using ini::SameUpper;
using ini::SectionCount;
using ini::UpperAt;
using ini::UpperInto;
using ini::UpperKeyInto;
using ini::UpperName;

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
    system.ReplaceFile(doc.IniFile, ini::WrittenBack(doc));
  }
  doc.IniOpen = false;
}

}  // namespace startscreen
