#pragma once
// The findings of one entry's value, for an entry the start reads: a boolean that is neither
// true nor false, a number that is none or lies outside what the start can use, blanks after
// a value, a "Resolution" the screen refuses, a "Supplier" that names a path.
#include <string>
#include <string_view>
#include <vector>

#include "config/KeyFacts.h"
#include "host/keys/KeyTable.h"
#include "host/lint/Diagnostic.h"
#include "host/lint/ResolutionFit.h"

namespace startscreen::host {

// What the findings of a value depend on beside the value.
struct LintSetting {
  ScreenSize screen;                      // the screen the start runs on
  std::string moduleName = "StartScreen"; // the module's name (UTF-8): its folder and the prefix of its files
};

struct EntryValue {
  const EntryRow& row;        // the entry in the start's table of keys
  const KeyFacts* facts;      // what the start makes of it; null for an entry the reference lacks
  std::string_view section;   // the section as written (Windows-1252)
  std::string_view key;       // the key as written, without blanks around it (Windows-1252)
  std::string_view value;     // the value as the file holds it after "=" (Windows-1252)
  bool trimmed = false;       // the reader trims blanks and tabs around the value
};

struct EntryFinding {
  Diagnostic::Class kind = Diagnostic::Class::Warning;
  LintRule rule = LintRule::StrayLine;
  std::string text, fix;
};

std::vector<EntryFinding> CheckEntryValue(const EntryValue& entry, const LintSetting& setting);

}  // namespace startscreen::host
