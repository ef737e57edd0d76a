/*
 * Finds what the start would misread or ignore in two settings files and says for each finding the
 * line, the class and a fix. FindProjectDiagnostics reads the files, DiagnoseIniFile hands their
 * lines to a FileDiagnosis, and its Finish adds the findings that cover the whole file. The lines
 * must come in file order, since the current section and the keys seen so far carry over from line
 * to line. The two ways of reading differ: as a document, blanks around "=" are kept and the
 * number of sections and entries is limited; as a profile, blanks are dropped.
 */
#include "host/check/Diagnostics.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>

#include "config/IniLines.h"
#include "host/commands/Options.h"
#include "module/IniTables.h"
#include "module/ResolutionClasses.h"
#include "platform/Platform.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

using Class = Diagnostic::Class;

// Names compare as the start compares them, by its own upper-casing.
std::string Upper(std::string_view text) { return UpperCase(text); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the text passed, so that text must outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A Windows-1252 text as the panel shows it, in quotes.
std::string Shown(std::string_view cp1252) { return std::string(1, '"').append(Cp1252ToUtf8(cp1252)).append(1, '"'); }

// True when the bytes hold a whole UTF-8 sequence of two or more bytes: text saved as UTF-8,
// which the start reads as Windows-1252.
bool HoldsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes must follow; 0 means that it starts no sequence. For
    // example, "ü" is C3 BC in UTF-8: C3 asks for one more byte, and BC has the top bits 10, so
    // the text counts as UTF-8. In Windows-1252 the same letter is FC, which is no lead byte here.
    const size_t follow = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
    // A sequence cut off by the end of the text does not count.
    if (follow == 0 || i + follow >= text.size()) continue;
    bool whole = true;
    for (size_t k = 1; k <= follow; ++k) whole = whole && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (whole) return true;
  }
  return false;
}

// A folded name for the name written: its number in place of the mark, or 1.
std::string Concrete(const std::string& pattern, const std::string& written) {
  // With the pattern "Key<n>", the written "Kye12" gives "Key12" and "Kye" gives "Key1". What
  // follows the mark in the pattern is dropped. This lets a suggestion keep the number the person
  // wrote.
  const size_t mark = pattern.find('<');
  if (mark == std::string::npos) return pattern;
  size_t digits = written.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(written[digits - 1]))) --digits;
  const std::string number = digits < written.size() ? written.substr(digits) : "1";
  return pattern.substr(0, mark) + number;
}

// The nearest of the names to the one written, letter case aside, when it is near enough to
// be a slip.
std::string Nearest(const std::string& written, const std::vector<std::string>& names) {
  // The two lists run in parallel: the search compares the upper-cased names, and its index picks
  // the spelling to suggest.
  std::vector<std::string> candidates, upper;
  for (const std::string& name : names) {
    candidates.push_back(Concrete(name, written));
    upper.push_back(Upper(candidates.back()));
  }
  const size_t nearest = NearestName(Upper(written), upper);
  return nearest == std::string::npos ? "" : candidates[nearest];
}

class FileDiagnosis {
 public:
  // Keeps a reference to the known keys, so they must outlive this object. The table has one row
  // for each entry, so a section is taken only at its first row.
  FileDiagnosis(const std::string& file, IniReading reading, const ProjectKeys& known)
      : file_(file), reading_(reading), known_(known) {
    for (const EntryRow& row : known.entries) {
      if (Upper(row.file) != Upper(file)) continue;
      if (std::find(sections_.begin(), sections_.end(), row.section) == sections_.end()) sections_.push_back(row.section);
    }
  }

