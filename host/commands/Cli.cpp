#include "host/commands/Cli.h"

#include "host/commands/CommandTable.h"
#include "host/commands/StopRequests.h"

namespace startscreen::host {

namespace {

std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const CommandRow& row : CommandTable()) names.push_back(row.name);
  return names;
}

int UnknownCommand(const std::string& name, std::ostream& err) {
  err << "startscreen: unknown command '" << name << "'" << DidYouMean(name, CommandNames())
      << " (try startscreen --help)\n";
  return 2;
}

// The commands other than `command` that have the option: "check", "run and check".
std::string OtherOwners(const std::string& command, const std::string& option) {
  std::vector<std::string> owners;
  for (const CommandRow& row : CommandTable()) {
    if (row.name == command) continue;
    for (const std::string& name : row.optionNames())
      if (name == option) owners.push_back(row.name);
  }
  std::string text;
  for (size_t i = 0; i < owners.size(); ++i)
    text += (i == 0 ? "" : i + 1 == owners.size() ? " and " : ", ") + owners[i];
  return text;
}

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "startscreen: no command given (try startscreen --help)\n";
    return 2;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    if (first == "help" && args.size() > 1) {
      const CommandRow* row = FindCommand(args[1]);
      if (!row) return UnknownCommand(args[1], err);
      out << row->help();
    } else {
      out << ProgramHelp();
    }
    return 0;
  }
  if (first == "--version") {
    out << kVersionText << '\n';
    return 0;
  }
  const CommandRow* row = FindCommand(first);
  if (!row) return UnknownCommand(first, err);
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // --help and --version mean the same after every command, wherever they stand before "--".
  for (const std::string& a : rest) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      out << row->help();
      return 0;
    }
    if (a == "--version") {
      out << kVersionText << '\n';
      return 0;
    }
  }
  return row->main(rest, out, err, [&](const std::string& option) { return OtherOwners(row->name, option); });
}

}  // namespace

int RunStartscreen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const int status = Dispatch(args, out, err);
  // Whatever the command made of it, a stopped program says so: its scratch folders are gone
  // by now.
  if (const int signal = StopSignal()) {
    err << "startscreen: stopped by signal " << signal << "\n";
    return StopStatus(signal);
  }
  // What the command wrote must have reached standard output: a full disk or a closed file
  // is a failure, not a result.
  out.flush();
  if (!out) {
    err << "startscreen: cannot write to standard output\n";
    return 2;
  }
  return status;
}

}  // namespace startscreen::host
