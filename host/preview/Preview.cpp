/*
 * Runs a start on a scratch copy of the project for each resolution and turns what the control
 * shows at the chosen moment into SVG. DrawPreviewScreen makes one screen's elements and caption,
 * PreviewSvg sets the screens side by side, and WritePreview takes both steps for a file or
 * standard output. Drawing adds pictures to a shared PictureSheet, so its definitions can be
 * written only after the last screen is drawn.
 */
#include "host/preview/Preview.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "Platform.h"
#include "host/lint/ResolutionFit.h"
#include "host/scratch/PathTranslator.h"
#include "host/preview/PreviewRenderer.h"
#include "host/scratch/ScratchStart.h"
#include "host/summary/StartSummary.h"
#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/ValueRules.h"

namespace startscreen::host {

namespace {

constexpr int kGap = 24;            // pixels between two screens
constexpr int kCaptionHeight = 40;  // pixels below the screens for one line of caption
constexpr int kCaptionLine = 20;    // pixels of each further line

// Whole numbers come out without a fraction and others with six significant digits: 800 as "800",
// 1066.6667 as "1066.67".
std::string Pixels(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// Sets the entry "Resolution" of the copy's Parameter\Program.ini as the commissioning
// engineer would before the start.
void SetResolution(const HostOptions& o, int resolution) {
  // Built from the copy's options, and released on return, before the host starts.
  const std::unique_ptr<System> system =
      CreatePlatformSystemWith(PlatformSetup{o.drives, o.changesOnlyBelow, {}, OwnFolders(o)});
  // The system takes its paths in code page 1252, while the options hold UTF-8.
  const std::string root = Utf8ToCp1252(WithSeparator(o.project));
  if (!system->WritePrivateProfileString("Project", "Resolution", std::to_string(resolution),
                                         root + "Parameter\\Program.ini"))
    throw std::runtime_error("cannot set the resolution in the copy of Parameter/Program.ini");
}

// The bytes of a picture the control loaded, when its file lies inside one of `folders`,
// symbolic links followed; none for a file anywhere else.
std::string PictureInside(System& system, const HostOptions& o, const Picture& picture) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string local = LocalPathOf(o, picture.name);
  if (local.empty()) return "";
  // Links are resolved on both sides before comparing, so a link inside the project that leads
  // elsewhere is judged by its target.
  const fs::path file = WeaklyCanonicalPath(PathOf(local), ec);
  if (ec) return "";
  std::vector<std::string> folders{o.project};
  for (const auto& [letter, folder] : o.drives) folders.push_back(folder);
  const bool inside = std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
    std::error_code e;
    const fs::path root = WeaklyCanonicalPath(PathOf(folder), e);
    if (e) return false;
    const auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // The folder must be used up and something must remain: /p/a holds /p/a/x.bmp, but neither
    // /p/ab/x.bmp nor itself.
    return r == root.end() && f != file.end();
  });
  if (!inside) return "";
  try {
    return system.ReadFile(picture.name);
  } catch (...) {
    return "";
  }
}

// A text broken into lines of at most `width` characters at its blanks.
std::string WrapWords(const std::string& text, size_t width) {
  std::string out, line;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // At a width of 10, "one two three" becomes "one two" and "three", since 7 + 1 + 5 is over 10.
    // A word longer than the width gets a line of its own, uncut.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

}  // namespace

