#pragma once
// The program's commands, one row each: what the program's help lists and what it runs.
#include <span>
#include <string>

#include "host/commands/Command.h"

namespace startscreen::host {

// The program's version, as --version prints it.
extern const char* const kVersionText;

// Every command, in the order the program's help lists them.
std::span<const CommandRow> CommandTable();

// The command named `name`, or null.
const CommandRow* FindCommand(const std::string& name);

// The program's own help: its usage and one line for each command.
std::string ProgramHelp();

}  // namespace startscreen::host
