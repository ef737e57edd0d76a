// Writes the largest configuration into a project folder, for measuring a whole start of it
// with the startscreen program: largest_project DIR, then startscreen run DIR.
#include <iostream>

#include "bench/LargestProject.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: startscreen_largest_project DIR\n";
    return 2;
  }
  startscreen::bench::WriteLargestProject(argv[1]);
  std::cout << "wrote " << argv[1] << " (five machines, 2047 alarm words each)\n";
  return 0;
}
