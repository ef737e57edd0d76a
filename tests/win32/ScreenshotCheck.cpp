// Checks a screenshot of the control (startscreen.exe run --container --screenshot) against
// the control's last "state" record in the same run's trace:
//   screenshot_check TRACE SHOT.bmp
//       the picture has the control's size; inside each visible image with a picture some
//       pixels are not background; inside each visible label with a text some pixels are
//       dark; everywhere else every pixel is the background;
//   screenshot_check --logo-differs TRACE-A A.bmp TRACE-B B.bmp
//       the two states show the logo differently, and so do the two pictures.
// Prints one line per failed check and exits 1 when any failed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hosting/JsonRead.h"

namespace {

using startscreen::host::Json;

// Raised only by Fail and read by main at the end, so a failed check doesn't stop the run: later
// checks still print their own lines, and a single failure anywhere decides the exit code.
int failures = 0;

void Fail(const std::string& what) {
  ++failures;
  std::printf("FAILED: %s\n", what.c_str());
}

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

const Rgb kBackground{255, 255, 255};

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // top row first
  // No bounds check: callers keep x in 0..width-1 and y in 0..height-1. In a picture 100 wide, (3,
  // 2) is index 203.
  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads a little-endian number byte by byte, so alignment and the machine's byte order don't
// matter. The cast to uint8_t comes first because char may be signed, and a byte such as 0xFF
// would otherwise spread ones over the higher bits. The caller guarantees that four bytes exist
// from at.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// A 24-bit uncompressed bitmap, as the container writes it.
std::optional<Picture> ReadBitmap(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 54 bytes are the 14-byte file header plus the 40-byte info header; the fixed offsets read
  // below all lie within them.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  Picture p;
  const uint32_t offset = Le32(b, 10);
  p.width = static_cast<int32_t>(Le32(b, 18));
  const int32_t rawHeight = static_cast<int32_t>(Le32(b, 22));
  // A positive height means the rows are stored bottom row first, a negative one top row first.
  // The sign is kept here and dropped from p.height.
  const bool bottomUp = rawHeight > 0;
  p.height = bottomUp ? rawHeight : -rawHeight;
  if (static_cast<uint8_t>(b[28]) != 24 || p.width <= 0 || p.height <= 0) return std::nullopt;
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) with the
  // low two bits cleared gives 16.
  const size_t stride = (static_cast<size_t>(p.width) * 3 + 3) & ~static_cast<size_t>(3);
  // A file cut short is refused here, because the loops below index the bytes without further
  // checks.
  if (b.size() < offset + stride * static_cast<size_t>(p.height)) return std::nullopt;
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y) {
    // Turns the rows so that the picture has its top row first: with a height of 4 stored
    // bottom-up, y = 0 reads stored row 3.
    const size_t row = offset + stride * static_cast<size_t>(bottomUp ? p.height - 1 - y : y);
    for (int x = 0; x < p.width; ++x) {
      const size_t at = row + static_cast<size_t>(x) * 3;
      // The file holds blue, green, red; Rgb takes red first, hence the reversed offsets.
      p.pixels[static_cast<size_t>(y) * p.width + x] = {static_cast<uint8_t>(b[at + 2]),
                                                        static_cast<uint8_t>(b[at + 1]),
                                                        static_cast<uint8_t>(b[at])};
    }
  }
  return p;
}

std::optional<Json> LastState(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::optional<Json> state;
  while (std::getline(in, line)) {
    // A plain text match, so the record must be written without a space after the colon. Other
    // lines are skipped unparsed, and each match replaces the one before, which leaves the last.
    if (line.find("\"event\":\"state\"") == std::string::npos) continue;
    state = startscreen::host::ReadJson(line);
  }
  return state;
}

struct Box {
  std::string name;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool label = false, filled = false;  // a text or a picture to see
};

// The visible child objects in pixels, rounded as the control rounds them.
std::vector<Box> VisibleObjects(const Json& state, double tppX, double tppY) {
  std::vector<Box> boxes;
  for (const auto& [name, o] : state.Get("objects").members()) {
    // The UserControl entry is the surface itself; its box would cover the whole picture and leave
    // nothing for the background check.
    if (name == "UserControl" || !o.Has("left") || !o.Get("visible").AsBool()) continue;
    Box box;
    box.name = name;
    box.left = static_cast<int>(std::lround(o.Get("left").AsDouble() / tppX));
    box.top = static_cast<int>(std::lround(o.Get("top").AsDouble() / tppY));
    // The far edges are rounded from left + width, not from the width alone. With left 100, width
    // 100 and 15 twips per pixel, the edges are 7 and 13, so 6 pixels, where rounding the width
    // alone would give 7.
    box.right = static_cast<int>(std::lround((o.Get("left").AsDouble() + o.Get("width").AsDouble()) / tppX));
    box.bottom = static_cast<int>(std::lround((o.Get("top").AsDouble() + o.Get("height").AsDouble()) / tppY));
    // Having a text entry makes an object a label, even when the text is empty; such a label is
    // then not filled.
    box.label = o.Has("text");
    box.filled = box.label ? !o.Get("text").AsString().empty() : !o.Get("picture").IsNull();
    boxes.push_back(box);
  }
  return boxes;
}

void Scales(const Json& state, double& tppX, double& tppY) {
  tppX = state.Get("geometry").Get("ScreenTwipsPerPixelX").AsDouble();
  tppY = state.Get("geometry").Get("ScreenTwipsPerPixelY").AsDouble();
  // 15 twips per pixel is 1440 twips per inch at 96 DPI. The fallback also keeps the later
  // divisions from dividing by zero.
  if (tppX <= 0) tppX = 15;
  if (tppY <= 0) tppY = 15;
}

