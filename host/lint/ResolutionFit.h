#pragma once
// What a start makes of the configured "Resolution" on a screen, by the rules of the
// control's initialization: the control refuses a resolution wider than the screen, takes the
// design width for one outside the classes, and gets no height for one between them. check's
// diagnostic, preview's caption and the report's pictures all say it with these words.
#include <cstdint>
#include <string>

namespace startscreen::host {

// The screen a start runs on.
struct ScreenSize {
  int width = 1280, height = 1024;  // pixels
  float twipsPerPixel = 15;
};

struct ResolutionFit {
  enum class Kind {
    Class,     // a resolution class that fits the screen: the start scales to it
    Refused,   // wider than the screen: the start says the screen is too small and runs nothing
    Design,    // outside the classes: the start takes the design width and scales nothing
    NoHeight,  // between two classes: the start has no vertical scale, the control no height
  };
  Kind kind = Kind::Class;
  int16_t configured = 0;  // the value as the start reads it
  int shownWidth = 0;      // the width the control takes, in pixels
  int shownHeight = 0;     // its height, in pixels (0: none)
  ScreenSize screen;

  // The finding in plain words, "Resolution=1920 is wider than ..."; empty for a class that fits.
  std::string Text() const;
  // What to write instead.
  std::string Fix() const;
};

// `configured` is "Resolution" as the start reads it (-1 when it is missing).
ResolutionFit FitResolution(int16_t configured, const ScreenSize& screen);

}  // namespace startscreen::host
