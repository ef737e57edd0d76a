/*
 * Installs the stop handlers before any command runs, then returns RunStartscreen's result as exit
 * code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "host/Cli.h"
#include "host/StopRequests.h"

int main(int argc, char** argv) {
  startscreen::host::InstallStopHandlers();
  std::vector<std::string> args(argv + 1, argv + argc);
  return startscreen::host::RunStartscreen(args, std::cout, std::cerr);
}
