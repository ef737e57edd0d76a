#pragma once
// The StartScreen control as an ActiveX container meets it.
#include "win32/WindowsApi.h"

namespace startscreen::component {

// A new control (UserControl_Initialize runs), handed out through `riid`.
HRESULT CreateControlObject(REFIID riid, void** object);

}  // namespace startscreen::component
