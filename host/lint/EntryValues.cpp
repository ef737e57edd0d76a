/*
 * Judges one entry's value by reading it the way the start would and comparing the outcome with
 * what was written. CheckEntryValue builds a ValueCheck for the single entry, and Run picks the
 * checks from the row's type and from the section and key of the reference. Each check appends to
 * one shared list, so a value can get several findings. Whether the reader trims decides how a
 * number is read: as the profile functions do, wrapping at 16 bits, or as the document does, with
 * an overflow.
 */
#include "host/lint/EntryValues.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "common/ProfileText.h"
#include "config/KeyFacts.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/ValueRules.h"
#include "startup/StartSteps.h"

namespace startscreen::host {

namespace {

using Class = Diagnostic::Class;

using profile::IsBlankOrTab;
using profile::ProfileValue;
using profile::TrimBlanksAndTabs;

std::string Utf8(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }

// The blanks and tabs at the end of a value, in words: "a blank", "2 tabs", "blanks and tabs".
std::string TrailingWords(std::string_view value) {
  size_t blanks = 0, tabs = 0;
  // Counts from the end back to the first other character, so blanks inside the value are left
  // out. The caller has made sure there is at least one.
  for (size_t i = value.size(); i > 0 && IsBlankOrTab(value[i - 1]); --i) (value[i - 1] == ' ' ? blanks : tabs)++;
  if (blanks && tabs) return "blanks and tabs";
  const size_t n = blanks + tabs;
  const char* what = blanks ? "blank" : "tab";
  return n == 1 ? std::string("a ") + what : std::to_string(n) + " " + what + "s";
}

// Serves one entry and one call of Run, which moves the findings out. It keeps references to the
// entry and the setting, so both must outlive it.
class ValueCheck {
 public:
  ValueCheck(const EntryValue& entry, const LintSetting& setting)
      : e_(entry),
        setting_(setting),
        facts_(entry.facts),
        name_(Utf8(entry.key)),
        shown_(Utf8(entry.value)) {}

  std::vector<EntryFinding> Run() {
    // A reader that trims never sees these blanks, so there is nothing to report for it.
    if (!e_.trimmed) TrailingBlank();
    if (e_.row.type == "boolean") Boolean();
    else if (e_.row.type == "integer") Integer();
    else if (Is("Machine<n>", "MaterialChangeCountdown")) Countdown();
    if (Is("Project", "Supplier")) Supplier();
    return std::move(out_);
  }

 private:
  void Add(Class kind, LintRule rule, std::string text, std::string fix) {
    out_.push_back({kind, rule, std::move(text), std::move(fix)});
  }

  std::string Entry() const { return name_ + "=" + shown_; }

  // True when the entry is the one of the reference with this section and key, as the
  // reference spells them.
  bool Is(std::string_view section, std::string_view key) const {
    // Without facts no entry matches, so the checks for particular keys are skipped for an entry
    // the reference lacks.
    return facts_ && facts_->section == section && facts_->key == key;
  }

  void TrailingBlank() {
    const std::string_view v = e_.value;
    // A value of nothing but blanks gets no finding here.
    if (TrimBlanksAndTabs(v).empty() || !IsBlankOrTab(v.back())) return;
    const std::string upper = UpperCase(TrimBlanksAndTabs(v));
    const std::string what = Entry() + " ends with " + TrailingWords(v);
    const std::string fix = "remove the " + TrailingWords(v).substr(TrailingWords(v).rfind(' ') + 1) +
                            " after the value: " + name_ + "=" + Utf8(TrimBlanksAndTabs(v));
    // The severity follows the effect: "true " turns into false and is an error, while "false "
    // stays false and is a warning. A boolean holding other text gets nothing here, because
    // Boolean reports it.
    if (e_.row.type == "boolean" && upper == "TRUE")
      Add(Class::Error, LintRule::TrailingBlank,
          what + ", which the start keeps as part of the value, so " + name_ + " reads as false", fix);
    else if (e_.row.type == "boolean" && upper == "FALSE")
      Add(Class::Warning, LintRule::TrailingBlank,
          what + ", which the start keeps as part of the value; " + name_ + " reads as false all the same", fix);
    else if (e_.row.type == "integer")
      Add(Class::Warning, LintRule::TrailingBlank, what + ", which cannot be seen in an editor; the start reads the number all the same", fix);
    else if (e_.row.type != "boolean")
      Add(Class::Warning, LintRule::TrailingBlank, what + ", which the start keeps as part of the text", fix);
  }

