#pragma once
// What a call fails with, for tests that hold a call against the failure number it must raise.
#include <cstdint>

#include "runtime/Failure.h"

namespace startscreen::testing {

// The number of the failure `call` throws, 0 when it throws none.
template <class Call>
int32_t FailureOf(Call&& call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return error.number();
  }
  return 0;
}

constexpr int32_t Code(ErrorCode code) { return static_cast<int32_t>(code); }

}  // namespace startscreen::testing
