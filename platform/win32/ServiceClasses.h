#pragma once
// Where an installation names the classes of the runtime's services and of the error window:
// string values of the key "Software\StartScreen\Services" under HKEY_CURRENT_USER, then
// under HKEY_LOCAL_MACHINE, each a ProgID or a class identifier in braces. The control creates its services
// from them; a test host registers its own objects under them.
#include <guiddef.h>

#include <optional>
#include <string>

namespace startscreen {

inline constexpr const char* kServicesKey = "Software\\StartScreen\\Services";
inline constexpr const char* kVariableServiceValue = "VariableService";
inline constexpr const char* kHostServiceValue = "HostService";
inline constexpr const char* kErrorWindowValue = "ErrorWindow";

// The configured text of `service` (one of the three names above); empty when none is set.
std::string ConfiguredServiceName(const char* service);
// The class it names; empty when none is set or the name is no known ProgID or class
// identifier.
std::optional<CLSID> ConfiguredServiceClass(const char* service);
// Whether an out-of-process server (LocalServer32) of either bitness is registered for the
// class. Only then may making its object wait on an activation; a class without one is made
// in this process or not at all.
bool HasLocalServer(const CLSID& id);

}  // namespace startscreen
