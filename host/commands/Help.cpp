/*
 * Lays out one command's help page from its parts, leaving out the options, exit status or
 * examples section when it is empty.
 */
#include <sstream>
#include <string>
#include <vector>

#include "host/commands/Command.h"

namespace startscreen::host {

namespace {

constexpr size_t kHelpColumn = 25;  // where an option's help begins

// Each line of `text` indented by `indent`, ended by a line break.
std::string Indented(const std::string& text, size_t indent) {
  std::string out;
  std::istringstream lines(text);
  // Empty lines get no indent, and a last line without a line break gains one.
  for (std::string line; std::getline(lines, line);) out += std::string(line.empty() ? 0 : indent, ' ') + line + "\n";
  return out;
}

}  // namespace

std::string HelpText(const std::string& name, const std::string& operands, const std::string& description,
                     const std::vector<HelpLine>& options, const std::string& exitStatus, const std::string& examples) {
  std::string text = "usage: startscreen " + name + (operands.empty() ? "" : " " + operands) + "\n\n";
  text += Indented(description, 0);
  if (!options.empty()) {
    text += "\noptions:\n";
    for (const HelpLine& o : options) {
      std::string head = "  " + o.option;
      // Heads of up to 23 characters are padded to 25; a longer one gets two spaces, and its help
      // starts further right.
      head += head.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - head.size(), ' ') : std::string("  ");
      const std::string body = Indented(o.help, kHelpColumn);
      // The head takes the place of the first line's indent, so those 25 characters are cut.
      text += head + body.substr(std::min(body.size(), kHelpColumn));
    }
  }
  if (!exitStatus.empty()) text += "\nexit status:\n" + Indented(exitStatus, 2);
  if (!examples.empty()) text += "\nexamples:\n" + Indented(examples, 2);
  return text;
}

}  // namespace startscreen::host
