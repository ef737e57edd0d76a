#include "control/Artwork.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

namespace startscreen {

namespace {

// The 16-colour palette (blue, red, green, black, white and shades between).
constexpr uint32_t kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}

// A bottom-up 4-bit bitmap whose pixel (x, y), y from the top, is colour(x, y).
std::string Bitmap(int width, int height, const std::function<int(int, int)>& colour) {
  const int rowBytes = ((width * 4 + 31) / 32) * 4;
  const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * height);
  const uint32_t offset = 14 + 40 + 16 * 4;
  std::string b;
  b.reserve(offset + pixelBytes);
  b += "BM";
  Put32(b, offset + pixelBytes);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, 4);
  Put32(b, 0);
  Put32(b, pixelBytes);
  Put32(b, 3780);
  Put32(b, 3780);
  Put32(b, 16);
  Put32(b, 16);
  for (uint32_t rgb : kPalette) Put32(b, rgb);  // stored as blue, green, red, 0
  for (int row = height - 1; row >= 0; --row) {
    std::string line(static_cast<size_t>(rowBytes), '\0');
    for (int x = 0; x < width; ++x) {
      const int c = colour(x, row) & 0x0F;
      line[static_cast<size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? c << 4 : c);
    }
    b += line;
  }
  return b;
}

}  // namespace

std::string LogoBitmap() {
  // A coin: a blue disc with a white ring and a red "S" made of two half rings.
  return Bitmap(180, 180, [](int x, int y) {
    const double dx = x - 89.5, dy = y - 89.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r > 88) return 15;
    if (r > 80) return 4;
    if (r > 74) return 15;
    const double upper = std::hypot(dx, dy + 22), lower = std::hypot(dx, dy - 22);
    const bool upperArc = upper > 14 && upper < 26 && !(dx > 0 && dy > -22);
    const bool lowerArc = lower > 14 && lower < 26 && !(dx < 0 && dy < 22);
    if (upperArc || lowerArc) return 9;
    return 12;
  });
}

std::string MakerLogoBitmap() {
  // A white band with a blue bar underneath and a row of red squares.
  return Bitmap(1183, 108, [](int x, int y) {
    if (y > 88) return 4;
    if (y > 20 && y < 80 && x > 30 && x < 1150 && (x / 60) % 2 == 0 && x % 60 > 8) return 9;
    if (y > 44 && y < 56) return 8;
    return 15;
  });
}

PicturePtr BuiltInLogo() {
  static const auto picture = std::make_shared<const Picture>(Picture{"(built-in logo)", 180, 180});
  return picture;
}

PicturePtr BuiltInMakerLogo() {
  static const auto picture =
      std::make_shared<const Picture>(Picture{"(built-in maker logo)", 1183, 108});
  return picture;
}

}  // namespace startscreen
