// The floor of a whole start as a program of its own, to time against "startscreen run" as a
// whole process: start_floor PROJECT DRIVE_C_FOLDER.
#include <cstdio>

#include "bench/StartFloor.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: startscreen_start_floor PROJECT DRIVE_C_FOLDER\n", stderr);
    return 2;
  }
  return startscreen::bench::RunStartFloor(argv[1], argv[2], stdout) ? 0 : 1;
}