  void Boolean() {
    // Trimmed before comparing, so that "true " is reported once, by TrailingBlank, and not a
    // second time here.
    const std::string upper = UpperCase(TrimBlanksAndTabs(e_.value));
    if (upper == "TRUE" || upper == "FALSE" || upper.empty()) return;
    const bool profile = e_.row.reader == "LoadIniBoolean";
    const bool meantTrue = upper == "1" || upper == "-1" || upper == "YES" || upper == "ON" || upper == "Y";
    const bool meantFalse = upper == "0" || upper == "NO" || upper == "OFF" || upper == "N";
    std::string text =
        name_ + "=" + Utf8(TrimBlanksAndTabs(e_.value)) + " is read as false: only \"true\" and \"false\" count";
    if (profile) text += ", and the start shows a message box that " + name_ + " was not found";
    // An error when the start does the opposite of what was meant or shows a message box. With a
    // reader other than LoadIniBoolean, "1" is an error with the fix "true", "off" a warning with
    // the fix "false", and an unclear word a warning that offers both.
    Add(meantTrue || profile ? Class::Error : Class::Warning, LintRule::BooleanValue, text,
        "write " + name_ + "=" + (meantFalse ? "false" : meantTrue ? "true" : "true or " + name_ + "=false"));
  }

  // A number: as the reader reads it, then against the values the start can use.
  void Integer() {
    // No number means the reading already reported the value or the entry counts as missing, so no
    // range is checked.
    const std::optional<int> read = e_.trimmed ? ProfileInteger() : DocumentInteger(16);
    if (!read || !facts_) return;
    switch (facts_->kind) {
      // The cast loses nothing, since both readings have already brought the number down to 16
      // bits.
      case ValueKind::Resolution: Resolution(static_cast<int16_t>(*read)); break;
      case ValueKind::Switch:
        if (*read != 0 && *read != 1)
          Add(Class::Warning, LintRule::NumberRange, name_ + "=" + std::to_string(*read) + " reads as off: only 1 is on",
              "write " + name_ + "=1 (on) or " + name_ + "=0 (off)");
        break;
      case ValueKind::Number: Range(*read); break;
      case ValueKind::Boolean:
      case ValueKind::Text: break;
    }
  }

  void Range(int read) {
    const std::string value = name_ + "=" + std::to_string(read);
    const std::string fix = "write " + name_ + " as " + AllowedValues(*facts_);
    // Comes before the general range check, because a wrong number of machines has consequences of
    // its own to describe; the return keeps it from being reported twice.
    if (Is("Project", "NumberOfMachines") && (read < facts_->low || read > facts_->high)) {
      if (read < 1)
        Add(Class::Error, LintRule::NumberRange,
            value + " configures no machine: the start tries again and again (\"N. trial: no connection\") and never "
            "hands over to picture 2101", fix);
      else
        Add(Class::Error, LintRule::NumberRange,
            value + " is more than the " + std::to_string(kMaxMachines) + " machines the start has names for: every "
            "start reports \"Subscript out of range\" for each write of the machines above " + std::to_string(kMaxMachines),
            fix);
      return;
    }
    if (read < facts_->low || read > facts_->high) {
      Add(Class::Error, LintRule::NumberRange, value + " is none of the values the start can use, " + AllowedValues(*facts_), fix);
      return;
    }
    if (!Is("Project", "NumberOfAlarms")) return;
    // The alarm words: at least the fewest, and whole words only.
    if (read < kFewestAlarms) {
      Add(Class::Warning, LintRule::NumberRange,
          value + " is below " + std::to_string(kFewestAlarms) + ": the start sets and clears " +
              std::to_string(kFewestAlarms / kAlarmsPerWord) + " alarm words (" + std::to_string(kFewestAlarms) +
              " alarms) all the same",
          "write " + name_ + "=" + std::to_string(kFewestAlarms) + " or more");
    } else if (read % kAlarmsPerWord != 0) {
      // The division drops a part word, so `words` counts the full words and words *
      // kAlarmsPerWord is the last alarm cleared.
      const int words = read / kAlarmsPerWord;
      // The next whole word, or at the top of the range the most the start can clear.
      const int whole = (words + 1) * kAlarmsPerWord <= facts_->high ? (words + 1) * kAlarmsPerWord : words * kAlarmsPerWord;
      Add(Class::Warning, LintRule::NumberRange,
          value + " is no multiple of " + std::to_string(kAlarmsPerWord) + ": the start sets and clears " +
              std::to_string(words) + " alarm words, so the alarms above " + std::to_string(words * kAlarmsPerWord) +
              " are never cleared",
          "write " + name_ + "=" + std::to_string(whole) + ", a whole number of alarm words");
    }
  }

