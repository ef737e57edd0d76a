// The libFuzzer entry of one target; STARTSCREEN_FUZZ_CHECK names its check. A finding, or any
// exception that escapes the code under test, ends the run with the input saved.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    startscreen::fuzz::STARTSCREEN_FUZZ_CHECK(
        std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "finding: %s\n", e.what());
    std::abort();
  } catch (...) {
    std::fprintf(stderr, "finding: an exception of unknown type escaped\n");
    std::abort();
  }
  return 0;
}
