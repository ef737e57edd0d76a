#pragma once
// The startscreen program's command line.
#include <ostream>
#include <string>
#include <vector>

namespace startscreen::host {

// Runs the program with its arguments (without the program name); returns the exit status.
int RunStartscreen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace startscreen::host