// Draws one screen; a resolution of 0 stands for the one the project has configured. The order is
// fixed: copy the project, set the resolution, start, wait, draw, terminate, and last compare the
// originals.
PreviewScreen DrawPreviewScreen(const PreviewRequest& request, int resolution, PictureSheet& sheet) {
  HostOptions start = request.start;
  // Without a screen given by the caller, the screen takes the size of the class, so the control
  // fills it. A width that is no class keeps the request's screen.
  if (resolution != 0 && !request.screenGiven) {
    if (const ResolutionClass* r = FindResolutionClass(resolution)) {
      start.screenWidth = r->width;
      start.screenHeight = r->height;
    }
  }
  // Declared before the host so that it outlives it: the host works in this copy until the end.
  ScratchStart scratch(start, "startscreen-preview-");
  HostOptions o = scratch.options();
  o.retainRecords = false;
  o.realtime = false;
  // Has to come before Create, because the start reads the entry from the file.
  if (resolution != 0) SetResolution(o, resolution);

  EmbeddedHost host(o);
  StartSummary summary;
  // Attached before Create, so that message boxes shown while the control is created reach the
  // summary too.
  host.trace().AddObserver(&summary);
  host.Create();
  host.Show();
  if (request.atMs > 0) host.Wait(request.atMs);

  const float tpp = o.twipsPerPixel;
  // Pictures are fetched through the host's own system when the renderer asks for them, so the
  // host must still be running while it draws. The last argument differs by resolution: "r800-"
  // for 800, "r0-" for the configured one.
  ControlRenderer renderer(
      [&host, &o](const Picture& p) { return PictureInside(host.system(), o, p); }, sheet,
      std::string("r").append(std::to_string(resolution)).append("-"));
  for (const auto& [name, offset] : request.shifts) renderer.Shift(name, offset.first, offset.second);

  PreviewScreen screen;
  screen.screenWidth = o.screenWidth;
  screen.screenHeight = o.screenHeight;
  // The site is measured in twips: 12000 at 15 twips per pixel are 800 pixels.
  const double controlWidth = host.SiteWidth() / tpp, controlHeight = host.SiteHeight() / tpp;
  // The control sits at the top left of the start picture; the screen cuts off what does not fit.
  screen.elements = "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(o.screenWidth) + "\" height=\"" +
                    std::to_string(o.screenHeight) + "\" fill=\"" + kScreenBackground + "\"/>\n";
  // This inner svg does the cutting off, through its own size and overflow="hidden".
  screen.elements += "<svg x=\"0\" y=\"0\" width=\"" + std::to_string(o.screenWidth) + "\" height=\"" +
                     std::to_string(o.screenHeight) + "\" overflow=\"hidden\">\n";
  screen.elements += renderer.Draw(ComputeDisplayList(host.control(), host.SiteWidth(), host.SiteHeight(), tpp, tpp));
  screen.elements += "</svg>\n";

  std::ostringstream caption;
  caption << Pixels(controlWidth) << " x " << Pixels(controlHeight)
          << (resolution == 0 ? " (the configured resolution)" : "") << " on a screen of " << o.screenWidth << " x "
          << o.screenHeight;
  if (request.atMs > 0) caption << ", " << request.atMs << " ms after the start";
  screen.tooSmall = !host.control().ResolutionOk;
  if (screen.tooSmall) {
    caption << ": display too small";
    // Only the first message box is quoted; later ones are left out of the caption.
    for (const StartSummary::Problem& p : summary.problems) {
      if (!p.messageBox) continue;
      caption << "\n" << p.text;  // the message the user was shown
      break;
    }
  }
  // What the start made of the resolution it read, in check's words, a line at a time.
  if (const std::optional<Variant> read = host.variables().Find("parameter<.aufloesung>")) {
    // A value that does not convert to a 16-bit integer stays at -1, which FitResolution takes as
    // a missing entry.
    int16_t configured = -1;
    try {
      configured = VariantToInt16(*read);
    } catch (const RuntimeError&) {
    }
    const std::string fit = FitResolution(configured, {o.screenWidth, o.screenHeight, o.twipsPerPixel}).Text();
    // The line length follows the screen at eight pixels a character, with 40 as the least: 1280
    // gives 160 characters, and 240 gives 40 instead of 30.
    if (!fit.empty()) caption << "\n" << WrapWords(fit, static_cast<size_t>(std::max(40, o.screenWidth / 8)));
  }
  screen.caption = caption.str();
  // Terminated before the originals are compared, so that anything written while stopping is
  // covered as well.
  host.Terminate();
  // The picture is of a start that left the originals as they were.
  if (const std::string changed = scratch.OriginalsChanged(); !changed.empty()) throw std::runtime_error(changed);
  return screen;
}

// An SVG of no size that only carries the symbols, for a document whose drawings come from
// PreviewSvg without a sheet and refer to the pictures by id.
std::string PictureSheetSvg(const PictureSheet& sheet) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"0\" "
         "height=\"0\" style=\"position:absolute\" aria-hidden=\"true\">\n" + sheet.Definitions() + "</svg>\n";
}

