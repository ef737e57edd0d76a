#pragma once
// The container's own site, in place of the system's host window: a client site and in-place
// site in the frame window, whose ambient properties say the user mode.
#include "win32/WindowsApi.h"

#include <ole2.h>

#include "win32/com/ComPtr.h"

namespace startscreen::host {

// A new site in `window`, whose ambient user mode is `userMode`.
com::ComPtr<IOleClientSite> MakeOwnSite(HWND window, bool userMode);

// The control of class `id` created, given the site and activated in place in `frame`, as a
// container with ambient properties does it; empty when it could not be.
com::ComPtr<IOleObject> HostInOwnSite(const CLSID& id, HWND frame, IOleClientSite* site);

}  // namespace startscreen::host
