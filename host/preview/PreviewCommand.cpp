/*
 * Turns the command line of `preview` into a drawing request and passes it on. The option rows
 * fill a PreviewOptions, FinishPreview checks it together with the operands, and Preview works out
 * the resolutions to draw and returns WritePreview's exit status. Bad input is thrown as a
 * UsageError while the options are read and checked, so that Preview can rely on the values it
 * gets. Other commands can build the same kind of request through PreviewRequestOf.
 */
#include "host/preview/PreviewCommand.h"

#include <string>
#include <vector>

#include "config/KeyFacts.h"
#include "module/ResolutionClasses.h"

namespace startscreen::host {

namespace {

void SetResolution(PreviewOptions& o, const std::string& v) {
  int width = 0;
  // A text that is no whole number fails before the lookup, so width is looked up only after it
  // was read. "all" gives false here too and passes the test below by its name.
  const bool isClass = ReadWholeNumber(v, width) && FindResolutionClass(width);
  if (v != "all" && !isClass)
    throw UsageError{"--resolution wants a resolution class (" + ResolutionWidths("or") + ") or all, got '" + v + "'"};
  o.resolution = v;
}

void FinishPreview(PreviewOptions& o, const std::vector<std::string>& operands) {
  FinishMachine(o.start, "preview", operands);
  // There is no default: even standard output has to be asked for, with "-".
  if (o.outputFile.empty()) throw UsageError{"preview needs -o FILE.svg"};
  // The copy of the project is drawn, not changed: the picture may not replace a file of the project.
  RefuseOutputInside(o.start, "-o", o.outputFile);
}

int Preview(PreviewOptions& o, std::ostream& out, std::ostream& err) {
  if (!ReadyToStart(o.start, err)) return 2;
  std::vector<int> resolutions;
  if (o.resolution == "all") {
    for (const ResolutionClass& r : kResolutionClasses) resolutions.push_back(r.width);
  } else {
    // 0 asks for the resolution the project configures. std::stoi meets only digits of a known
    // width here, as SetResolution stores nothing but "all" or a class.
    resolutions.push_back(o.resolution.empty() ? 0 : std::stoi(o.resolution));
  }
  return WritePreview(PreviewRequestOf(o.start, o.atMs), resolutions, o.outputFile, out, err);
}

OptionTable<PreviewOptions> PreviewOptionRows() {
  OptionTable<PreviewOptions> rows = {
      {"--output", "-o", "FILE", "the SVG file to write (- for standard output)",
       [](PreviewOptions& o, const std::string& v) { o.outputFile = v; }},
      {"--resolution", nullptr, "R",
       ResolutionWidths("or") + ", or all for the three side by\nside (default: the resolution the project configures)",
       SetResolution},
      {"--at", nullptr, "MS",
       "draw the screen MS milliseconds after the start (default 0:\nthe moment the start ends, at most " +
           std::to_string(kMaxDurationMs) + "); the logo turns\nmeanwhile",
       [](PreviewOptions& o, const std::string& v) {
         if (!ReadDuration(v, false, o.atMs))
           throw UsageError{"--at wants milliseconds from 0 to " + std::to_string(kMaxDurationMs) + ", got '" + v + "'"};
       }},
  };
  AddMachineOptions(rows);
  return rows;
}

}  // namespace

PreviewRequest PreviewRequestOf(const StartArguments& start, int64_t atMs) {
  PreviewRequest r;
  // Copied, so that turning the programs off below leaves the caller's arguments as they were.
  r.start = start.host;
  // A picture needs no program running: each start is answered as the system would answer it.
  r.start.startPrograms = false;
  r.screenGiven = start.screenGiven;
  r.atMs = atMs;
  r.shifts = PreviewShiftsFromEnvironment();
  return r;
}

const CommandRows<PreviewOptions>& PreviewCommandRows() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const CommandRows<PreviewOptions> spec{
      "preview",
      "PROJECT -o FILE.svg [options]",
      "draw the start screen as it stands after a start on a scratch copy",
      "Runs the start as `run` does, on a scratch copy of PROJECT and of the drive folders\n"
      "(the originals stay untouched), and draws the control as it stands then: every visible\n"
      "object at its place, with its picture or its text, on a screen of the resolution's size\n"
      "(--screen draws every picture on that screen instead). The SVG file may not lie inside\n"
      "the project or a drive folder.",
      "0    the picture was written\n"
      "2    a usage error, a file or scratch copy that cannot be made, or originals\n"
      "     that changed meanwhile\n"
      "130, 143, 141  stopped by SIGINT, SIGTERM or a closed output pipe",
      "startscreen preview examples/demo -o demo.svg --resolution all\n"
      "startscreen preview examples/demo -o logo.svg --at 1150",
      PreviewOptionRows(),
      FinishPreview,
      Preview,
  };
  return spec;
}

}  // namespace startscreen::host