  // Foreign line ends and UTF-8 text are only counted here, with the first line noted, so that a
  // file saved in the wrong way gives one finding instead of one for every line. The rest is
  // judged at once by the kind of line.
  void Line(const IniLine& line) {
    // A last line without a line end has an empty one and is not counted.
    if (!line.end.empty() && line.end != "\r\n") {
      if (lineEnds_ == 0) firstLineEnd_ = line.number;
      ++lineEnds_;
      lfOnly_ = lfOnly_ || line.end == "\n";
    }
    if (HoldsUtf8(line.text)) {
      if (utf8Lines_ == 0) {
        firstUtf8_ = line.number;
        utf8Sample_ = std::string(Trim(line.text));
      }
      ++utf8Lines_;
    }
    switch (line.kind) {
      case IniLineKind::Section: Section(line); break;
      case IniLineKind::Entry: Entry(line); break;
      case IniLineKind::BrokenHeader:
        Add(Class::Error, line.number, "the line " + Shown(line.text) + " holds \"]\" only before \"[\": the start stops reading the file here, so nothing after it is read",
            "write the section header as [Name], or remove the brackets");
        break;
      case IniLineKind::Other:
        // With a "=" the line was most likely meant as an entry, so it gets other advice than
        // stray text.
        if (line.text.find('[') != std::string_view::npos && line.text.find('=') != std::string_view::npos)
          Add(Class::Warning, line.number, "the entry " + Shown(line.text) + " holds \"[\" without \"]\": the start ignores the whole line",
              "remove the \"[\" from the value");
        else
          Add(Class::Warning, line.number, "the line " + Shown(line.text) + " is no section header, entry or comment: the start ignores it",
              "write it as Key=Value, or start it with \";\" to make it a comment");
        break;
      case IniLineKind::Comment:
      case IniLineKind::Blank:
        break;
    }
  }

