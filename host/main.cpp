#include <iostream>
#include <string>
#include <vector>

#include "host/Cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return startscreen::host::RunStartscreen(args, std::cout, std::cerr);
}
