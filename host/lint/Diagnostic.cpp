/*
 * Turns a lint finding into one line of text that a person can read and a script can search by the
 * rule's code. DiagnosticLine puts the line together and takes the words for the class and the
 * rule from the two lookups above it, which return string literals that no caller frees.
 */
#include "host/lint/Diagnostic.h"

namespace startscreen::host {

const char* LintCode(LintRule rule) {
  // Without a default, a compiler that warns of unhandled enumerators points out a rule added
  // without a code.
  switch (rule) {
    case LintRule::MissingFile: return "missing-file";
    case LintRule::NoProject: return "no-project";
    case LintRule::Utf8Text: return "utf8-text";
    case LintRule::LineEnds: return "line-ends";
    case LintRule::ResolutionClass: return "resolution-class";
    case LintRule::ResolutionScreen: return "resolution-screen";
    case LintRule::BooleanValue: return "boolean-value";
    case LintRule::NotANumber: return "not-a-number";
    case LintRule::NumberRange: return "number-range";
    case LintRule::TrailingBlank: return "trailing-blank";
    case LintRule::BlankAroundEquals: return "blank-around-equals";
    case LintRule::BracketValue: return "bracket-value";
    case LintRule::BrokenHeader: return "broken-header";
    case LintRule::DocumentLimit: return "document-limit";
    case LintRule::UnknownSection: return "unknown-section";
    case LintRule::UnknownKey: return "unknown-key";
    case LintRule::MisspelledSection: return "misspelled-section";
    case LintRule::MisspelledKey: return "misspelled-key";
    case LintRule::DuplicateSection: return "duplicate-section";
    case LintRule::DuplicateKey: return "duplicate-key";
    case LintRule::EntryBeforeSection: return "entry-before-section";
    case LintRule::UnclosedBracket: return "unclosed-bracket";
    case LintRule::StrayLine: return "stray-line";
    case LintRule::SupplierPath: return "supplier-path";
    // The code differs from the enumerator's name here, so one cannot be derived from the other.
    case LintRule::NoRegularFile: return "special-file";
    case LintRule::OutsideChange: return "outside-change";
    case LintRule::Count: break;
  }
  // Reached by Count; being empty and not null, it can still be appended to a string.
  return "";
}

const char* ClassName(Diagnostic::Class kind) { return kind == Diagnostic::Class::Error ? "error" : "warning"; }

std::string DiagnosticLine(const Diagnostic& d) {
  std::string line = d.file;
  // A line of 0 or less is left out: "a.ini:12: error: ..." becomes "a.ini: error: ...".
  if (d.line > 0) line += ":" + std::to_string(d.line);
  line += ": ";
  line += ClassName(d.kind);
  line += ": " + d.text + " [" + LintCode(d.rule) + "]";
  return line;
}

}  // namespace startscreen::host
