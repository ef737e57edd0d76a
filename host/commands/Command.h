#pragma once
// One command of the program as data: its name, its one line in the program's help, its help
// and its option rows, and the functions that finish and run it. The program's help, each
// command's help, the dispatch and the reading of the arguments all come from these rows.
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "host/commands/Options.h"

namespace startscreen::host {

template <class T>
struct CommandRows {
  const char* name;         // "run"
  const char* operands;     // what follows the name in the usage line: "PROJECT [options]"
  const char* summary;      // its line in the program's help
  const char* description;  // what it does, lines separated by "\n"
  const char* exitStatus;   // its exit statuses, one "N  meaning" a line
  const char* examples;     // command lines, one a line
  OptionTable<T> options;
  // Takes the operands and checks what the options say together; throws UsageError.
  void (*finish)(T& options, const std::vector<std::string>& operands);
  // Runs the command; returns its exit status.
  int (*run)(T& options, std::ostream& out, std::ostream& err);
};

// A command with its options' type put aside, as the program's table holds it.
struct CommandRow {
  std::string name, operands, summary;
  std::function<std::string()> help;
  std::function<std::vector<std::string>()> optionNames;
  // Reads the arguments after the name and runs the command; `elsewhere` names the other
  // commands that have an option this one lacks.
  std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::function<std::string(const std::string&)>& elsewhere)>
      main;
};

// The help of a command: usage, description, options, exit status and examples.
struct HelpLine {
  std::string option;  // "--drive X=DIR", "-o, --output FILE"
  std::string help;
};
std::string HelpText(const std::string& name, const std::string& operands, const std::string& description,
                     const std::vector<HelpLine>& options, const std::string& exitStatus, const std::string& examples);

template <class T>
std::string HelpOf(const CommandRows<T>& spec) {
  std::vector<HelpLine> lines;
  for (const Option<T>& o : spec.options) {
    std::string option = o.alias ? std::string(o.alias) + ", " + o.name : std::string(o.name);
    if (o.value) option += std::string(" ") + o.value;
    lines.push_back({option, o.help});
  }
  return HelpText(spec.name, spec.operands, spec.description, lines, spec.exitStatus, spec.examples);
}

// Reads the arguments after the command's name into the command's options and finishes
// them: the options, or the usage error.
template <class T>
std::variant<T, UsageError> ParseCommand(const CommandRows<T>& spec, const std::vector<std::string>& args,
                                         const std::function<std::string(const std::string&)>& elsewhere = {}) {
  T options{};
  try {
    const std::vector<std::string> operands = ReadOptions(spec.name, spec.options, args, options,
                                                          [&](const std::string& name) {
                                                            return elsewhere ? elsewhere(name) : std::string();
                                                          });
    spec.finish(options, operands);
  } catch (const UsageError& e) {
    return e;
  }
  return options;
}

template <class T>
CommandRow RowOf(const CommandRows<T>& spec) {
  CommandRow row;
  row.name = spec.name;
  row.operands = spec.operands;
  row.summary = spec.summary;
  row.help = [&spec] { return HelpOf(spec); };
  row.optionNames = [&spec] {
    std::vector<std::string> names;
    for (const Option<T>& o : spec.options) names.push_back(o.name);
    return names;
  };
  row.main = [&spec](const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::function<std::string(const std::string&)>& elsewhere) {
    auto parsed = ParseCommand(spec, args, elsewhere);
    if (const UsageError* usage = std::get_if<UsageError>(&parsed)) {
      err << "startscreen: " << usage->message << '\n';
      return 2;
    }
    return spec.run(std::get<T>(parsed), out, err);
  };
  return row;
}

}  // namespace startscreen::host
