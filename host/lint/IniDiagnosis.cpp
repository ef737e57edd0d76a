#include "host/lint/IniDiagnosis.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "common/ProfileText.h"
#include "config/IniLines.h"
#include "config/KeyFacts.h"
#include "host/lint/EntryValues.h"
#include "host/lint/NearestName.h"
#include "module/IniTables.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

using Class = Diagnostic::Class;

using profile::IsBlankOrTab;
using profile::TrimBlanksAndTabs;

// A Windows-1252 text as the panel shows it, in quotes.
std::string Shown(std::string_view cp1252) { return std::string(1, '"').append(Cp1252ToUtf8(cp1252)).append(1, '"'); }

// True when the bytes hold a whole UTF-8 sequence of two or more bytes: text saved as UTF-8,
// which the start reads as Windows-1252.
bool HoldsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t follow = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
    if (follow == 0 || i + follow >= text.size()) continue;
    bool whole = true;
    for (size_t k = 1; k <= follow; ++k) whole = whole && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (whole) return true;
  }
  return false;
}

// A name the start never reads, kept until the whole file is read: whether the name it is
// nearest to stands in the file decides how bad it is.
struct UnknownName {
  int line = 0;
  std::string section;  // the section it stands in, folded (for a key)
  std::string written;  // as written (Windows-1252)
  std::string nearest;  // the known name it is nearest to, or empty
};

// An entry the start reads.
struct KnownEntry {
  const EntryRow* row = nullptr;
};

// The entries the start reads in one section, found by key: those of a plain name at once,
// the numbered ones ("ManometerVakuum<i>") by their pattern.
struct SectionEntries {
  std::unordered_map<std::string, KnownEntry> plain;  // by the upper-cased key
  std::vector<KnownEntry> numbered;

  KnownEntry Find(std::string_view key) const {
    const auto it = plain.find(UpperCase(key));
    if (it != plain.end()) return it->second;
    for (const KnownEntry& e : numbered)
      if (NameMatches(e.row->key, key)) return e;
    return {};
  }
};

class FileDiagnosis {
 public:
  FileDiagnosis(const DiagnosedFile& file, const ProjectKeys& known, const LintSetting& setting)
      : file_(file), known_(known), setting_(setting) {
    for (const EntryRow& row : known.entries) {
      if (row.write || !EqualIgnoringCase(row.file, file.keysName)) continue;
      rows_.push_back({&row});
      if (std::find(sections_.begin(), sections_.end(), row.section) == sections_.end()) sections_.push_back(row.section);
    }
  }

  void Line(const IniLine& line) {
    if (!line.end.empty() && line.end != "\r\n") {
      if (lineEnds_ == 0) firstLineEnd_ = line.number;
      ++lineEnds_;
      lfOnly_ = lfOnly_ || line.end == "\n";
    }
    if (HoldsUtf8(line.text)) {
      if (utf8Lines_ == 0) {
        firstUtf8_ = line.number;
        utf8Sample_ = std::string(TrimBlanksAndTabs(line.text));
      }
      ++utf8Lines_;
    }
    switch (line.kind) {
      case IniLineKind::Section: Section(line); break;
      case IniLineKind::Entry: Entry(line); break;
      case IniLineKind::BrokenHeader:
        Add(Class::Error, LintRule::BrokenHeader, line.number,
            "the line " + Shown(line.text) + " holds \"]\" only before \"[\": the start stops reading the file here, so nothing after it is read",
            "write the section header as [Name], or remove the brackets");
        break;
      case IniLineKind::Other:
        if (line.text.find('[') != std::string_view::npos && line.text.find('=') != std::string_view::npos)
          Add(Class::Warning, LintRule::UnclosedBracket, line.number,
              "the entry " + Shown(line.text) + " holds \"[\" without \"]\": the start ignores the whole line",
              "remove the \"[\" from the value");
        else
          Add(Class::Warning, LintRule::StrayLine, line.number,
              "the line " + Shown(line.text) + " is no section header, entry or comment: the start ignores it",
              "write it as Key=Value, or start it with \";\" to make it a comment");
        break;
      case IniLineKind::Comment:
      case IniLineKind::Blank:
        break;
    }
  }