bool Load(const std::string& tracePath, const std::string& shotPath, Json& state, Picture& picture) {
  std::optional<Json> s = LastState(tracePath);
  // Both files are read before either is judged, so one run reports both when both fail. state and
  // picture are left untouched unless both succeeded.
  std::optional<Picture> p = ReadBitmap(shotPath);
  if (!s) Fail("no state record in " + tracePath);
  if (!p) Fail("no 24-bit bitmap in " + shotPath);
  if (!s || !p) return false;
  state = *s;
  picture = *p;
  return true;
}

void CheckShot(const std::string& tracePath, const std::string& shotPath) {
  Json state;
  Picture shot;
  if (!Load(tracePath, shotPath, state, shot)) return;
  double tppX = 15, tppY = 15;
  Scales(state, tppX, tppY);
  const Json& surface = state.Get("objects").Get("UserControl");
  const int width = static_cast<int>(std::lround(surface.Get("width").AsDouble() / tppX));
  const int height = static_cast<int>(std::lround(surface.Get("height").AsDouble() / tppY));
  if (shot.width != width || shot.height != height) {
    Fail("the picture is " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
         ", the control " + std::to_string(width) + "x" + std::to_string(height));
    // With another size the boxes would not line up with the pixels, and the checks below would
    // only repeat this failure in other words.
    return;
  }
  const std::vector<Box> boxes = VisibleObjects(state, tppX, tppY);
  for (const Box& box : boxes) {
    // An empty object needs no pixels of its own, but its box still counts as inside in the
    // background check below.
    if (!box.filled) continue;
    size_t seen = 0, area = 0;
    // Clipped to the picture, since a box may reach beyond its edges and at() does not check.
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, shot.height); ++y) {
      for (int x = std::max(box.left, 0); x < std::min(box.right, shot.width); ++x) {
        const Rgb& p = shot.at(x, y);
        ++area;
        if (box.label ? (p.r < 96 && p.g < 96 && p.b < 96) : !(p == kBackground)) ++seen;
      }
    }
    if (area == 0) continue;
    // Fails only when there are both fewer than 20 matching pixels and less than 1 percent of the
    // area. In 100x40 (4000 pixels) 19 fail and 20 pass; in 30x10 (300 pixels) 2 fail and 3 pass.
    if (seen < 20 && seen * 100 < area)
      Fail(box.name + (box.label ? ": no dark text pixels in its rectangle" : ": no picture pixels in its rectangle"));
  }
  // Everything outside the visible objects (one pixel of rounding aside) is background.
  size_t stray = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.at(x, y) == kBackground) continue;
      bool inside = false;
      for (const Box& box : boxes)
        inside = inside || (x >= box.left - 1 && x <= box.right && y >= box.top - 1 && y <= box.bottom);
      if (inside) continue;
      if (stray++ == 0) firstX = x, firstY = y;
    }
  }
  if (stray > 0)
    Fail(std::to_string(stray) + " pixels outside every object are not background (the first at " +
         std::to_string(firstX) + "," + std::to_string(firstY) + ")");
}

void CheckLogoDiffers(const std::string& traceA, const std::string& shotA, const std::string& traceB,
                      const std::string& shotB) {
  Json stateA, stateB;
  Picture a, b;
  if (!Load(traceA, shotA, stateA, a) || !Load(traceB, shotB, stateB, b)) return;
  const Json& fa = stateA.Get("fields");
  const Json& fb = stateB.Get("fields");
  // A change in either field is enough. The pixels are still compared after this failure, to show
  // whether the pictures agree with the states.
  if (fa.Get("LogoWidth").AsInt() == fb.Get("LogoWidth").AsInt() &&
      fa.Get("LogoNextMember").AsInt() == fb.Get("LogoNextMember").AsInt())
    Fail("the logo's state did not change between the two runs");
  if (a.width != b.width || a.height != b.height) {
    Fail("the two pictures differ in size");
    return;
  }
  double tppX = 15, tppY = 15;
  Scales(stateA, tppX, tppY);
  // Starts inside out, so the first logo box sets all four edges. If neither state shows a logo,
  // the area stays empty, differ stays 0 and the check fails.
  int left = a.width, top = a.height, right = 0, bottom = 0;
  for (const Json* state : {&stateA, &stateB})
    for (const Box& box : VisibleObjects(*state, tppX, tppY)) {
      // rfind from position 0 can match only at the start, so this takes names beginning with
      // "Logo(".
      if (box.name.rfind("Logo(", 0) != 0) continue;
      // The union of the boxes from both states, so that a logo that moved or changed its size is
      // compared over its old and new place alike.
      left = std::min(left, box.left), top = std::min(top, box.top);
      right = std::max(right, box.right), bottom = std::max(bottom, box.bottom);
    }
  size_t differ = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, a.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, a.width); ++x) differ += !(a.at(x, y) == b.at(x, y));
  if (differ == 0) Fail("the logo's pixels are the same in both pictures");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2) {
    CheckShot(args[0], args[1]);
  } else if (args.size() == 5 && args[0] == "--logo-differs") {
    CheckLogoDiffers(args[1], args[2], args[3], args[4]);
  } else {
    std::printf("usage: screenshot_check TRACE SHOT.bmp\n"
                "       screenshot_check --logo-differs TRACE-A A.bmp TRACE-B B.bmp\n");
    // Wrong arguments give 2, apart from the 1 of a failed check.
    return 2;
  }
  std::printf("screenshot_check: %s\n", failures == 0 ? "passed" : "FAILED");
  return failures == 0 ? 0 : 1;
}
