#pragma once
// The display geometry of the module: the effective resolution, the scale of the design
// surface (its resolution class, module/ResolutionClasses.h) and the screen's twips per pixel.
#include <cstdint>
#include <string>

namespace startscreen {

struct DisplayGeometry {
  int16_t ResolutionWidth = 0;
  std::string ResolutionText;
  float ScaleX = 0;
  float ScaleY = 0;
  float ScreenTwipsPerPixelX = 0;
  float ScreenTwipsPerPixelY = 0;
  bool RightToLeftLanguage = false;
};

}  // namespace startscreen
