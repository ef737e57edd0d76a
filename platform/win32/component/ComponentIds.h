#pragma once
// The identities of the StartScreen component: the control class, its dispatch interface and
// its event interface (neither has members), and the names under which the class is
// registered.
#include <guiddef.h>

namespace startscreen::component {

// {F4244FBD-884B-4E0A-B4AB-3446133E3EDC}
inline constexpr GUID kClassId = {
    0xf4244fbd, 0x884b, 0x4e0a, {0xb4, 0xab, 0x34, 0x46, 0x13, 0x3e, 0x3e, 0xdc}};
inline constexpr const char* kClassIdText = "{F4244FBD-884B-4E0A-B4AB-3446133E3EDC}";

// {3EA909B4-8616-4FBD-B9EC-E1EE16C4E04A}: the control's dispatch interface.
inline constexpr GUID kDispatchId = {
    0x3ea909b4, 0x8616, 0x4fbd, {0xb9, 0xec, 0xe1, 0xee, 0x16, 0xc4, 0xe0, 0x4a}};

// {04257000-E88E-4348-8C39-8F67BF7049E4}: the control's event interface.
inline constexpr GUID kEventsId = {
    0x04257000, 0xe88e, 0x4348, {0x8c, 0x39, 0x8f, 0x67, 0xbf, 0x70, 0x49, 0xe4}};

inline constexpr const char* kProgId = "StartScreen.StartScreen";
inline constexpr const char* kClassName = "StartScreen";
inline constexpr const char* kThreadingModel = "Apartment";

}  // namespace startscreen::component
