#pragma once
// How the control looks: its child objects drawn with GDI on its background, double-buffered.
// Twips become pixels through the screen's twips per pixel.
#include "win32/WindowsApi.h"

#include <set>
#include <string>
#include <vector>

#include "control/StartScreen.h"
#include "ocx/runtime/WindowsRuntime.h"

namespace startscreen::component {

// The background of the control's surface, and the colour of its labels' texts.
inline constexpr COLORREF kBackground = RGB(255, 255, 255);
inline constexpr COLORREF kTextColour = RGB(0, 0, 0);
// The face of the labels' font, bold, at the label's font size in points.
inline constexpr const char* kLabelFace = "Lucida Sans Unicode";

// A child object by its name, in drawing order: the later one lies on top.
struct NamedObject {
  std::string name;     // "Logo(0)", "Kelmar", "CopyRightInd", ...
  ChildObject* object;  // never null
  bool label;
  int16_t logoIndex;    // the member of Logo, -1 for the others
};
std::vector<NamedObject> DrawnObjects(StartScreen& control);

// The object's rectangle in pixels.
RECT PixelRect(const ChildObject& object, float twipsPerPixelX, float twipsPerPixelY);

// Draws the whole control into `target` at `bounds` (the control's pixel size, stretched
// when the bounds differ), leaving out the objects named in `omitted`.
void PaintControl(HDC target, const RECT& bounds, int widthPixels, int heightPixels,
                  StartScreen& control, WindowsRuntime& runtime,
                  const std::set<std::string>& omitted);

}  // namespace startscreen::component
