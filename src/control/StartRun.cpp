/*
 * Maps the one-based numbers the steps use to the array: 1 is element 0.
 */
#include "control/StartRun.h"

#include "runtime/Failure.h"

namespace startscreen {

std::string& StartRun::MachineName(int n) {
  if (n < 1 || n > static_cast<int>(MachineNames.size())) Raise(ErrorCode::SubscriptOutOfRange);
  return MachineNames[static_cast<size_t>(n - 1)];
}

}  // namespace startscreen
