#pragma once
// Tiny picture files of each kind the host's picture loader reads, built byte by byte.
#include <cstdint>
#include <string>

namespace startscreen::testing {

inline void PutLittle(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutBig(std::string& b, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 24-bit BMP of width x height, every pixel the same grey (`shade` tells files apart).
inline std::string TinyBmp(int width = 2, int height = 2, uint8_t shade = 0x80) {
  const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  const uint32_t pixels = row * static_cast<uint32_t>(height);
  std::string b = "BM";
  PutLittle(b, 54 + pixels, 4);
  PutLittle(b, 0, 4);
  PutLittle(b, 54, 4);
  PutLittle(b, 40, 4);
  PutLittle(b, static_cast<uint32_t>(width), 4);
  PutLittle(b, static_cast<uint32_t>(height), 4);
  PutLittle(b, 1, 2);
  PutLittle(b, 24, 2);
  for (int i = 0; i < 6; ++i) PutLittle(b, 0, 4);
  b.append(pixels, static_cast<char>(shade));
  return b;
}

// A GIF89a of width x height with a two-colour palette and one image block.
inline std::string TinyGif(int width = 1, int height = 1) {
  std::string b = "GIF89a";
  PutLittle(b, static_cast<uint32_t>(width), 2);
  PutLittle(b, static_cast<uint32_t>(height), 2);
  b += std::string("\x80\x00\x00", 3);
  b += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
  b += std::string("\x2C\x00\x00\x00\x00", 5);
  PutLittle(b, static_cast<uint32_t>(width), 2);
  PutLittle(b, static_cast<uint32_t>(height), 2);
  b += std::string("\x00\x02\x02\x44\x01\x00\x3B", 7);
  return b;
}

// A complete 1 x 1 RGBA PNG.
inline std::string TinyPng() {
  static const unsigned char bytes[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
      0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
      0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A baseline JPEG stream of width x height: start of image, a JFIF header, the frame header,
// end of image.
inline std::string TinyJpeg(int width = 7, int height = 6) {
  std::string b("\xFF\xD8", 2);
  b += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  b += std::string("\xFF\xC0\x00\x0B\x08", 5);
  PutBig(b, static_cast<uint32_t>(height), 2);
  PutBig(b, static_cast<uint32_t>(width), 2);
  b += std::string("\x01\x01\x11\x00", 4);
  b += std::string("\xFF\xD9", 2);
  return b;
}

}  // namespace startscreen::testing
