/*
 * Writes a check report as plain text, from top to bottom in one pass: the diagnostics, the
 * missing entries and other problems, the retries, the companion programs, the files touched and a
 * summary that ends in the verdict. WriteCheckText sets the order and calls one helper for each
 * larger part; the helpers only read the report and append to the stream. ProgramText stands
 * outside the unnamed namespace, so that other code can use the same wording for a program.
 */
#include "host/check/CheckText.h"

#include <sstream>

#include "host/check/ProgramSwitches.h"
#include "host/summary/RunSummary.h"

namespace startscreen::host {

namespace {

std::string Plural(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The separator goes in front of an item once the result holds text, so one item comes back
// unchanged and an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

// The routine's name without its explanation: "InputIni (reader ...)" gives "InputIni".
std::string ShortName(const std::string& routine) { return routine.substr(0, routine.find(" (")); }

void WriteMissing(std::ostream& out, const CheckReport& r) {
  if (r.missing.empty()) return;
  uint64_t boxes = 0;
  for (const MissingEntry& e : r.missing) boxes += e.messageBoxes;
  out << "Missing entries (" << r.missing.size() << ", " << Plural(boxes, "message box", "message boxes")
      << "; add them to their file):\n";
  for (const MissingEntry& e : r.missing) {
    // The procedures from the table of keys take precedence; the handlers seen during the run
    // stand in when the table names none.
    out << "  " << e.file << " [" << e.section << "] " << e.key << ": " << Plural(e.messageBoxes, "message box", "message boxes")
        << " from " << ShortName(e.reader) << " in " << Joined(e.askedBy.empty() ? e.during : e.askedBy, ", ");
    // An empty value is spelled out as "empty text", as the line would otherwise end in a bare
    // "took". No value at all leaves the phrase out.
    if (e.valueTaken) out << ", took " << (e.valueTaken->empty() ? std::string("empty text") : *e.valueTaken);
    if (e.writtenValue) out << "; wrote " << e.writtenName << " = " << e.writtenValue->Dump();
    out << "\n";
  }
}

void WriteProblems(std::ostream& out, const CheckReport& r) {
  if (r.problems.empty()) return;
  // "Other" makes sense only below the list of missing entries, so the heading depends on whether
  // that list was written.
  out << (r.missing.empty() ? "Message boxes and error reports:\n" : "Other message boxes and error reports:\n");
  for (const Problem& p : r.problems) {
    out << "  ";
    if (p.messageBox) {
      out << "message box during " << p.during << ", raised by "
          << (p.routine.empty() ? std::string("a routine the text does not name") : p.routine) << ": \"" << p.text << "\"";
    } else {
      out << "error report during " << p.during << ", procedure " << p.procedure << ": error " << p.number << " " << p.text;
      if (!p.source.empty()) out << " (source " << p.source << ")";
      // What the system said is printed only behind a file name; without a path it is left out.
      if (!p.path.empty()) out << "; file " << p.path << (p.systemMessage.empty() ? "" : ": " + p.systemMessage);
    }
    if (p.count > 1) out << " (" << p.count << " times)";
    out << "\n";
  }
}

// The diagnostics first, since a file that is missing or misread is the cause of what the
// start then shows: each as editors and problem matchers read it, its fix on the line below.
void WriteDiagnostics(std::ostream& out, const CheckReport& r) {
  size_t errors = 0;
  for (const Diagnostic& d : r.diagnostics) errors += d.kind == Diagnostic::Class::Error;
  const size_t warnings = r.diagnostics.size() - errors;
  out << "Diagnostics of the project's files";
  if (r.diagnostics.empty()) {
    out << ": none\n\n";
    return;
  }
  out << " (" << Plural(errors, "error", "errors") << ", " << Plural(warnings, "warning", "warnings") << "; paths relative to "
      << r.project << "):\n";
  for (const Diagnostic& d : r.diagnostics) {
    out << DiagnosticLine(d) << "\n";
    if (!d.fix.empty()) out << "  fix: " << d.fix << "\n";
  }
  out << "\n";
}

std::string Window(const std::string& title) { return "window \"" + title + "\""; }

void WriteProgram(std::ostream& out, const ProgramReport& p) {
  out << "  " << (p.program ? p.program->name : "another program") << ": " << ProgramText(p) << "\n";
}

// Paths after a label, wrapped at about 100 columns.
void WriteWrapped(std::ostream& out, const std::string& label, const std::vector<std::string>& items) {
  std::string line = "  " + label + ":";
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string item = " " + items[i] + (i + 1 < items.size() ? "," : "");
    // The second test keeps the first item beside its label, however long it is: "  changed (2):"
    // has 14 characters, the label's 11 plus 3, so the line is not yet longer than that and no
    // break comes. An item is never split, so a line can exceed 100 columns.
    if (line.size() + item.size() > 100 && line.size() > label.size() + 3) {
      out << line << "\n";
      line = "   ";
    }
    line += item;
  }
  out << line << "\n";
}

}  // namespace

std::string ProgramText(const ProgramReport& p) {
  std::ostringstream out;
  using Status = ProgramReport::Status;
  // Built ahead of the switch for the three states that show a command. The number of starts
  // appears from the second on: "COMMAND (normal), 2 times".
  const std::string started = p.command + " (" + ShowState(p.show) + ")" + (p.starts > 1 ? ", " + std::to_string(p.starts) + " times" : "");
  switch (p.status) {
    case Status::Started: out << "started " << started; break;
    case Status::WouldStart: out << "would start " << started; break;
    case Status::CannotStart: out << "CANNOT START " << started << ": the program is missing or cannot be run"; break;
    case Status::Skipped: out << "skipped, its " << Window(p.openWindow) << " is open"; break;
    case Status::Disabled: {
      const std::string why = WhyOff(p);
      out << "disabled" << (why.empty() ? "" : ", as " + why);
      break;
    }
    case Status::NotReached: out << "not reached, the start did not run"; break;
  }
  if (p.program) {
    // A disabled program without a known reason reads "disabled (enabled by ...)"; with one it
    // reads "disabled, as ...; enabled by ...". The closing bracket below depends on the same
    // flag.
    const bool parenthesized = p.status == Status::Disabled && WhyOff(p).empty();
    out << (parenthesized ? " (enabled by " : "; enabled by ") << EnabledBy(*p.program);
    // A skipped program has just been said to have its window open, so the windows looked up are
    // not listed as "not open" for it.
    if (p.status != Status::Skipped && !p.lookedUp.empty()) {
      std::vector<std::string> windows;
      for (const std::string& t : p.lookedUp) windows.push_back(Window(t));
      out << ", " << Joined(windows, " and ") << " not open";
    }
    if (parenthesized) out << ")";
  }
  return out.str();
}

void WriteCheckText(std::ostream& out, const CheckReport& r) {
  out << "check of " << r.project << " (on a scratch copy; the originals stay as they are)\n\n";
  WriteDiagnostics(out, r);

  // Message boxes of the retries are counted apart from the two lists, so "none" must also wait
  // for that count to be zero.
  if (r.missing.empty() && r.problems.empty() && !r.retryMessages) out << "Message boxes and error reports: none\n";
  WriteMissing(out, r);
  WriteProblems(out, r);
  if (r.retries > 0) {
    out << "The start was retried " << r.retries << " time" << (r.retries == 1 ? "" : "s")
        << ": no machine is configured (NumberOfMachines)";
    if (r.retryMessages) out << "; " << Plural(r.retryMessages, "message box", "message boxes") << " \"N. trial: no connection\"";
    out << ".\n";
  }

  out << "\nCompanion programs" << (r.programsRun ? " (started for real):\n" : " (none was started; --run-programs starts them):\n");
  for (const ProgramReport& p : r.programs) WriteProgram(out, p);

  out << "\nFiles the start created, changed or deleted (project files relative to " << r.project << "):\n";
  if (r.files.empty()) out << "  none\n";
  // Indexed by the numeric value of the kind, so the three kinds must keep the values 0 to 2. The
  // summary at the end reads the counts again.
  size_t counts[3] = {};
  for (const auto kind : {FileChange::Kind::Created, FileChange::Kind::Changed, FileChange::Kind::Deleted}) {
    std::vector<std::string> paths;
    for (const FileReport& f : r.files)
      if (f.kind == kind) paths.push_back(f.path);
    counts[static_cast<int>(kind)] = paths.size();
    if (paths.empty()) continue;
    const char* name = kind == FileChange::Kind::Created ? "created" : kind == FileChange::Kind::Changed ? "changed" : "deleted";
    WriteWrapped(out, std::string(name) + " (" + std::to_string(paths.size()) + ")", paths);
  }

  if (!r.variantsNotPlaced.empty())
    WriteWrapped(out, "not put in place (" + std::to_string(r.variantsNotPlaced.size()) + ")", r.variantsNotPlaced);

  // These are sums of starts, not numbers of programs: one program started three times adds 3.
  uint64_t started = 0, failed = 0;
  for (const ProgramReport& p : r.programs) {
    started += p.starts;
    failed += p.failures;
  }
  out << "\nSummary: " << Plural(r.messageBoxes, "message box", "message boxes") << ", "
      << Plural(r.errorReports, "error report", "error reports") << ", "
      << Plural(started, "companion program", "companion programs") << (r.programsRun ? " started" : " to start");
  if (failed) out << " (" << failed << " cannot)";
  out << ", " << Plural(r.files.size(), "file", "files") << " touched (" << counts[0] << " created, " << counts[1]
      << " changed, " << counts[2] << " deleted); "
      << (r.handOverMs ? "hand-over to picture 2101 after " + Seconds(*r.handOverMs) : std::string("no hand-over to picture 2101"))
      << ". ";
  // The same list decides the exit status, so the last line and the status agree.
  const std::vector<std::string> failures = r.Failures();
  if (failures.empty()) out << "Passed.\n";
  else out << "Failed: " << Joined(failures, ", ") << ".\n";
}

}  // namespace startscreen::host