  // The text of a machine's material change countdown, which the start reads as a 32-bit number.
  void Countdown() {
    if (TrimBlanksAndTabs(e_.value).empty()) return;  // empty gives 0, as meant
    // Called for its findings alone; the number is dropped, as a countdown has no further range to
    // check.
    DocumentInteger(32);
  }

  // Reads the text as a number, or failing that its leading part, and narrows it to 16 or 32 bits.
  // Text that is no number still returns what its leading part gives, so that Integer can check
  // that too. A number too large for the width returns none.
  std::optional<int> DocumentInteger(int bits) {
    const std::string_view v = e_.value;
    // An empty value counts as -1 without a finding here; Integer then judges that -1 like another
    // number.
    if (TrimBlanksAndTabs(v).empty()) return -1;
    const char* range = bits == 16 ? "-32768 to 32767" : "-2147483648 to 2147483647";
    // Turns the overflow exception into an empty result, so that the code below can choose the
    // wording.
    const auto narrow = [&](double d) -> std::optional<int> {
      try {
        return bits == 16 ? ToInt16(d) : ToInt32(d);
      } catch (const RuntimeError&) {
        return std::nullopt;
      }
    };
    const std::string overflow = ": the start reports an overflow (\"Overflow\") and takes 0";
    double number = 0;
    // Tells that the text as a whole is a number; it may still have a fraction, which the last
    // check handles.
    bool whole = false;
    try {
      whole = WholeNumber(v, number);
      if (!whole) number = LeadingNumber(v);
    } catch (const RuntimeError&) {
      Add(Class::Error, LintRule::NumberRange, Entry() + " lies outside " + range + overflow,
          "write a number from " + std::string(range));
      return std::nullopt;
    }
    const std::optional<int> read = narrow(number);
    // Tested before the overflow, so that text with a number in front is called no number even
    // when that number is too large.
    if (!whole) {
      Add(Class::Error, LintRule::NotANumber,
          Entry() + " is not a number: the start reads " +
              (read ? std::to_string(*read) : std::string("a number beyond ") + range + overflow),
          "write " + name_ + " as a whole number in digits");
      return read;
    }
    if (!read) {
      Add(Class::Error, LintRule::NumberRange, Entry() + " lies outside " + range + overflow,
          "write a number from " + std::string(range));
      return std::nullopt;
    }
    // A fraction is only a warning, as the start still gets a usable number: 2.7 is read as 3, and
    // the fix offers 3.
    if (number != std::trunc(number))
      Add(Class::Warning, LintRule::NotANumber, Entry() + " is no whole number: the start rounds it to " + std::to_string(*read),
          "write " + name_ + "=" + std::to_string(*read));
    return read;
  }

