// The floor of a whole start as a program of its own, to time against "startscreen run" as a
// whole process: start_floor PROJECT DRIVE_C_FOLDER [--variable-writes].
#include <cstdio>
#include <string>

#include "bench/StartFloor.h"

int main(int argc, char** argv) {
  const bool writes = argc == 4 && std::string(argv[3]) == "--variable-writes";
  if (argc != 3 && !writes) {
    std::fputs("usage: startscreen_start_floor PROJECT DRIVE_C_FOLDER [--variable-writes]\n", stderr);
    return 2;
  }
  return startscreen::bench::RunStartFloor(argv[1], argv[2], stdout, writes) ? 0 : 1;
}
