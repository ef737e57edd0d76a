/*
 * Holds a fixed reference of configuration entries and answers questions about it. Each entry is a
 * compile-time constant, and the list kReference gathers their addresses; KeyReference hands out
 * that list whole, while FindKeyFacts walks it and compares section and key through
 * NameMatchesPattern. AllowedValues puts an entry's kind and limits into words and takes the
 * widths of the resolution classes from ResolutionWidths. The entries never change while the
 * program runs, so the functions can be called in any order.
 */
#include "config/KeyFacts.h"

#include <cctype>
#include <iterator>
#include <string_view>

#include "config/ProjectOptions.h"
#include "module/ResolutionClasses.h"
#include "runtime/Cp1252.h"

namespace startscreen {

namespace {

using K = ValueKind;
// The full 16-bit range. An entry with both limits is described as "a whole number", while one
// from 0 to kHigh reads "0 to 32767".
constexpr int16_t kLow = kLowestNumber, kHigh = kHighestNumber;

// --- Program.ini, as UserControl_Initialize and UserControl_Show read it.
constexpr KeyFacts kResolution{kProgramIniFile, "Project", "Resolution", K::Resolution, 0, 0,
    "The screen width in pixels the project's pictures are made for: the start screen is scaled to it, and the "
    "start needs a screen at least that wide.", false};
// The two zeros are placeholders: AllowedValues looks at the limits only for the kind Number.
constexpr KeyFacts kVersion{kProgramIniFile, "Project", "Version", K::Text, 0, 0,
    "The project's version, shown on the start screen as \"Version ...\"; empty keeps the control's own.", false};
// The upper limit follows kMaxMachines, so the allowed values read "1 to 5".
constexpr KeyFacts kNumberOfMachines{kProgramIniFile, "Project", "NumberOfMachines", K::Number, 1, kMaxMachines,
    "The number of machines of the line, each with its own section Machine<n>; with none the start is tried "
    "again every ten seconds.", false};
constexpr KeyFacts kRtStudio{kProgramIniFile, "Project", "RTStudio", K::Boolean, 0, 0,
    "The runtime runs in its design studio: after starting the help text editor the start makes the studio's "
    "window active again instead of the runtime's.", false};
// One record serves the sections of all machines. The pattern takes any digits, so Machine9 finds
// this record too, although kMaxMachines is 5; a caller that cares about the range has to check
// the number itself.
constexpr KeyFacts kMachineName{kProgramIniFile, "Machine<n>", "MachineName", K::Text, 0, 0,
    "The machine's name, shown in the pictures and part of the names of its alarm variables.", false};
constexpr KeyFacts kNumberOfCams{kProgramIniFile, "Machine<n>", "NumberOfCams", K::Number, 0, kHigh,
    "The number of the machine's cams.", false};
constexpr KeyFacts kNumberOfServos{kProgramIniFile, "Machine<n>", "NumberOfServos", K::Number, 0, kHigh,
    "The number of the machine's servo drives.", false};
constexpr KeyFacts kOrderOfServiceCounter{kProgramIniFile, "Project", "OrderOfServiceCounter<i>", K::Number, kLow, kHigh,
    "The order of machine i's service counter.", false};
constexpr KeyFacts kSpeedFactor{kProgramIniFile, "Machine<n>", "SpeedFactor", K::Number, kLow, kHigh,
    "The factor of the machine's speed display.", false};
constexpr KeyFacts kSpeed2ndMachineNr{kProgramIniFile, "Machine<n>", "Speed2ndMachineNr", K::Number, kLow, kHigh,
    "The number of the machine whose speed the machine's pictures show beside its own.", false};
constexpr KeyFacts kManometerVakuum{kProgramIniFile, "Machine<n>", "ManometerVakuum<i>", K::Boolean, 0, 0,
    "The machine has vacuum gauge i.", false};
// Kept as Text although a number is taken from it, so the allowed values read "any text".
constexpr KeyFacts kMaterialChangeCountdown{kProgramIniFile, "Machine<n>", "MaterialChangeCountdown", K::Text, 0, 0,
    "The countdown of a material change, its leading number taken; used only when the project has a MaterialChange "
    "folder.", false};
constexpr KeyFacts kPasswordWord{kProgramIniFile, "Password<n>", "Word", K::Text, 0, 0,
    "The password of level n.", false};
constexpr KeyFacts kPasswordKeyboard{kProgramIniFile, "Password<n>", "Keyboard", K::Boolean, 0, 0,
    "The password of level n is typed on the screen keyboard.", false};
// Both names hold a pattern, and each is matched on its own: section Password2 with key Key3 finds
// this record.
constexpr KeyFacts kPasswordKey{kProgramIniFile, "Password<n>", "Key<i>", K::Boolean, 0, 0,
    "Key switch position i opens level n.", false};
constexpr KeyFacts kLanguageSlot{kProgramIniFile, "Project", "Language<i>", K::Number, 0, kHigh,
    "The i-th language the operator can choose, as a Windows language code such as 1033 (English) or 1031 "
    "(German).", false};
constexpr KeyFacts kTimeChanging{kProgramIniFile, "Project", "TimeChanging", K::Boolean, 0, 0,
    "The operator may set the panel's clock.", false};
constexpr KeyFacts kManualDowntimeReasons{kProgramIniFile, "Project", "ManualDowntimeReasons", K::Boolean, 0, 0,
    "The operator enters the reasons of downtimes by hand.", false};
constexpr KeyFacts kFaultWithMachineNumber{kProgramIniFile, "Project", "FaultWithMachineNumber", K::Boolean, 0, 0,
    "Fault messages carry the number of their machine.", false};
constexpr KeyFacts kSupplier{kProgramIniFile, "Project", "Supplier", K::Text, 0, 0,
    "The supplier whose logo the start screen shows, from StartScreen\\StartScreen_<Supplier>Logo.bmp; empty for "
    "none.", false};
constexpr KeyFacts kNumberOfInfeeds{kProgramIniFile, "Palletizer", "NumberOfInfeeds", K::Number, 0, kHigh,
    "The number of the palletizer's infeeds.", false};
constexpr KeyFacts kNumberOfPalletes{kProgramIniFile, "Palletizer", "NumberOfPalletes", K::Number, 0, kHigh,
    "The number of the palletizer's pallet places.", false};
constexpr KeyFacts kHeaderInFile{kProgramIniFile, "Project", "HeaderInFile", K::Boolean, 0, 0,
    "The files the runtime writes begin with a header line.", false};
constexpr KeyFacts kManualDowntimeTimer{kProgramIniFile, "Project", "ManualDowntimeTimer", K::Number, kLow, kHigh,
    "The manual downtime timer, set for every machine.", false};
constexpr KeyFacts kNumberOfAlarms{kProgramIniFile, "Project", "NumberOfAlarms", K::Number, 0, kHigh,
    "The alarms of each machine, 16 to an alarm word; the start sets and clears the words of at least 256 alarms.",
    false};

// --- The client presets, read through the profile functions.
constexpr KeyFacts kPresetLanguage{kPresetsIniFile, "Project", "Language", K::Number, 0, kHigh,
    "The panel's language, as a Windows language code; 0 for 1033 (English), 1025 (Arabic) writes from right to "
    "left.", false};
constexpr KeyFacts kActualMachine{kPresetsIniFile, "Project", "ActualMachine", K::Number, 1, kMaxMachines,
    "The machine the pictures show first.", false};
// The key's spelling is part of the lookup: NameMatchesPattern forgives only letter case, so a key
// spelled differently here would no longer find the entry in the file.
constexpr KeyFacts kRepetitionRate{kPresetsIniFile, "Project", "RepititionRateOfVoiceMessage", K::Number, 0, kHigh,
    "How often a voice message is repeated.", false};
constexpr KeyFacts kVoiceMessageOnOff{kPresetsIniFile, "Project", "VoiceMessageOnOff", K::Boolean, 0, 0,
    "The panel speaks its messages.", false};
constexpr KeyFacts kBackgroundOnOff{kPresetsIniFile, "Project", "BackgroundOnOff", K::Boolean, 0, 0,
    "The pictures show their background graphic.", false};
constexpr KeyFacts kFormatOfDate{kPresetsIniFile, "Project", "FormatOfDate", K::Number, kLow, kHigh,
    "The format the pictures write dates in.", false};
constexpr KeyFacts kHeaderLanguage{kPresetsIniFile, "Project", "HeaderLanguage", K::Number, 0, kHigh,
    "The language of the pictures' headers, as a Windows language code; missing or negative for 1031 (German).",
    false};

// --- The service pack list, in the folder SERVICEPACKDIR names (C:\ServicePacks by default).
constexpr KeyFacts kSpIndex{kServicePackIniFile, "ServicePack", "SPIndex", K::Text, 0, 0,
    "The index of the installed service pack, shown after its version when C:\\Software.txt names none.", false};

// --- The start record.
constexpr KeyFacts kStartTime{kInfoIniFile, "General", "StartTime", K::Text, 0, 0,
    "The time of the last start, HH:MM:SS.", true};
constexpr KeyFacts kStartDate{kInfoIniFile, "General", "StartDate", K::Text, 0, 0,
    "The date of the last start, DD.MM.YYYY.", true};
constexpr KeyFacts kVisuFault{kInfoIniFile, "General", "VisuFault", K::Text, 0, 0,
    "Whether the visualization failed since the last start; the start writes false.", true};

// An entry is known to KeyReference and FindKeyFacts only when it is listed here; defining its
// record is not enough. The order is the one in which a start meets the entries, not that of the
// definitions above, so a new entry belongs at its place in the start. It also decides the lookup,
// because FindKeyFacts returns the first match. Names not defined above come from the included
// headers.
constexpr const KeyFacts* kReference[] = {
    &kResolution, &kPresetLanguage, &kVersion, &kSpIndex, &kNumberOfMachines, &kRtStudio, &kMachineName,
    &kNumberOfCams, &kNumberOfServos, &kOrderOfServiceCounter, &kSpeedFactor, &kSpeed2ndMachineNr,
    &kManometerVakuum, &kMaterialChangeCountdown, &kPasswordWord, &kPasswordKeyboard, &kPasswordKey,
    &kLanguageSlot, &kTimeChanging, &kManualDowntimeReasons, &kFaultWithMachineNumber, &kSupplier,
    &kNumberOfInfeeds, &kNumberOfPalletes, &kHeaderInFile, &kActualMachine, &kRepetitionRate,
    &kVoiceMessageOnOff, &kBackgroundOnOff, &kFormatOfDate, &kHeaderLanguage, &kWithDocumentation, &kRtfd,
    &kWithDataInterface, &kWithSafetyInstruction, &kWithLineDisplay, &kRtfld, &kRtfw, &kWithLineDisplayClient,
    &kWithLineDisplayGroup, &kAutoJumpAlarms, &kAutoJumpWarnings, &kBrekkaSym, &kBrekkaSymAlt, &kHinterBDEGr,
    &kHinterHilfeGr, &kHinterHilfeGrAlt, &kHinterDetailGr, &kHinterDetailGrAlt, &kWithOnlineHelp,
    &kManualDowntimeTimer, &kNumberOfAlarms, &kStartTime, &kStartDate, &kVisuFault,
};

std::string Digits(int value) { return std::to_string(value); }

}  // namespace

// Chooses the words by kind. For Number the limits matter: 1 and 5 give "1 to 5", and only the
// full 16-bit range gives "a whole number".
std::string AllowedValues(const KeyFacts& facts) {
  switch (facts.kind) {
    case ValueKind::Text: return "any text";
    case ValueKind::Boolean: return "true or false";
    case ValueKind::Switch: return "1 (on) or 0 (off)";
    case ValueKind::Number:
      // Both limits must be the extremes; with only one of them, the range is written out in
      // digits.
      if (facts.low == kLowestNumber && facts.high == kHighestNumber) return "a whole number";
      return Digits(facts.low) + " to " + Digits(facts.high);
    case ValueKind::Resolution: return ResolutionWidths("or");
  }
  // Reached only by a value outside the cases above. A new ValueKind needs its own case, or its
  // allowed values come out as empty text.
  return "";
}

// Joins the widths in the order of kResolutionClasses, with `last` as the word before the final
// one. Widths 1280, 1024 and 800 with "or" give "1280, 1024 or 800": a comma goes before the
// second and the word before the third.
std::string ResolutionWidths(const char* last) {
  std::string text;
  const size_t count = std::size(kResolutionClasses);
  for (size_t i = 0; i < count; ++i) {
    // No separator comes before the first width, so a single class gives its bare number and two
    // classes give only the word between them.
    if (i > 0) text += i + 1 == count ? std::string(" ") + last + " " : std::string(", ");
    text += Digits(kResolutionClasses[i].width);
  }
  return text;
}

// The span looks at the static list, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const KeyFacts* const> KeyReference() { return kReference; }

// Walks pattern and name side by side, `i` in the pattern and `j` in the name. For "Machine<n>"
// and "MACHINE12" seven letters match one by one, then the mark takes "12" and both indexes stand
// at their ends, which is a match.
bool NameMatchesPattern(std::string_view pattern, std::string_view name) {
  const unsigned char* upper = UpperCaseTable();
  // The casts keep a byte above 127 from becoming a negative index into the table where char is
  // signed.
  const auto same = [upper](char a, char b) {
    return upper[static_cast<unsigned char>(a)] == upper[static_cast<unsigned char>(b)];
  };
  size_t i = 0, j = 0;
  while (i < pattern.size()) {
    // A "<" with no ">" after it is no mark and is compared as an ordinary character.
    const size_t close = pattern[i] == '<' ? pattern.find('>', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      // A name that ends before the pattern fails here, before its end is read.
      if (j >= name.size() || !same(pattern[i], name[j])) return false;
      ++i;
      ++j;
      continue;
    }
    // A folded name carries the mark itself.
    const std::string_view mark = pattern.substr(i, close + 1 - i);
    // The mark is compared exactly, so "<n>" stands for itself but "<N>" does not. `j` never
    // passes the end of the name, so substr cannot throw; at the end it gives empty text, which
    // equals no mark.
    if (name.substr(j, mark.size()) == mark) {
      j += mark.size();
    } else {
      // Takes every digit in a row and never gives one back, so a pattern with a digit right after
      // a mark could not match a numbered name.
      const size_t digits = j;
      while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) ++j;
      // At least one digit is required: "Machine" alone does not match "Machine<n>". The number's
      // value is not looked at, so "Machine007" does.
      if (j == digits) return false;
    }
    // Goes on just after the ">", so several marks in one pattern work the same way.
    i = close + 1;
  }
  // The name must be used up too: "Machine3b" leaves the "b" over and is refused.
  return j == name.size();
}

// Searches the list from the front; file, section and key must all match in the same record.
// "Parameter\Program.ini", "MACHINE2" and "numberofcams" lead to kNumberOfCams. The result points
// to a constant of the program, so it stays valid and is not freed; callers must expect null for
// an entry the list does not hold.
const KeyFacts* FindKeyFacts(const std::string& file, const std::string& section, const std::string& key) {
  for (const KeyFacts* facts : kReference) {
    if (EqualIgnoringCase(facts->file, file) && NameMatchesPattern(facts->section, section) &&
        NameMatchesPattern(facts->key, key))
      return facts;
  }
  return nullptr;
}

}  // namespace startscreen
