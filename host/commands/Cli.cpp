#include "host/commands/Cli.h"

#include <filesystem>

#include "host/check/CheckCommand.h"
#include "host/commands/CommandLine.h"
#include "host/init/InitProject.h"
#include "host/keys/KeyTable.h"
#include "host/preview/PreviewCommand.h"
#include "host/commands/RunCommand.h"
#include "host/commands/StopRequests.h"
#include "hosting/Utf8Path.h"

namespace startscreen::host {

int RunStartscreen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // init and keys read their own arguments.
  if (args.size() > 1 && args[0] == "help" && (args[1] == "init" || args[1] == "keys"))
    return args[1] == "init" ? RunInit({"init", "--help"}, out, err) : RunKeys({"keys", "--help"}, out, err);
  if (!args.empty() && args[0] == "init") return RunInit(args, out, err);
  if (!args.empty() && args[0] == "keys") return RunKeys(args, out, err);
  auto parsed = ParseCommandLine(args);
  if (const UsageError* usage = std::get_if<UsageError>(&parsed)) {
    err << "startscreen: " << usage->message << '\n';
    return 2;
  }
  Command& c = std::get<Command>(parsed);
  switch (c.action) {
    case Command::Action::Help:
    case Command::Action::Version:
      out << c.text;
      return 0;
    case Command::Action::Run:
    case Command::Action::Check:
    case Command::Action::Preview:
      break;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(PathOf(c.options.project), ec)) {
    err << "startscreen: PROJECT '" << c.options.project << "' is not a folder\n";
    return 2;
  }
  c.options.stopRequested = [] { return StopSignal() != 0; };
  int status = 0;
  switch (c.action) {
    case Command::Action::Run: status = RunCommand(std::move(c), out, err); break;
    case Command::Action::Check: status = CheckCommand(std::move(c), out, err); break;
    default: status = PreviewCommand(c, out, err); break;
  }
  // Whatever the command made of it, a stopped program says so: its scratch folders are gone
  // by now.
  if (const int signal = StopSignal()) {
    err << "startscreen: stopped by signal " << signal << "\n";
    return StopStatus(signal);
  }
  return status;
}

}  // namespace startscreen::host
