#pragma once
// The container's observer of the control: every record the control reports goes to the
// host's trace, and the control takes the host's drive folders and the start of its clock
// (--now) from it.
#include "win32/WindowsApi.h"

#include <ostream>
#include <vector>

#include "host/embedded/EmbeddedHost.h"

namespace startscreen::host {

// Registers the observer's class object for this process; adds the registration's cookie to
// `cookies`; false, with a message on `err`, when it cannot be registered.
bool RegisterObserver(EmbeddedHost& host, std::vector<DWORD>& cookies, std::ostream& err);

}  // namespace startscreen::host
