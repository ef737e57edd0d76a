// A stand-in for a companion program in the Windows tests, where a shell script cannot run:
// appends one line with its arguments, each in brackets, to the file named as the program
// with ".out" added, and exits.
#include <windows.h>

#include <fstream>
#include <string>

int main(int argc, char** argv) {
  char self[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  std::ofstream out(std::string(self, length) + ".out", std::ios::binary | std::ios::app);
  for (int i = 1; i < argc; ++i) out << '[' << argv[i] << ']';
  out << '\n';
  return out ? 0 : 1;
}