std::string PreviewSvg(const std::vector<PreviewScreen>& screens, const std::string& id, const PictureSheet* sheet) {
  int width = 0, height = 0;
  for (const PreviewScreen& s : screens) {
    // The gap goes between screens only: 800 and 1024 give 800 + 24 + 1024 = 1848.
    width += (width ? kGap : 0) + s.screenWidth;
    height = std::max(height, s.screenHeight);
  }
  size_t lines = 1;
  // The caption with the most lines sets the height for all screens: three lines add 40 + 2 * 20 =
  // 80 pixels.
  for (const PreviewScreen& s : screens) lines = std::max<size_t>(lines, 1 + std::count(s.caption.begin(), s.caption.end(), '\n'));
  height += kCaptionHeight + static_cast<int>(lines - 1) * kCaptionLine;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" id=\"" +
                    XmlText(id) + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) + "\">\n";
  // Without a sheet the pictures' ids must be defined elsewhere in the same document.
  if (sheet) svg += sheet->Definitions();
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  int x = 0;
  for (const PreviewScreen& s : screens) {
    svg += "<g class=\"screen\" data-left=\"" + std::to_string(x) + "\" data-top=\"0\" data-width=\"" +
           std::to_string(s.screenWidth) + "\" data-height=\"" + std::to_string(s.screenHeight) + "\"" +
           (s.tooSmall ? " data-too-small=\"true\"" : "") + " transform=\"translate(" + std::to_string(x) + ",0)\">\n";
    svg += s.elements;
    // One line of the caption under the other.
    std::string text;
    size_t from = 0;
    // Runs at least once, so an empty caption still gives one empty line. Each dy counts from the
    // line before, which is why it is the same for every further line.
    for (size_t line = 0;; ++line) {
      const size_t end = s.caption.find('\n', from);
      text += "<tspan x=\"0\" dy=\"" + std::to_string(line == 0 ? 0 : kCaptionLine) + "\">" +
               XmlText(s.caption.substr(from, end == std::string::npos ? std::string::npos : end - from)) + "</tspan>";
      if (end == std::string::npos) break;
      from = end + 1;
    }
    // The first baseline lies 26 pixels below this screen's own bottom edge, so captions under
    // screens of different heights do not line up.
    svg += "<text class=\"caption\" x=\"0\" y=\"" + std::to_string(s.screenHeight + 26) +
           "\" font-family=\"'DejaVu Sans', Arial, sans-serif\" font-size=\"15\" fill=\"" +
           (s.tooSmall ? "#a00000" : "#202020") + "\" xml:space=\"preserve\">" + text + "</text>\n";
    svg += "</g>\n";
    x += s.screenWidth + kGap;
  }
  svg += "</svg>\n";
  return svg;
}

// Returns 0 when the picture is written and 2 for any failure it reports on `err`.
int WritePreview(const PreviewRequest& request, const std::vector<int>& resolutions, const std::string& path,
                 std::ostream& out, std::ostream& err) {
  // The file is opened first, so that a path that cannot be written costs no start.
  std::ofstream file;
  // "-" stands for standard output and leaves `file` unopened.
  if (path != "-") {
    file.open(PathOf(path), std::ios::binary | std::ios::trunc);
    if (!file) {
      err << "startscreen: cannot write the picture '" << path << "'\n";
      return 2;
    }
  }
  std::vector<PreviewScreen> screens;
  // Shared by all resolutions, so a picture that appears on several screens is embedded once.
  PictureSheet sheet;
  try {
    // All screens are drawn before the first byte is written, so a start that fails leaves no half
    // picture in the output.
    for (const int r : resolutions) screens.push_back(DrawPreviewScreen(request, r, sheet));
  } catch (const std::exception& e) {
    err << "startscreen: cannot draw the start screen: " << e.what() << '\n';
    return 2;
  }
  std::ostream& sink = path == "-" ? out : file;
  sink << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << PreviewSvg(screens, "preview", &sheet);
  // Buffered bytes can fail as late as here, on a full disk for instance, so the stream is tested
  // after the flush.
  sink.flush();
  if (!sink) {
    err << "startscreen: cannot write the picture " << (path == "-" ? std::string("to standard output") : "'" + path + "'")
        << '\n';
    return 2;
  }
  return 0;
}

// Reads entries of the form name:dx,dy separated by semicolons, as in "a:10,-5;b:0,2.5". Without
// the variable the map is empty.
std::map<std::string, std::pair<double, double>> PreviewShiftsFromEnvironment() {
  std::map<std::string, std::pair<double, double>> shifts;
  const char* value = std::getenv("STARTSCREEN_PREVIEW_SHIFT");
  if (!value) return shifts;
  std::istringstream in(value);
  std::string entry;
  while (std::getline(in, entry, ';')) {
    // The last colon separates name and numbers, so a name may itself contain colons.
    const size_t colon = entry.rfind(':');
    if (colon == std::string::npos) continue;
    double dx = 0, dy = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "3,4" converts two values and is taken, "3,4x" converts
    // three and is skipped without a message.
    if (std::sscanf(entry.c_str() + colon + 1, "%lf,%lf%c", &dx, &dy, &tail) != 2) continue;
    // When a name comes twice, the later entry wins.
    shifts[entry.substr(0, colon)] = {dx, dy};
  }
  return shifts;
}

}  // namespace startscreen::host
