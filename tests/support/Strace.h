#pragma once
// strace for the tests that watch a program's system calls: where it is, and the environment a
// program run under it needs. The leak check of a sanitizer build cannot run under ptrace (it
// ends the program with a fatal error of its own), so it is left off there and to the other tests.
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/RunProgram.h"

namespace startscreen::testing {

inline std::optional<std::string> FindStrace() {
  for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    const std::string path = std::string(folder) + "/strace";
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

inline void LeaveLeakCheckOff(ProgramSetup& setup) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  setup.environment["ASAN_OPTIONS"] = (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") + "detect_leaks=0";
}

}  // namespace startscreen::testing