  // The number as the profile functions read it: the leading integer, modulo 2^32, of which the
  // start keeps the low 16 bits.
  std::optional<int> ProfileInteger() {
    const std::string_view v = ProfileValue(e_.value);
    if (v.empty()) return std::nullopt;  // a missing entry, which the start reports itself
    const profile::ProfileInteger n = profile::LeadingInteger(v);
    // Keeps the low 16 bits and takes them as signed: 70000 becomes 4464, and 40000 becomes
    // -25536.
    const int16_t read = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(n.value) & 0xFFFF));
    const std::string shown = name_ + "=" + Utf8(v);
    // Catches characters left over after the number, and a text read to its end without a digit.
    if (n.end != v.size() || n.digits == 0) {
      Add(Class::Error, LintRule::NotANumber, shown + " is not a number: the start reads " + std::to_string(read),
          "write " + name_ + " as a whole number in digits");
      return read;
    }
    // The value as written, to tell whether the start reads it as it stands.
    long double written = 0;
    const bool negative = v.front() == '-';
    // Values with a base prefix are left out, since the sum below is right for decimal digits
    // only; they get no finding for wrapping.
    const bool decimal = v.find_first_of("xob") == std::string_view::npos;
    if (decimal) {
      // Summed as a floating number because an integer could wrap just as the reader does and hide
      // the difference: 4294967297 is read as 1 but stays 4294967297 here.
      for (const char c : v.substr(v.front() == '-' || v.front() == '+' ? 1 : 0)) written = written * 10 + (c - '0');
      if (negative) written = -written;
    }
    // -1 can also come from wrapping, as 65535 does, so the number read is tested and not the
    // text.
    const std::string missing = read == -1 && e_.row.messageBox
                                    ? ", which reads as a missing entry: the start shows its message box that " + name_ +
                                          " was not found"
                                    : "";
    if (decimal && written != read) {
      Add(Class::Error, LintRule::NumberRange,
          shown + " lies outside -32768 to 32767: the start keeps the low 16 bits of the number and reads " +
              std::to_string(read) + missing,
          "write a number from -32768 to 32767");
      return read;
    }
    // Reached when -1 is not the result of a wrapped decimal number. The 8 cuts off ", which " and
    // must change with that wording.
    if (!missing.empty())
      Add(Class::Error, LintRule::NumberRange, shown + " " + missing.substr(8),
          "write another number; the start cannot tell -1 from a missing entry");
    return read;
  }

  void Resolution(int16_t read) {
    const ResolutionFit fit = FitResolution(read, setting_.screen);
    if (fit.kind == ResolutionFit::Kind::Class) return;
    if (read == -1) return;  // said as a missing entry
    // A Resolution that fits has returned above; what is left is either refused by the screen or
    // belongs to no class.
    Add(Class::Error, fit.kind == ResolutionFit::Kind::Refused ? LintRule::ResolutionScreen : LintRule::ResolutionClass,
        fit.Text(), fit.Fix());
  }

  // The supplier's name only ever forms the name of its logo in the module's folder; one that
  // holds a path makes the start look for a picture elsewhere.
  void Supplier() {
    const std::string_view v = e_.value;
    if (v.find_first_of("\\/:") == std::string_view::npos) return;
    const std::string logo = setting_.moduleName + "\\" + setting_.moduleName + "_" + Utf8(v) + "Logo.bmp";
    // The folders of the name, ".." and "." taken as the file system takes them.
    std::vector<std::string> parts;
    // A colon counts as outside at once, whatever folders follow it.
    bool outside = v.find(':') != std::string_view::npos;
    std::string part;
    // Runs one step past the end so that the last part is handled too.
    for (size_t i = 0; i <= logo.size(); ++i) {
      if (i < logo.size() && logo[i] != '\\' && logo[i] != '/') {
        part += logo[i];
        continue;
      }
      if (part == "..") {
        if (parts.empty()) outside = true;
        else parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      // Checked after each part and never reset, so a path that leaves the folder and comes back
      // still counts as outside. For "x\..\..\Logos\A" the second ".." empties the list, which
      // makes it an error; "Sub\A" stays below the module's folder and is a warning. The test for
      // an empty list must come before front().
      outside = outside || parts.empty() || !EqualIgnoringCase(parts.front(), setting_.moduleName);
      part.clear();
    }
    Add(outside ? Class::Error : Class::Warning, LintRule::SupplierPath,
        name_ + "=" + shown_ + " names a path: the start looks for the supplier's logo at " + logo +
            (outside ? ", outside the project's " + setting_.moduleName + " folder" : ", in a folder below " + setting_.moduleName),
        "write the supplier's name alone and put its logo at " + setting_.moduleName + "\\" + setting_.moduleName +
            "_<Supplier>Logo.bmp");
  }

  const EntryValue& e_;
  const LintSetting& setting_;
  const KeyFacts* facts_;  // what the start makes of the entry; null for one the reference lacks
  // UTF-8 copies for the texts of findings; the checks themselves work on the Windows-1252 bytes
  // of the entry.
  std::string name_, shown_;
  std::vector<EntryFinding> out_;
};

}  // namespace

std::vector<EntryFinding> CheckEntryValue(const EntryValue& entry, const LintSetting& setting) {
  return ValueCheck(entry, setting).Run();
}

}  // namespace startscreen::host
