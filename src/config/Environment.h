#pragma once
// Environment variables of the process ("TEMPVISU", "SERVICEPACKDIR").
#include <string>

namespace startscreen {

class Module;

// The variable's value, untrimmed, or empty text when it is not set. Reports its own
// failures under "GetDOSEnvironmentVariable".
std::string GetDOSEnvironmentVariable(Module& module, const std::string& name);

}  // namespace startscreen
