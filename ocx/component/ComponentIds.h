#pragma once
// The names under which the control class is registered. Its identifiers are the type
// library's (ocx/control/Identifiers.h).
namespace startscreen::component {

inline constexpr const char* kProgId = "StartScreen.StartScreen.2";
inline constexpr const char* kVersionIndependentProgId = "StartScreen.StartScreen";
inline constexpr const char* kClassName = "StartScreen";
inline constexpr const char* kThreadingModel = "Apartment";
// The toolbox bitmap: the module's BITMAP resource of this number.
inline constexpr int kToolboxBitmap = 1;

}  // namespace startscreen::component
