#pragma once
// The identities of the control as its type library states them (StartScreen.idl, through
// the header widl makes of it): the control class, its dispatch interface and its event
// interface, neither with members. The type library's own identity and version are read from
// the library itself.
#include "win32/WindowsApi.h"

#include <ole2.h>

#include "ocx/control/StartScreenIdl.h"

namespace startscreen::component {

inline constexpr const GUID& kClassId = __uuidof(::StartScreen);
inline constexpr const GUID& kDispatchId = __uuidof(::_StartScreen);
inline constexpr const GUID& kEventsId = __uuidof(::__StartScreen);

}  // namespace startscreen::component