  std::vector<Diagnostic> Finish() {
    if (beforeHeader_ > 0)
      Add(Class::Warning, LintRule::EntryBeforeSection, firstBeforeHeader_,
          std::to_string(beforeHeader_) + (beforeHeader_ == 1 ? " entry stands" : " entries stand") +
              " before the first section header: the start never reads them",
          "move them below the header of their section, such as [Project]");
    if (lineEnds_ > 0) {
      std::string text = std::to_string(lineEnds_) + (lineEnds_ == 1 ? " line ends" : " lines end") +
                         (lfOnly_ ? " with LF alone" : " with CR alone") + " instead of CR LF";
      Add(Class::Warning, LintRule::LineEnds, firstLineEnd_, text + "; the panel's tools write CR LF",
          "save the file with Windows line ends (CR LF)");
    }
    if (utf8Lines_ > 0) {
      const std::string meant = "\"" + utf8Sample_ + "\"";
      Add(Class::Error, LintRule::Utf8Text, firstUtf8_,
          std::to_string(utf8Lines_) + (utf8Lines_ == 1 ? " line holds" : " lines hold") +
              " UTF-8 text, which the start reads as Windows-1252: " + meant + " shows as " + Shown(utf8Sample_),
          "save the file in Windows-1252 (ANSI), not UTF-8");
    }
    for (const UnknownName& u : unknownSections_) UnknownSectionFinding(u);
    for (const UnknownName& u : unknownKeys_) UnknownKeyFinding(u);
    std::stable_sort(out_.begin(), out_.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return std::move(out_);
  }

 private:
  void Add(Class severity, LintRule rule, int line, std::string text, std::string fix) {
    out_.push_back(Diagnostic{file_.shownPath, line, severity, rule, std::move(text), std::move(fix)});
  }

  bool KnownSection(std::string_view name) const {
    return std::any_of(sections_.begin(), sections_.end(), [&](const std::string& s) { return NameMatches(s, name); });
  }

  // The document holds at most so many sections and entries; its load stops at the next one.
  void Limit(int& count, int limit, const IniLine& line, const char* what) {
    if (file_.reading != IniReading::Document || ++count != limit + 1) return;
    Add(Class::Error, LintRule::DocumentLimit, line.number,
        std::string("the file holds more than ") + std::to_string(limit) + " " + what +
            ": the start stops reading it here and never writes it back",
        "split the project's settings or remove unused " + std::string(what));
  }

  void Section(const IniLine& line) {
    Limit(sectionCount_, IniDocument::kMaxSections, line, "sections");
    section_ = std::string(line.name);
    const std::string upper = UpperCase(line.name);
    const size_t open = line.text.find('[');
    const bool fromEntry = line.text.substr(0, open).find('=') != std::string_view::npos;
    if (fromEntry) {
      Add(Class::Error, LintRule::BracketValue, line.number,
          "the entry " + Shown(line.text) + " holds a name in brackets, so the start reads it as the section header [" +
              Cp1252ToUtf8(line.name) + "] and puts the entries after it into that section",
          "remove the brackets from the value");
    }
    const auto [it, first] = sectionLines_.try_emplace(upper, line.number);
    sectionNames_.try_emplace(upper, section_);
    entries_ = &EntriesOf(upper);
    duplicate_ = !first;
    keys_ = &sectionKeys_[upper];
    if (!first) {
      Add(Class::Warning, LintRule::DuplicateSection, line.number,
          "the section [" + Cp1252ToUtf8(line.name) + "] appears again (first on line " + std::to_string(it->second) +
              "): the start reads only the first, so the entries below this header are never read",
          "move its entries into the section on line " + std::to_string(it->second) + " and remove this header");
    } else if (!fromEntry && !KnownSection(line.name)) {
      unknownSections_.push_back({line.number, "", section_, NearestKnownName(section_, sections_)});
    }
    inSection_ = true;
  }

  void Entry(const IniLine& line) {
    Limit(entryCount_, IniDocument::kMaxEntries, line, "entries");
    if (!inSection_) {
      if (beforeHeader_++ == 0) firstBeforeHeader_ = line.number;
      return;
    }
    if (duplicate_) return;  // said once at the header
    const std::string_view trimmedKey = TrimBlanksAndTabs(line.name);
    const EntryRow* row = entries_->Find(trimmedKey).row;
    // The profile functions trim names and values; the document keeps them as written. Program.ini
    // holds entries of both kinds of reader.
    const bool trimmed = file_.reading == IniReading::Profile || (row && row->reader.rfind("LoadIni", 0) == 0);
    const std::string name = Cp1252ToUtf8(trimmedKey);

    if (!trimmed && (line.name != trimmedKey || (!line.value.empty() && IsBlankOrTab(line.value.front())))) {
      const bool keyBlank = line.name != trimmedKey;
      const bool boolean = row && row->type == "boolean";
      const bool error = row && (keyBlank || boolean);
      std::string text = "the entry " + Shown(line.text) + " has blanks around \"=\", which the start keeps as part of the ";
      text += keyBlank ? "key" : "value";
      if (row && keyBlank) text += ", so it does not find " + name + " and takes it as missing";
      else if (boolean) text += ", so " + name + " reads as false";
      Add(error ? Class::Error : Class::Warning, LintRule::BlankAroundEquals, line.number, text,
          "write it without blanks: " + name + "=" + Cp1252ToUtf8(TrimBlanksAndTabs(line.value)));
    }

    const std::string upperKey = UpperCase(trimmed ? trimmedKey : line.name);
    const auto [it, first] = keys_->try_emplace(upperKey, line.number);
    if (!first) {
      Add(Class::Warning, LintRule::DuplicateKey, line.number,
          "the key " + name + " appears again in [" + Cp1252ToUtf8(section_) + "] (first on line " +
              std::to_string(it->second) + "): the start takes the first",
          "remove one of the two, keeping the value meant");
      return;
    }

    if (!KnownSection(section_)) return;  // said at the header
    if (!row) {
      std::vector<std::string> names;
      for (const EntryRow& r : known_.entries)
        if (EqualIgnoringCase(r.file, file_.keysName) && NameMatches(r.section, section_)) names.push_back(r.key);
      unknownKeys_.push_back({line.number, UpperCase(section_), std::string(trimmedKey), NearestKnownName(std::string(trimmedKey), names)});
      return;
    }
    const std::string_view value = trimmed ? TrimBlanksAndTabs(line.value) : line.value;
    for (EntryFinding& f : CheckEntryValue({*row, row->facts, section_, trimmedKey, value, trimmed}, setting_))
      Add(f.kind, f.rule, line.number, std::move(f.text), std::move(f.fix));
  }

  // A section the start never reads: a slip of the pen when the section it is nearest to is
  // missing from the file, since the start then reads none of the entries written below it.
  void UnknownSectionFinding(const UnknownName& u) {
    const std::string written = Cp1252ToUtf8(u.written);
    const std::string text = "the start never reads the section [" + written + "]";
    if (u.nearest.empty()) {
      Add(Class::Warning, LintRule::UnknownSection, u.line, text, "remove it, or check its name against docs/project-files.md");
      return;
    }
    const auto present = sectionLines_.find(UpperCase(u.nearest));
    if (present == sectionLines_.end())
      Add(Class::Error, LintRule::MisspelledSection, u.line,
          text + "; did you mean [" + u.nearest + "]? The file has no [" + u.nearest + "], so the start takes every entry of it as missing",
          "rename it to [" + u.nearest + "]");
    else
      Add(Class::Warning, LintRule::UnknownSection, u.line,
          text + ", did you mean [" + u.nearest + "]? That section stands on line " + std::to_string(present->second),
          "remove it, or move its entries into [" + u.nearest + "]");
  }

  // The same for a key: with the key it is nearest to missing from its section, the start
  // takes that key's value as missing and the value written here is lost.
  void UnknownKeyFinding(const UnknownName& u) {
    const std::string written = Cp1252ToUtf8(u.written);
    const std::string section = Cp1252ToUtf8(NameOfSection(u.section));
    const std::string text = "the start never reads " + written + " in [" + section + "]";
    if (u.nearest.empty()) {
      Add(Class::Warning, LintRule::UnknownKey, u.line, text, "remove it, or check its name against docs/project-files.md");
      return;
    }
    const auto& keys = sectionKeys_[u.section];
    const auto present = keys.find(UpperCase(u.nearest));
    if (present == keys.end())
      Add(Class::Error, LintRule::MisspelledKey, u.line,
          text + "; did you mean " + u.nearest + "? [" + section + "] has no " + u.nearest +
              ", so the start takes it as missing and the value written here is lost",
          "rename it to " + u.nearest);
    else
      Add(Class::Warning, LintRule::UnknownKey, u.line,
          text + ", did you mean " + u.nearest + "? That key stands on line " + std::to_string(present->second),
          "remove it, keeping the value meant on line " + std::to_string(present->second));
  }

  // The entries the start reads in the section of this folded name, gathered the first time.
  const SectionEntries& EntriesOf(const std::string& upper) {
    const auto [it, added] = sectionEntries_.try_emplace(upper);
    if (!added) return it->second;
    // Each section pattern is matched once, then its entries taken as they come in the table.
    for (const std::string& pattern : sections_) {
      if (!NameMatches(pattern, upper)) continue;
      for (const KnownEntry& e : rows_) {
        if (e.row->section != pattern) continue;
        if (e.row->key.find('<') == std::string::npos) it->second.plain.try_emplace(UpperCase(e.row->key), e);
        else it->second.numbered.push_back(e);
      }
    }
    return it->second;
  }

  // A section's name as first written, from its folded form.
  std::string NameOfSection(const std::string& upper) const {
    const auto it = sectionNames_.find(upper);
    return it == sectionNames_.end() ? upper : it->second;
  }

  const DiagnosedFile& file_;
  const ProjectKeys& known_;
  const LintSetting& setting_;
  std::vector<KnownEntry> rows_;       // the entries the start reads in the file
  std::vector<std::string> sections_;  // the sections the start reads, folded
  std::map<std::string, SectionEntries> sectionEntries_;  // by folded section
  const SectionEntries* entries_ = nullptr;                // of the section being read
  std::vector<Diagnostic> out_;

  std::string section_;
  bool inSection_ = false, duplicate_ = false;
  std::map<std::string, int> sectionLines_;                    // folded section to its first line
  std::map<std::string, std::string> sectionNames_;            // folded section to its name as written
  std::map<std::string, std::map<std::string, int>> sectionKeys_;  // folded section to its folded keys' lines
  std::map<std::string, int>* keys_ = nullptr;                 // the keys of the section being read
  std::vector<UnknownName> unknownSections_, unknownKeys_;
  int beforeHeader_ = 0, firstBeforeHeader_ = 0;
  int sectionCount_ = 0, entryCount_ = 0;
  int lineEnds_ = 0, firstLineEnd_ = 0;
  bool lfOnly_ = false;
  int utf8Lines_ = 0, firstUtf8_ = 0;
  std::string utf8Sample_;
};

}  // namespace

std::vector<Diagnostic> DiagnoseIniFile(const DiagnosedFile& file, const std::string& bytes, const ProjectKeys& known,
                                        const LintSetting& setting) {
  FileDiagnosis diagnosis(file, known, setting);
  ReadIniLines(bytes, [&](const IniLine& line) {
    diagnosis.Line(line);
    // A broken header ends the document's load; the profile functions read on.
    return !(line.kind == IniLineKind::BrokenHeader && file.reading == IniReading::Document);
  });
  return diagnosis.Finish();
}

}  // namespace startscreen::host
