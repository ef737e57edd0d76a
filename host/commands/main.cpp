#include <iostream>
#include <string>
#include <vector>

#include "host/commands/Cli.h"
#include "host/commands/StopRequests.h"

#ifdef _WIN32
#include "host/commands/WindowsArguments.h"

// Windows hands the arguments over as wide text; the program reads them as such, so that a
// timer named "TimerNächstesBild" is that timer whatever the system's code page.
int main() {
  startscreen::host::InstallStopHandlers();
  std::vector<std::string> args;
  std::string problem;
  if (!startscreen::host::WindowsArguments(args, problem)) {
    std::cerr << "startscreen: " << problem << '\n';
    return 2;
  }
  return startscreen::host::RunStartscreen(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  startscreen::host::InstallStopHandlers();
  std::vector<std::string> args(argv + 1, argv + argc);
  return startscreen::host::RunStartscreen(args, std::cout, std::cerr);
}
#endif
