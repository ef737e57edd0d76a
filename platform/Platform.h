#pragma once
// The operating system of the machine the host runs on: PosixSystem here, the Win32 one on
// Windows. `drives` maps a drive letter (upper case) to a folder of this machine; on Windows
// a mapped letter is substituted by its folder and every other path is the system's own.
#include <map>
#include <memory>
#include <string>

#include "runtime/System.h"

namespace startscreen {

std::unique_ptr<System> CreatePlatformSystem(const std::map<char, std::string>& drives);

// The local date and time of this machine, to the second: what System::Now gives, also for
// a clock that stands beside the system.
LocalDateTime LocalNow();

}  // namespace startscreen
