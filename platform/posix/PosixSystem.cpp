#include "posix/PosixSystem.h"

namespace startscreen {
PosixSystem::PosixSystem() = default;
}  // namespace startscreen
