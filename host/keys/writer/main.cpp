// startscreen_key_rows: runs the starts that show which entries, files and environment
// variables a start touches, and writes the rows the program carries of them (the text of
// host/keys/KeyRows.cpp) to standard output. scripts/update-docs.sh runs it.
#include <exception>
#include <iostream>

#include "host/keys/KeyRows.h"

int main() {
  try {
    std::cout << startscreen::host::KeyRowsSource(startscreen::host::ObserveProjectKeys());
    std::cout.flush();
  } catch (const std::exception& e) {
    std::cerr << "startscreen_key_rows: " << e.what() << '\n';
    return 1;
  }
  return std::cout ? 0 : 1;
}
