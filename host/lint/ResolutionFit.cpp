/*
 * Sorts a configured width into one of four kinds and works out the size the control would take on
 * the given screen. FitResolution does all the judging; Text and Fix only put its stored result
 * into words. The class table supplies the widths and heights, so the texts follow it when it
 * changes.
 */
#include "host/lint/ResolutionFit.h"

#include <cmath>

#include <iterator>

#include "config/KeyFacts.h"
#include "module/ResolutionClasses.h"

namespace startscreen::host {

namespace {

constexpr int kDesignWidth = kDesignResolution.width;
constexpr int kNarrowest = kNarrowestResolution.width;

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

ResolutionFit FitResolution(int16_t configured, const ScreenSize& screen) {
  ResolutionFit fit;
  fit.configured = configured;
  fit.screen = screen;
  // The control's own test: the configured width against the screen's, both in twips.
  const float needed = static_cast<float>(configured) * screen.twipsPerPixel;
  // An equal width passes: at 15 twips per pixel, 1280 on a screen of 1280 compares 19200 with
  // 19200, while 1281 gives 19215 and is refused.
  const bool refused = needed > static_cast<float>(screen.width) * screen.twipsPerPixel;
  // A missing value, read as -1, falls below the narrowest class and so gets the design width.
  const int shown = configured > kDesignWidth || configured < kNarrowest ? kDesignWidth : configured;
  const ResolutionClass* shownClass = FindResolutionClass(shown);
  const auto pixels = [&](int designPixels) {
    // Goes from design pixels to twips and on to this screen's pixels, rounded to the nearest. On
    // a screen with the design's own twips per pixel 800 stays 800.
    return static_cast<int>(std::lround(static_cast<double>(designPixels) * kDesignTwipsPerPixel / screen.twipsPerPixel));
  };
  fit.shownWidth = pixels(shown);
  fit.shownHeight = shownClass ? pixels(shownClass->height) : 0;
  // The order decides: 1920 on a screen of 1280 is refused even if it is outside the classes too,
  // because the control then runs nothing. NoHeight remains for a width within the range that
  // matches no class.
  if (refused) fit.kind = ResolutionFit::Kind::Refused;
  else if (shown != configured) fit.kind = ResolutionFit::Kind::Design;
  else if (!shownClass) fit.kind = ResolutionFit::Kind::NoHeight;
  else fit.kind = ResolutionFit::Kind::Class;
  return fit;
}

std::string ResolutionFit::Text() const {
  const std::string value = "Resolution=" + std::to_string(configured);
  switch (kind) {
    // Callers take the empty text as nothing to report.
    case Kind::Class: return "";
    case Kind::Refused:
      return value + " is wider than the screen of " + Size(screen.width, screen.height) +
             ": the start says that the screen is too small (naming " + Size(shownWidth, shownHeight) +
             ", the size it would take) and runs nothing, so no value is transferred, no program started and "
             "there is no hand-over to picture 2101";
    case Kind::Design:
      return value + " is none of " + ResolutionWidths("and") + ": the start takes " + std::to_string(kDesignWidth) +
             " and scales nothing";
    case Kind::NoHeight:
      return value + " is none of " + ResolutionWidths("and") +
             ": the start then has no vertical scale and the start screen no height";
  }
  return "";
}

std::string ResolutionFit::Fix() const {
  if (kind == Kind::Refused) {
    // The first class that fits is called the widest, so the table has to run from the widest to
    // the narrowest.
    for (const ResolutionClass& r : kResolutionClasses)
      if (r.width <= screen.width)
        return "write Resolution=" + std::to_string(r.width) + ", the widest class the screen of " +
               Size(screen.width, screen.height) + " holds, or run the panel on a wider screen";
    return "run the panel on a screen at least " + std::to_string(kNarrowest) + " pixels wide";
  }
  std::string fix = "write ";
  for (size_t i = 0; i < std::size(kResolutionClasses); ++i)
    fix += (i == 0 ? "" : i + 1 == std::size(kResolutionClasses) ? " or " : ", ") + std::string("Resolution=") +
           std::to_string(kResolutionClasses[i].width);
  return fix + ", as the panel's display has it";
}

}  // namespace startscreen::host
