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

// The path of this machine that a System of CreatePlatformSystem(drives) opens for the
// control's `path`: a mapped drive letter replaced by its folder and, where the file system
// tells letter case apart, each name as it exists. Empty when the path names nothing (a
// drive that is not mapped, on a system without drive letters).
std::string PlatformLocalPath(const std::map<char, std::string>& drives, const std::string& path);

// True when StartProcess of CreatePlatformSystem(drives) would start a program for
// `commandLine`: the program the line names exists and may be run. Starts nothing.
bool CanStartProgram(const std::map<char, std::string>& drives, const std::string& commandLine);

// The local date and time of this machine, to the second: what System::Now gives, also for
// a clock that stands beside the system.
LocalDateTime LocalNow();

}  // namespace startscreen
