// The options of `startscreen check`, as rows.
#include <string>
#include <vector>

#include "config/KeyFacts.h"
#include "host/check/CheckCommand.h"

namespace startscreen::host {

namespace {

// Checks what no single row can: the operands and how the options stand to each other. The
// operands reach c.start only through FinishMachine, so it has to run before the calls that
// compare an output with c.start.
void FinishCheck(CheckOptions& c, const std::vector<std::string>& operands) {
  FinishMachine(c.start, "check", operands);
  FinishRecording(c.start, c.recorded);
  // All four outputs go into one call, so a clash such as --json x with --report x is found
  // whichever two options are involved. A new output option needs an entry here and a
  // RefuseOutputInside call below.
  RefuseSameFiles({{"--trace", &c.recorded.traceFile}, {"--vars", &c.recorded.varsFile}, {"--json", &c.jsonFile},
                   {"--report", &c.reportFile}});
  // The check promises to leave the project as it is: none of its outputs may replace a file there.
  RefuseOutputInside(c.start, "--trace", c.recorded.traceFile);
  RefuseOutputInside(c.start, "--vars", c.recorded.varsFile);
  RefuseOutputInside(c.start, "--json", c.jsonFile);
  RefuseOutputInside(c.start, "--report", c.reportFile);
}

// The rows shared with other option sets come first, the check's own after them. A row with a null
// value name is a plain switch, and its setter ignores the string it is handed.
OptionTable<CheckOptions> CheckOptionRows() {
  OptionTable<CheckOptions> rows;
  AddMachineOptions(rows);
  AddRecordingOptions(rows);
  rows.insert(rows.end(), {
      {"--run-programs", nullptr, nullptr, "start the companion programs for real",
       [](CheckOptions& o, const std::string&) { o.runPrograms = true; }},
      {"--strict", nullptr, nullptr, "fail (exit status 1) on a diagnostic of class warning too",
       [](CheckOptions& o, const std::string&) { o.strict = true; }},
      {"--json", nullptr, "FILE",
       "also write the whole report as JSON, - for standard output (the\nreport for a person then goes to standard "
       "error)",
       [](CheckOptions& o, const std::string& v) {
         // An empty jsonFile is also what stands there when the option was not given, so an
         // explicit --json "" is refused instead of passing as no request.
         if (v.empty()) throw UsageError{"--json wants a file, or - for standard output"};
         // A dash is stored as it stands; no path is made of it here.
         o.jsonFile = v;
       }},
      {"--report", nullptr, "FILE.html",
       "also write the findings as one self-contained HTML page, a\nrecord of the check with pictures of the start "
       "screen as\nthe panel shows it and at " +
           ResolutionWidths("and"),
       [](CheckOptions& o, const std::string& v) {
         // The same rule as for --json: an empty string already means that no page was asked for.
         if (v.empty()) throw UsageError{"--report wants the path of the HTML file"};
         o.reportFile = v;
       }},
  });
  return rows;
}

}  // namespace

const CommandRows<CheckOptions>& CheckCommandRows() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // reference. The help text and the code have to change together: its sentence on output files is
  // kept by FinishCheck, and its exit statuses describe what CheckCommand returns.
  static const CommandRows<CheckOptions> spec{
      "check",
      "PROJECT [options]",
      "run the same start on a scratch copy of the project and drive\nfolders and report every dialog, error report, "
      "program start and\nfile change",
      "Runs the same start as `run` on a scratch copy of PROJECT and of the drive folders\n"
      "(the originals stay untouched) and starts no companion program: each start is answered\n"
      "as the system would answer it. Then it reports the project's diagnostics, each as\n"
      "FILE:LINE: error|warning: TEXT [CODE] with its fix, each missing entry once (file,\n"
      "section, key, the routine that asked, the message boxes it caused), every other\n"
      "message box and error report, each companion program with its command line, keys\n"
      "and windows, and every file created, changed or deleted. No output file may lie\n"
      "inside the project or a drive folder.",
      "0    the start raised no message box and no error report, every program it\n"
      "     would start can be run, every picture variant was put in place, the\n"
      "     hand-over to picture 2101 came and no diagnostic is an error (with\n"
      "     --strict: no diagnostic at all)\n"
      "1    otherwise\n"
      "2    a usage error, a scratch copy or output that cannot be made, or\n"
      "     originals that changed meanwhile\n"
      "75   another start of PROJECT did not end within 5 s\n"
      "130, 143, 141  stopped by SIGINT, SIGTERM or a closed output pipe",
      "startscreen check examples/demo-problems\n"
      "startscreen check examples/demo --json - | jq .exit_status\n"
      "startscreen check examples/demo --report demo-check.html",
      CheckOptionRows(),
      FinishCheck,
      CheckCommand,
  };
  return spec;
}

}  // namespace startscreen::host
