#pragma once
// A finding about a project's files that no dialog of the start shows: something in
// Program.ini, the presets file or the folders that makes the start read other than what was
// meant, with its file and line, the rule it breaks and what to do about it.
#include <string>

namespace startscreen::host {

// The rules of the diagnostics. Each has a code that check prints after the text, so that a
// finding can be looked up and a pipeline can tell one kind from another.
enum class LintRule {
  MissingFile,         // a file or folder the start needs does not exist
  NoProject,           // the folder holds no Parameter\Program.ini: the wrong folder was picked
  Utf8Text,            // text saved as UTF-8
  LineEnds,            // lines ending with LF or CR alone
  ResolutionClass,     // a Resolution that names no resolution class
  ResolutionScreen,    // a Resolution the start refuses on the screen
  BooleanValue,        // a boolean that is neither true nor false
  NotANumber,          // a number that is not a number, or not a whole one
  NumberRange,         // a number outside the range the start can use
  TrailingBlank,       // blanks or tabs after a value
  BlankAroundEquals,   // blanks around "="
  BracketValue,        // a value holding a name in brackets, read as a section header
  BrokenHeader,        // a header whose "]" stands before its "["
  DocumentLimit,       // more sections or entries than the document holds
  UnknownSection,      // a section the start never reads
  UnknownKey,          // a key the start never reads
  MisspelledSection,   // a section the start never reads whose nearest known name is absent
  MisspelledKey,       // a key the start never reads whose nearest known name is absent
  DuplicateSection,    // a section that appears again
  DuplicateKey,        // a key that appears again in its section
  EntryBeforeSection,  // entries before the first section header
  UnclosedBracket,     // a value with "[" but no "]"
  StrayLine,           // a line that is no header, entry or comment
  SupplierPath,        // a Supplier that names a path outside the StartScreen folder
  NoRegularFile,       // a file the start reads that is a FIFO, a device, a socket or a folder
  OutsideChange,       // a file the start changes outside the project and drive folders
  Count,               // the number of rules, not a rule
};

// The code of a rule as check prints it: "misspelled-key".
const char* LintCode(LintRule rule);

struct Diagnostic {
  enum class Class { Error, Warning };
  // The file as a path relative to the project with "/" ("Parameter/Program.ini",
  // "drive-c/KelmarPresets.ini"), or this machine's path of a file outside the project.
  std::string file;
  int line = 0;  // from 1; 0 when the finding is about the whole file
  Class kind = Class::Warning;
  LintRule rule = LintRule::StrayLine;
  std::string text;  // what is wrong, in plain words (UTF-8)
  std::string fix;   // what to do about it
};

const char* ClassName(Diagnostic::Class kind);  // "error" or "warning"

// The finding as editors and problem matchers read it: "FILE:LINE: error: TEXT [CODE]", the
// line left out for a finding about the whole file.
std::string DiagnosticLine(const Diagnostic& d);

}  // namespace startscreen::host
