#pragma once
// What the start makes of each entry of a project's files: one sentence of what the entry
// means for the panel, and the values the start can use. The INI routines tell an observer
// which entries a start touches (runtime/EntryObserver.h); this is the reference beside them
// that a new project, the list of keys and the checks of a project read.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace startscreen {

// The files as the start names them.
inline constexpr const char* kProgramIniFile = "Parameter\\Program.ini";
inline constexpr const char* kInfoIniFile = "Parameter\\Info.ini";
inline constexpr const char* kPresetsIniFile = "C:\\KelmarPresets.ini";
inline constexpr const char* kServicePackIniFile = "C:\\ServicePacks\\InstallSP.ini";

// The machines a line can have: the start keeps the names of five.
inline constexpr int16_t kMaxMachines = 5;

enum class ValueKind {
  Text,        // any text
  Boolean,     // "true" or "false" in any letter case; every other text reads as false
  Number,      // a whole number from `low` to `high`
  Switch,      // a whole number: 1 is on, every other number is off
  Resolution,  // the width of one of the resolution classes (module/ResolutionClasses.h)
};

struct KeyFacts {
  const char* file;     // as the start names it: kProgramIniFile, kPresetsIniFile, ...
  const char* section;  // with "<n>" for a number, as "Machine<n>"
  const char* key;      // with "<i>" for a number, as "ManometerVakuum<i>"
  ValueKind kind;
  int16_t low;          // Number: the smallest value the start can use
  int16_t high;         // Number: the largest
  // One sentence, for a person, in plain ASCII without "[", "]" or "=": a new project's
  // Program.ini carries it as a comment, where those would make a header or an entry.
  const char* meaning;
  bool writtenByStart;  // the start writes it; a person leaves it alone
};

// A whole number of the range the start reads into: every value it can hold.
inline constexpr int16_t kLowestNumber = INT16_MIN;
inline constexpr int16_t kHighestNumber = INT16_MAX;

// The values that turn a Boolean or Switch entry on and off, as they are written.
constexpr const char* OnValue(ValueKind kind) { return kind == ValueKind::Boolean ? "true" : "1"; }
constexpr const char* OffValue(ValueKind kind) { return kind == ValueKind::Boolean ? "false" : "0"; }

// The values the start can use, for a person: "true or false", "1 to 5", ...
std::string AllowedValues(const KeyFacts& facts);

// The widths of the resolution classes, for a person: "1280, 1024 or 800" with `last` "or".
std::string ResolutionWidths(const char* last);

// Every entry the start reads or writes, in the order a start meets them first.
std::span<const KeyFacts* const> KeyReference();

// True when `name` is `pattern` without regard to letter case, "<n>" and "<i>" in the pattern
// standing for a number ("Machine<n>" is "MACHINE3") or for themselves.
bool NameMatchesPattern(std::string_view pattern, std::string_view name);

// The reference of the entry, or null: the file's name and the section and key patterns
// compare without regard to letter case, "<n>" and "<i>" standing for any number.
const KeyFacts* FindKeyFacts(const std::string& file, const std::string& section, const std::string& key);

}  // namespace startscreen
