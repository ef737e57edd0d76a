#pragma once
// How the control looks on Windows: its display list (hosting/DisplayList.h) painted with GDI
// on its background, double-buffered.
#include "win32/WindowsApi.h"

#include <set>
#include <string>

#include "hosting/DisplayList.h"
#include "ocx/runtime/WindowsRuntime.h"

namespace startscreen::component {

// The background of the control's surface, and the colour of its labels' texts.
inline constexpr COLORREF kBackground = RGB(255, 255, 255);
inline constexpr COLORREF kTextColour = RGB(0, 0, 0);

// Paints `list` on a surface of `widthPixels` x `heightPixels` into `target` at `bounds`
// (stretched when the bounds differ), leaving out the items named in `omitted`.
void PaintControl(HDC target, const RECT& bounds, int widthPixels, int heightPixels, const host::DisplayList& list,
                  WindowsRuntime& runtime, const std::set<std::string>& omitted);

}  // namespace startscreen::component
