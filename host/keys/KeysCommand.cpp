#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "host/keys/KeyTable.h"
#include "host/keys/KeysDocument.h"

namespace startscreen::host {

int RunKeys(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  static const char* kHelp =
      "usage: startscreen keys [--format markdown|json]\n"
      "\n"
      "Lists every file, section and key a start reads or writes: each entry's type, the value\n"
      "its reader gives when it is missing, whether a message box appears then, and the routine\n"
      "that reads it; then the other files and folders and the environment variables. The list\n"
      "comes from the start's own INI routines: the program runs starts of new projects with\n"
      "every option on and off and notes what they touched.\n"
      "\n"
      "options:\n"
      "  --format F   markdown (default) or json\n";
  std::string format = "markdown";
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << kHelp;
      return 0;
    }
    if (args[i] == "--format" && i + 1 < args.size()) {
      format = args[++i];
    } else if (args[i].rfind("--format=", 0) == 0) {
      format = args[i].substr(9);
    } else {
      err << "startscreen: unknown argument '" << args[i] << "' for keys (try startscreen keys --help)\n";
      return 2;
    }
  }
  if (format != "markdown" && format != "json") {
    err << "startscreen: --format is markdown or json\n";
    return 2;
  }
  try {
    const ProjectKeys files = CollectProjectKeys();
    if (format == "json") out << ProjectKeysJson(files).Dump() << '\n';
    else out << ProjectKeysMarkdown(files);
  } catch (const std::exception& e) {
    err << "startscreen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace startscreen::host
