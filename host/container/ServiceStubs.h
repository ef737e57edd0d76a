#pragma once
// The runtime's services and the error window as COM objects of the container's process:
// the embedded runtime's own services behind dispatch interfaces called by name, as the
// control calls the real ones, registered under the classes the installation configures.
#include "win32/WindowsApi.h"

#include <ostream>
#include <vector>

#include "host/embedded/EmbeddedHost.h"

namespace startscreen::host {

// Registers a class object for each of the three services under its configured class, each
// creation a new object around a new service of `host`. Adds each registration's cookie to
// `cookies`; false, with a message on `err`, when a class is not configured or cannot be
// registered.
bool RegisterServiceStubs(EmbeddedHost& host, std::vector<DWORD>& cookies, std::ostream& err);

}  // namespace startscreen::host
