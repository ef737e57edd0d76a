// `startscreen init`: its options as rows, and the command.
#include <stdexcept>
#include <string>
#include <vector>

#include "config/KeyFacts.h"
#include "host/init/InitProject.h"
#include "module/ResolutionClasses.h"

namespace startscreen::host {

namespace {

// Serves the option rows below: text that ReadWholeNumber refuses becomes a usage error naming the
// option, such as "--machines needs a number, got 'x'".
int WholeNumber(const char* option, const std::string& text) {
  int value = 0;
  if (!ReadWholeNumber(text, value))
    throw UsageError{std::string(option) + " needs a number, got '" + text + "'"};
  return value;
}

void FinishInit(InitOptions& o, const std::vector<std::string>& operands) {
  // An empty operand counts as a missing folder, so o.folder is never set to an empty string here.
  if (operands.empty() || operands[0].empty()) throw UsageError{"init needs a folder (try startscreen init --help)"};
  if (operands.size() > 1) throw UsageError{"init takes one folder"};
  o.folder = operands[0];
}

// Maps a std::runtime_error from InitProject to a message on `err` and the result 1; exceptions of
// other types pass through to the caller.
int Init(InitOptions& o, std::ostream& out, std::ostream& err) {
  try {
    InitProject(o.folder, o.settings);
  } catch (const std::runtime_error& e) {
    err << "startscreen: " << e.what() << '\n';
    return 1;
  }
  // A folder name that begins with a dash gets "-- " before it in the suggested command, so that
  // it reads as an operand: "-new" gives "check -- -new". The rfind from position 0 matches only
  // at the start of the name.
  out << "new project in " << o.folder << " (" << o.settings.machines << " machine"
      << (o.settings.machines == 1 ? "" : "s") << ", " << o.settings.resolution << ")\n"
      << "  next: startscreen check " << (o.folder.rfind('-', 0) == 0 ? "-- " : "") << o.folder << "\n";
  return 0;
}

// The help texts take their limits from the same constants and functions as the checks, so the two
// stay in step.
OptionTable<InitOptions> InitOptionRows() {
  return {
      {"--machines", nullptr, "N", "the number of machines, 1 to " + std::to_string(kMaxMachines) + " (default 1)",
       [](InitOptions& o, const std::string& v) {
         o.settings.machines = WholeNumber("--machines", v);
         // InitProject checks the range as well, but would report it as a failed run; checking
         // here makes it a usage error.
         if (o.settings.machines < 1 || o.settings.machines > kMaxMachines)
           throw UsageError{"a project has 1 to " + std::to_string(kMaxMachines) + " machines, not " + v};
       }},
      {"--resolution", nullptr, "R",
       "the display resolution, " + ResolutionWidths("or") + " (default " + std::to_string(kDesignResolution.width) +
           ")",
       [](InitOptions& o, const std::string& v) {
         o.settings.resolution = WholeNumber("--resolution", v);
         // Only a width that has a resolution class is accepted, so a number between two classes
         // is refused, not rounded.
         if (!FindResolutionClass(o.settings.resolution))
           throw UsageError{"a project has a resolution of " + ResolutionWidths("or") + ", not " + v};
       }},
  };
}

}  // namespace

const CommandRows<InitOptions>& InitCommandRows() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const CommandRows<InitOptions> spec{
      "init",
      "DIR [options]",
      "make a new project folder that starts without a dialog",
      "Makes a new project folder DIR (it must not exist or be empty): Parameter\\Program.ini\n"
      "with every entry the start reads at a sensible default (all companion programs and\n"
      "picture options off, random password words), each explained by a comment, the start\n"
      "screen's logo pictures, stand-ins for the companion programs below Program/, and\n"
      "DIR/drive-c with the client presets. `startscreen check DIR` on it finds nothing to\n"
      "report.",
      "0    the project was made\n"
      "1    the folder cannot be made, or is in use\n"
      "2    a usage error",
      "startscreen init /path/to/NewProject\n"
      "startscreen init /path/to/NewProject --machines 3 --resolution 1024",
      InitOptionRows(),
      FinishInit,
      Init,
  };
  return spec;
}

}  // namespace startscreen::host
