#pragma once
// How the control looks on Windows: its display list (hosting/DisplayList.h) painted with GDI
// on its background, double-buffered, as a whole or only where it changed.
#include "win32/WindowsApi.h"

#include <set>
#include <string>
#include <vector>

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

// Paints only the part `area` of the surface (in its pixels) into `target`, whose origin is
// the surface's: what a window repaints of itself, through a buffer of that part's size, with
// the same pixels there as a whole painting.
void PaintArea(HDC target, const RECT& area, const host::DisplayList& list, WindowsRuntime& runtime,
               const std::set<std::string>& omitted);

// The parts of the surface, in its pixels, that differ between two faces: the frame of each
// item that came, went or changed, where it was and where it is.
std::vector<RECT> ChangedAreas(const host::DisplayList& before, const host::DisplayList& after);

}  // namespace startscreen::component
