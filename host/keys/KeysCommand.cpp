// `startscreen keys`: its options as rows, and the command.
#include <ostream>
#include <string>
#include <vector>

#include "host/keys/KeyTable.h"
#include "host/keys/KeysDocument.h"

namespace startscreen::host {

namespace {

// The message names the first operand alone: `keys a b` complains of 'a' and leaves 'b' unsaid.
void FinishKeys(KeysOptions&, const std::vector<std::string>& operands) {
  if (!operands.empty()) throw UsageError{"keys takes no operand, got '" + operands[0] + "'"};
}

// Prints the table the program carries, so no start runs here. The table is made on its first use
// in the process and is only read afterwards.
int Keys(KeysOptions& o, std::ostream& out, std::ostream&) {
  const ProjectKeys& files = ProjectKeyTable();
  // Everything but "json" comes out as Markdown, which relies on the --format row below letting no
  // third value through. The JSON text gets its line end here; the Markdown goes out as it is.
  if (o.format == "json") out << ProjectKeysJson(files).Dump() << '\n';
  else out << ProjectKeysMarkdown(files);
  return 0;
}

}  // namespace

const CommandRows<KeysOptions>& KeysCommandRows() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const CommandRows<KeysOptions> spec{
      "keys",
      "[options]",
      "list every file, section and key a start reads or writes",
      "Lists every file, section and key a start reads or writes: each entry's type, the values\n"
      "the start can use, the value its reader gives when it is missing, whether a message box\n"
      "appears then, the routine that reads it and what the entry means; then the other files\n"
      "and folders and the environment variables. Which entries there are comes from the\n"
      "start's own INI routines: starts with every option on and off noted what they\n"
      "touched, and the program carries that table.",
      "0    the list was written\n"
      "2    a usage error, or standard output that cannot be written",
      "startscreen keys > project-files.md\n"
      "startscreen keys --format json | jq '.entries[] | select(.message_box)'",
      {
          {"--format", nullptr, "F", "markdown (default) or json",
           [](KeysOptions& o, const std::string& v) {
             // The comparison is exact, so "JSON" is refused. It comes before the assignment: a
             // refused value leaves the format as it was.
             if (v != "markdown" && v != "json") throw UsageError{"--format is markdown or json, not '" + v + "'"};
             o.format = v;
           }},
      },
      FinishKeys,
      Keys,
  };
  return spec;
}

}  // namespace startscreen::host
