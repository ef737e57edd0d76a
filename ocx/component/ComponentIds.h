#pragma once
// The identities of the StartScreen component: the control class, its dispatch interface and
// its event interface (neither has members), its type library, and the names under which the
// class is registered.
#include <guiddef.h>

namespace startscreen::component {

// {F4244FBD-884B-4E0A-B4AB-3446133E3EDC}
inline constexpr GUID kClassId = {
    0xf4244fbd, 0x884b, 0x4e0a, {0xb4, 0xab, 0x34, 0x46, 0x13, 0x3e, 0x3e, 0xdc}};
inline constexpr const char* kClassIdText = "{F4244FBD-884B-4E0A-B4AB-3446133E3EDC}";

// {3EA909B4-8616-4FBD-B9EC-E1EE16C4E04A}: the control's dispatch interface.
inline constexpr GUID kDispatchId = {
    0x3ea909b4, 0x8616, 0x4fbd, {0xb9, 0xec, 0xe1, 0xee, 0x16, 0xc4, 0xe0, 0x4a}};
inline constexpr const char* kDispatchIdText = "{3EA909B4-8616-4FBD-B9EC-E1EE16C4E04A}";

// {04257000-E88E-4348-8C39-8F67BF7049E4}: the control's event interface.
inline constexpr GUID kEventsId = {
    0x04257000, 0xe88e, 0x4348, {0x8c, 0x39, 0x8f, 0x67, 0xbf, 0x70, 0x49, 0xe4}};
inline constexpr const char* kEventsIdText = "{04257000-E88E-4348-8C39-8F67BF7049E4}";

// {5B0C2E7A-3D41-4C8E-9F20-6A7D1E4B8C13}: the type library (StartScreen.idl), version 2.0,
// embedded as the module's TYPELIB resource 1.
inline constexpr GUID kTypeLibraryId = {
    0x5b0c2e7a, 0x3d41, 0x4c8e, {0x9f, 0x20, 0x6a, 0x7d, 0x1e, 0x4b, 0x8c, 0x13}};
inline constexpr const char* kTypeLibraryIdText = "{5B0C2E7A-3D41-4C8E-9F20-6A7D1E4B8C13}";
inline constexpr const char* kVersion = "2.0";

inline constexpr const char* kProgId = "StartScreen.StartScreen.2";
inline constexpr const char* kVersionIndependentProgId = "StartScreen.StartScreen";
inline constexpr const char* kClassName = "StartScreen";
inline constexpr const char* kThreadingModel = "Apartment";
// The toolbox bitmap: the module's BITMAP resource of this number.
inline constexpr int kToolboxBitmap = 1;

}  // namespace startscreen::component