  std::vector<Diagnostic> Finish() {
    if (beforeHeader_ > 0)
      Add(Class::Warning, firstBeforeHeader_,
          std::to_string(beforeHeader_) + (beforeHeader_ == 1 ? " entry stands" : " entries stand") +
              " before the first section header: the start never reads them",
          "move them below the header of their section, such as [Project]");
    if (lineEnds_ > 0) {
      std::string text = std::to_string(lineEnds_) + (lineEnds_ == 1 ? " line ends" : " lines end") +
                         (lfOnly_ ? " with LF alone" : " with CR alone") + " instead of CR LF";
      Add(Class::Warning, firstLineEnd_, text + "; the panel's tools write CR LF",
          "save the file with Windows line ends (CR LF)");
    }
    if (utf8Lines_ > 0) {
      const std::string meant = "\"" + utf8Sample_ + "\"";
      Add(Class::Error, firstUtf8_,
          std::to_string(utf8Lines_) + (utf8Lines_ == 1 ? " line holds" : " lines hold") +
              " UTF-8 text, which the start reads as Windows-1252: " + meant + " shows as " + Shown(utf8Sample_),
          "save the file in Windows-1252 (ANSI), not UTF-8");
    }
    // The totals are added last but carry the number of their first line, so they have to be
    // sorted in. The stable sort keeps findings on the same line in the order they were added.
    std::stable_sort(out_.begin(), out_.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    // The list is moved out, so call this once, after the last line.
    return std::move(out_);
  }

 private:
  void Add(Class severity, int line, std::string text, std::string fix) {
    out_.push_back(Diagnostic{file_, line, severity, std::move(text), std::move(fix)});
  }

  bool KnownSection(std::string_view name) const {
    // The known names are folded and can hold a mark in place of a number, so they are matched as
    // patterns, not compared for equality.
    return std::any_of(sections_.begin(), sections_.end(), [&](const std::string& s) { return NameMatches(s, name); });
  }

  // The document holds at most so many sections and entries; its load stops at the next one.
  void Limit(int& count, int limit, const IniLine& line, const char* what) {
    // The count rises only when the file is read as a document, as the first test ends the
    // condition otherwise. Comparing with exactly limit + 1 reports the excess once: with a limit
    // of 100, the 101st item is reported and the 102nd is not.
    if (reading_ != IniReading::Document || ++count != limit + 1) return;
    Add(Class::Error, line.number,
        std::string("the file holds more than ") + std::to_string(limit) + " " + what +
            ": the start stops reading it here and never writes it back",
        "split the project's settings or remove unused " + std::string(what));
  }

  void Section(const IniLine& line) {
    Limit(sectionCount_, IniDocument::kMaxSections, line, "sections");
    section_ = std::string(line.name);
    const std::string upper = Upper(line.name);
    const size_t open = line.text.find('[');
    const std::string_view before = line.text.substr(0, open);
    // In a line such as Title=Plant [A] the "=" stands before the bracket, which shows that an
    // entry was meant and not a header.
    const bool fromEntry = before.find('=') != std::string_view::npos;
    if (fromEntry) {
      Add(Class::Error, line.number,
          "the entry " + Shown(line.text) + " holds a name in brackets, so the start reads it as the section header [" +
              Cp1252ToUtf8(line.name) + "] and puts the entries after it into that section",
          "remove the brackets from the value");
    }
    // When the name is already there, try_emplace leaves it alone, so the iterator gives the line
    // of the first header in either case. The key is upper-cased, so [Project] and [PROJECT] are
    // one section.
    const auto [it, first] = sectionLines_.try_emplace(upper, line.number);
    duplicate_ = !first;
    // A key is a duplicate only within its own section, so each header starts afresh.
    keys_.clear();
    if (!first) {
      Add(Class::Warning, line.number,
          "the section [" + Cp1252ToUtf8(line.name) + "] appears again (first on line " + std::to_string(it->second) +
              "): the start reads only the first, so the entries below this header are never read",
          "move its entries into the section on line " + std::to_string(it->second) + " and remove this header");
    } else if (!fromEntry && !KnownSection(line.name)) {
      // Reached only by a first, real header: a repeated one and an entry taken for a header have
      // had their own finding.
      const std::string near = Nearest(section_, sections_);
      Add(Class::Warning, line.number,
          "the start never reads the section [" + Cp1252ToUtf8(line.name) + "]" + (near.empty() ? "" : ", did you mean [" + near + "]?"),
          near.empty() ? "remove it, or check its name against docs/project-files.md" : "rename it to [" + near + "]");
    }
    inSection_ = true;
  }

  void Entry(const IniLine& line) {
    // Counted before the early returns below, so entries ahead of the first header and in repeated
    // sections count towards the limit too.
    Limit(entryCount_, IniDocument::kMaxEntries, line, "entries");
    if (!inSection_) {
      if (beforeHeader_++ == 0) firstBeforeHeader_ = line.number;
      return;
    }
    if (duplicate_) return;  // said once at the header
    // For the line "Key = 5" the document reading has the key "Key " and the value " 5", the
    // profile reading "Key" and "5".
    const bool profile = reading_ == IniReading::Profile;
    const std::string_view trimmedKey = Trim(line.name);
    const std::string_view key = profile ? trimmedKey : line.name;
    const std::string_view value = profile ? Trim(line.value) : line.value;
    // Looked up without blanks even where the start keeps them, so that a known key written with a
    // blank is still recognized and the finding can say what is lost.
    const EntryRow* row = FindEntryRow(known_, file_, section_, std::string(trimmedKey));
    const std::string name = Cp1252ToUtf8(trimmedKey);

    if (!profile && (key != trimmedKey || (!value.empty() && IsBlank(value.front())))) {
      const bool keyBlank = key != trimmedKey;
      const bool boolean = row && row->type == "boolean";
      // It is an error when the start loses a known setting: a blank in the key hides the entry,
      // and a blank before a boolean makes it false. Other values merely keep the blank, and an
      // unknown key is not read anyway, so these are warnings.
      const bool error = row && (keyBlank || boolean);
      std::string text = "the entry " + Shown(line.text) + " has blanks around \"=\", which the start keeps as part of the ";
      text += keyBlank ? "key" : "value";
      if (row && keyBlank) text += ", so it does not find " + name + " and takes it as missing";
      else if (boolean) text += ", so " + name + " reads as false";
      Add(error ? Class::Error : Class::Warning, line.number, text,
          "write it without blanks: " + name + "=" + Cp1252ToUtf8(Trim(line.value)));
    }

    const std::string upperKey = Upper(trimmedKey);
    const auto [it, first] = keys_.try_emplace(upperKey, line.number);
    if (!first) {
      Add(Class::Warning, line.number,
          "the key " + name + " appears again in [" + Cp1252ToUtf8(section_) + "] (first on line " +
              std::to_string(it->second) + "): the start takes the first",
          "remove one of the two, keeping the value meant");
      // The value of a repeated key is never taken, so it is not checked further.
      return;
    }

    if (!KnownSection(section_)) return;  // said at the header
    if (!row) {
      // Suggestions come only from the keys of this section in this file; a key that belongs to
      // another section is not offered.
      std::vector<std::string> names;
      for (const EntryRow& r : known_.entries)
        if (Upper(r.file) == Upper(file_) && NameMatches(r.section, section_)) names.push_back(r.key);
      const std::string near = Nearest(std::string(trimmedKey), names);
      Add(Class::Warning, line.number,
          "the start never reads " + name + " in [" + Cp1252ToUtf8(section_) + "]" + (near.empty() ? "" : ", did you mean " + near + "?"),
          near.empty() ? "remove it, or check its name against docs/project-files.md" : "rename it to " + near);
      return;
    }

    const std::string shownValue = Cp1252ToUtf8(value);
    // The value is passed without blanks, so " true" is not reported a second time after the
    // finding on blanks above.
    if (row->type == "boolean") Boolean(line, *row, name, Upper(Trim(value)), shownValue);
    if (Upper(section_) == "PROJECT" && upperKey == "RESOLUTION") Resolution(line, value);
  }

  void Boolean(const IniLine& line, const EntryRow& row, const std::string& name, const std::string& upper,
               const std::string& shown) {
    // An empty value is accepted without a finding, like the two words that count.
    if (upper == "TRUE" || upper == "FALSE" || upper.empty()) return;
    const bool profile = row.reader == "LoadIniBoolean";
    // These spellings change nothing in what the start reads; they only decide the class and the
    // fix. "1" was meant as true but reads as false, which is an error with the fix "true". "0"
    // reads as false, as meant, so it is a warning unless the reader also raises a message box.
    // Any other text gets both choices as its fix.
    const bool meantTrue = upper == "1" || upper == "-1" || upper == "YES" || upper == "ON" || upper == "Y";
    const bool meantFalse = upper == "0" || upper == "NO" || upper == "OFF" || upper == "N";
    std::string text = name + "=" + shown + " is read as false: only \"true\" and \"false\" count";
    if (profile) text += ", and the start shows a message box that " + name + " was not found";
    Add(meantTrue || profile ? Class::Error : Class::Warning, line.number, text,
        "write " + name + "=" + (meantFalse ? "false" : meantTrue ? "true" : "true or " + name + "=false"));
  }

  void Resolution(const IniLine& line, std::string_view value) {
    // The profile function's reading: blanks, an optional sign, the leading digits.
    std::string_view v = Trim(value);
    long number = 0;
    bool negative = false;
    size_t i = 0;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    size_t digits = 0;
    // Nine digits at most keep the number within 32 bits. "1280x1024" gives 1280, and a text
    // without leading digits gives 0.
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])) && digits < 9; ++i, ++digits)
      number = number * 10 + (v[i] - '0');
    if (negative) number = -number;
    if (FindResolutionClass(static_cast<int>(number))) return;
    std::string classes, writes;
    const size_t count = std::size(kResolutionClasses);
    for (size_t k = 0; k < count; ++k) {
      const std::string width = std::to_string(kResolutionClasses[k].width);
      // The last width is joined by a word and the ones before it by commas, so three widths read
      // "A, B and C" here and "Resolution=A, Resolution=B or Resolution=C" in the fix.
      const char* joint = k == 0 ? "" : k + 1 == count ? " and " : ", ";
      classes += joint + width;
      writes += (k == 0 ? "" : k + 1 == count ? " or " : ", ") + ("Resolution=" + width);
    }
    // The effect depends on where the number lies: strictly between the narrowest width and the
    // design width the vertical scale is missing; at any other unknown number the design width is
    // taken.
    std::string effect = number > kNarrowestResolution.width && number < kDesignResolution.width
                             ? "the start then has no vertical scale and the start screen no height"
                             : "the start then takes " + std::to_string(kDesignResolution.width) + " and scales nothing";
    Add(Class::Error, line.number, "Resolution=" + Cp1252ToUtf8(value) + " is none of " + classes + ": " + effect,
        "write " + writes + ", as the panel's display has it");
  }

  std::string file_;
  IniReading reading_;
  const ProjectKeys& known_;
  std::vector<std::string> sections_;  // the sections the start reads, folded
  std::vector<Diagnostic> out_;

  // The section as written, used for look-ups and in the texts. The flags below it tell whether a
  // header has been seen and whether the current one repeats an earlier one.
  std::string section_;
  bool inSection_ = false, duplicate_ = false;
  // Upper-cased name to the line of its first appearance: the sections for the whole file, the
  // keys for the current section only.
  std::map<std::string, int> sectionLines_, keys_;
  int beforeHeader_ = 0, firstBeforeHeader_ = 0;
  int sectionCount_ = 0, entryCount_ = 0;
  // A first line number means something only while its count is above 0.
  int lineEnds_ = 0, firstLineEnd_ = 0;
  bool lfOnly_ = false;
  int utf8Lines_ = 0, firstUtf8_ = 0;
  std::string utf8Sample_;
};

}  // namespace

