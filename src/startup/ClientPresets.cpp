#include "startup/StartRun.h"

namespace startscreen {
void TransferClientPresets(StartRun&) {}
}  // namespace startscreen
