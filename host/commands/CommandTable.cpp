/*
 * Joins the rows that the run, check, preview, init and keys commands supply into one table, and
 * answers both the lookup by name and the program's help from it. A command added to the table is
 * thus found and listed without further change here.
 */
#include "host/commands/CommandTable.h"

#include <vector>

#include "host/check/CheckCommand.h"
#include "host/commands/RunCommand.h"
#include "host/init/InitProject.h"
#include "host/keys/KeyTable.h"
#include "host/preview/PreviewCommand.h"

namespace startscreen::host {

const char* const kVersionText = "startscreen 2.0";

namespace {

constexpr size_t kSummaryColumn = 18;  // where a command's line begins in the program's help

}  // namespace

std::span<const CommandRow> CommandTable() {
  // Built on the first call and not changed afterwards, so the returned span and the row pointers
  // from FindCommand stay valid.
  static const std::vector<CommandRow> rows = {
      RowOf(RunCommandRows()), RowOf(CheckCommandRows()), RowOf(PreviewCommandRows()),
      RowOf(InitCommandRows()), RowOf(KeysCommandRows()),
  };
  return rows;
}

const CommandRow* FindCommand(const std::string& name) {
  for (const CommandRow& row : CommandTable())
    if (row.name == name) return &row;
  return nullptr;
}

std::string ProgramHelp() {
  std::string text =
      "usage: startscreen COMMAND PROJECT [options]\n"
      "       startscreen --help | --version\n"
      "\n"
      "Hosts the start screen control on a project folder (the folder that holds\n"
      "Parameter\\Program.ini) in an embedded runtime, and shows what the start did.\n"
      "\n"
      "commands:\n";
  for (const CommandRow& row : CommandTable()) {
    // The command and its operands, without the options every command has.
    std::string head = "  " + row.name;
    const std::string operands = row.operands.substr(0, row.operands.find(" [options]"));
    // Operands that are just "[options]" have no leading space, so the cut above misses them and
    // this test drops them.
    if (!operands.empty() && operands != "[options]") head += " " + operands;
    // "  check PROJECT" has 15 characters and gets 3 spaces; a head over 16 characters puts its
    // summary on the next line, indented 18.
    head += head.size() + 2 <= kSummaryColumn ? std::string(kSummaryColumn - head.size(), ' ')
                                              : "\n" + std::string(kSummaryColumn, ' ');
    std::string summary;
    for (char c : row.summary) summary += c == '\n' ? "\n" + std::string(kSummaryColumn, ' ') : std::string(1, c);
    text += head + summary + "\n";
  }
  text +=
      "\n"
      "  startscreen COMMAND --help   the options of a command\n"
      "  startscreen --version        the program's version\n"
      "\n"
      "example:\n"
      "  cp -r examples/demo build/demo && startscreen run build/demo\n";
  return text;
}

}  // namespace startscreen::host
