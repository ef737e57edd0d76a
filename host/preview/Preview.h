#pragma once
// `startscreen preview`: a start on a scratch copy of the project, then a picture of the
// control as it stands, drawn by the ControlRenderer on a screen of the chosen size.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/embedded/EmbeddedHost.h"
#include "host/preview/PictureSheet.h"
#include "module/ResolutionClasses.h"

namespace startscreen::host {

struct PreviewRequest {
  HostOptions start;           // the start as `run` makes it, on the original folders
  bool screenGiven = false;    // --screen was given: every picture uses start's screen
  int64_t atMs = 0;            // the moment after the show that is drawn
  // Objects drawn moved by (dx, dy) pixels: a fault for the browser tests' own check.
  std::map<std::string, std::pair<double, double>> shifts;
};

// One screen of a picture.
struct PreviewScreen {
  int screenWidth = 0, screenHeight = 0;  // pixels
  std::string caption;                    // UTF-8, lines separated by "\n"
  bool tooSmall = false;                  // the display was too small for the resolution
  std::string elements;                   // SVG elements, the screen's top left at (0, 0)
};

// Runs the start on a scratch copy of the request's folders with the project's "Resolution"
// set to `resolution` (0: as the project has it), on a screen of that resolution's size
// unless the request gives one, and draws the control `atMs` after the show; its pictures go
// into `sheet`. Only pictures inside the copies of the project and drive folders are drawn
// (symbolic links followed): a file the control loaded from anywhere else leaves its frame
// empty. Throws std::exception when the scratch copy cannot be made or its resolution cannot
// be set.
PreviewScreen DrawPreviewScreen(const PreviewRequest& request, int resolution, PictureSheet& sheet);

// An SVG document (without an XML declaration, so that it can stand inside an HTML page as
// it is) of the screens side by side, each captioned below. `id` names the document. It holds
// the pictures of `sheet` when one is given; a page that holds several documents gives none
// and carries the sheet once itself (PictureSheetSvg).
std::string PreviewSvg(const std::vector<PreviewScreen>& screens, const std::string& id, const PictureSheet* sheet);

// An SVG element that draws nothing and holds the pictures of `sheet`, for the drawings of a
// page to refer to.
std::string PictureSheetSvg(const PictureSheet& sheet);

// Draws the screens of `resolutions` (0: the configured one) and writes them as one SVG file
// to `path` ("-": `out`); returns the exit status: 0, or 2 with a message on `err` when the
// file cannot be written or the scratch copy cannot be made.
int WritePreview(const PreviewRequest& request, const std::vector<int>& resolutions, const std::string& path,
                 std::ostream& out, std::ostream& err);

// Reads the shifts of the environment variable STARTSCREEN_PREVIEW_SHIFT ("NAME:DX,DY" entries
// separated by ";"); entries that do not parse are left out.
std::map<std::string, std::pair<double, double>> PreviewShiftsFromEnvironment();

}  // namespace startscreen::host
