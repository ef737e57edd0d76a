#pragma once
// The display resolutions a project is made for. A project names its class by the screen
// width in "Resolution"; the control is designed at the first class, 1280 x 1024 pixels at 15
// twips per pixel, and scales its layout down to the others.
#include <cstdint>
#include <iterator>

namespace startscreen {

struct ResolutionClass {
  int16_t width;   // pixels
  int16_t height;  // pixels
  // The control's size at this class on a screen of the design's twips per pixel.
  constexpr float widthTwips() const;
  constexpr float heightTwips() const;
};

// The twips per pixel of the screen the control was designed on.
inline constexpr int16_t kDesignTwipsPerPixel = 15;

constexpr float ResolutionClass::widthTwips() const { return static_cast<float>(width * kDesignTwipsPerPixel); }
constexpr float ResolutionClass::heightTwips() const { return static_cast<float>(height * kDesignTwipsPerPixel); }

// From the widest to the narrowest.
inline constexpr ResolutionClass kResolutionClasses[] = {{1280, 1024}, {1024, 768}, {800, 600}};

// The class the control is designed at: 19200 x 15360 twips.
inline constexpr ResolutionClass kDesignResolution = kResolutionClasses[0];

// The narrowest class: a configured width below it is no class.
inline constexpr ResolutionClass kNarrowestResolution = kResolutionClasses[std::size(kResolutionClasses) - 1];

// The class of the width, or null when the width names none.
constexpr const ResolutionClass* FindResolutionClass(int width) {
  for (const ResolutionClass& r : kResolutionClasses)
    if (r.width == width) return &r;
  return nullptr;
}

}  // namespace startscreen
