#pragma once
// The control's face, computed once from its child objects (the roster) as they stand: the
// one drawing both hosts show. The Windows control paints it with GDI, `preview` writes it as
// SVG; neither looks at the control for anything else.
#include <cstdint>
#include <string>
#include <vector>

#include "control/StartScreen.h"

namespace startscreen::host {

// A label's font as its font class names it: "LSU" and a size in points ("LSU28") is bold
// Lucida Sans Unicode of that size; a class without a size leaves the label's own font size.
struct LabelFont {
  const char* face;
  bool bold;
  double points;
};
LabelFont FontOfLabel(const LangLabel& label);

// Where a label's text stands in its frame, by its alignment: 0 left, 1 right, 2 centred, and
// 3, 4, 5 their right-to-left forms, which start at the right edge (3 at the right, 4 at the
// left, 5 centred). Another alignment is 0.
struct TextPlacement {
  enum class Edge { Left, Centre, Right };
  Edge edge;
  bool rightToLeft;
};
TextPlacement PlacementOf(int16_t alignment);

// One thing drawn: a picture stretched to its frame, or a label's text in one line from the
// frame's top, cut off at the frame.
struct DisplayItem {
  enum class Kind { Picture, Text };
  Kind kind;
  const char* name;  // the child object's ("Logo(0)", "CopyRightInd")
  float left, top, width, height;  // the frame, in twips
  PicturePtr picture;              // a picture's
  std::string text;                // a text's, in Windows-1252
  LabelFont font{};
  double fontPixels = 0;           // the font's em height in pixels of the list
  TextPlacement placement{};
};

struct DisplayList {
  float width = 0, height = 0;  // the control's surface, in twips
  float twipsPerPixelX = 15, twipsPerPixelY = 15;
  // Every visible image with a picture and every visible label with a text, in the order
  // they lie on the surface, the later one on top.
  std::vector<DisplayItem> items;
};

// The face of `control`, whose surface is `width` x `height` twips, in pixels of the given
// size (twips per pixel; a size that is not positive counts as 15).
DisplayList ComputeDisplayList(const StartScreen& control, float width, float height, float twipsPerPixelX,
                               float twipsPerPixelY);

// A frame in whole pixels: each edge at the pixel nearest to it.
struct PixelBox {
  long left, top, right, bottom;
};
PixelBox BoxInPixels(float left, float top, float width, float height, float twipsPerPixelX,
                     float twipsPerPixelY);
PixelBox BoxInPixels(const ChildObject& object, float twipsPerPixelX, float twipsPerPixelY);

}  // namespace startscreen::host
