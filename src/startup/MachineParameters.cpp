#include "startup/StartRun.h"

namespace startscreen {
void TransferMachineParameters(StartRun&) {}
}  // namespace startscreen