std::vector<Diagnostic> DiagnoseIniFile(const std::string& file, const std::string& bytes, IniReading reading,
                                        const ProjectKeys& known) {
  FileDiagnosis diagnosis(file, reading, known);
  ReadIniLines(bytes, [&](const IniLine& line) {
    diagnosis.Line(line);
    // A broken header ends the document's load; the profile functions read on.
    return !(line.kind == IniLineKind::BrokenHeader && reading == IniReading::Document);
  });
  return diagnosis.Finish();
}

std::vector<Diagnostic> FindProjectDiagnostics(const DiagnosedProject& project) {
  const ProjectKeys& known = CollectProjectKeys();
  std::unique_ptr<System> system = CreatePlatformSystem(project.drives);
  // The path comes as UTF-8 and is converted before the file names are appended; a separator is
  // added unless the path already ends in one of either kind.
  std::string root = Utf8ToCp1252(project.project);
  if (root.empty() || (root.back() != '/' && root.back() != '\\')) root += '/';
  std::vector<Diagnostic> all;
  struct File {
    const char* name;
    std::string path;
    IniReading reading;
  };
  // The name is shown in the findings and is also matched against the table of known keys, so it
  // must be spelled as the table has it, letter case aside. The path is only for reading the file.
  for (const File& f : {File{"Parameter\\Program.ini", root + "Parameter\\Program.ini", IniReading::Document},
                        File{"C:\\KelmarPresets.ini", "C:\\KelmarPresets.ini", IniReading::Profile}}) {
    std::string bytes;
    try {
      // A file that does not exist gives no finding here.
      if (!system->FileExists(f.path)) continue;
      bytes = system->ReadFile(f.path);
    } catch (...) {
      continue;  // the start reports a file it cannot read
    }
    std::vector<Diagnostic> found = DiagnoseIniFile(f.name, bytes, f.reading, known);
    // The findings stay grouped by file, sorted by line within each.
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

}  // namespace startscreen::host
