/*
 * Finds the format and pixel size of a picture from its header bytes; the pixels themselves are
 * not decoded. DecodePicture() chooses the format by the leading signature and reads the size at
 * fixed offsets, except for JPEG, where JpegSize() has to walk the segments.
 */
#include "host/embedded/PictureLoader.h"

#include <cstdint>
#include <memory>

#include "runtime/Failure.h"

namespace startscreen::host {

namespace {

// The bytes 36 01 give 0x0136, that is 310. The caller must have checked that at + bytes lies
// within the string. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended
// over the higher bits.
uint32_t LittleEndian(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

uint32_t BigEndian(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

bool StartsWith(const std::string& b, const char* magic, size_t n) {
  return b.size() >= n && b.compare(0, n, magic, n) == 0;
}

// The frame size from the first start-of-frame marker of a JPEG stream.
bool JpegSize(const std::string& b, int& width, int& height) {
  // Skips the two-byte start-of-image marker, which the caller has already matched.
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[i]) != 0xFF) return false;
    const unsigned char marker = static_cast<unsigned char>(b[i + 1]);
    // Any number of FF fill bytes may precede a marker.
    if (marker == 0xFF) { ++i; continue; }
    // These markers stand alone, with no length field after them.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) { i += 2; continue; }
    // The length counts its own two bytes, so less than 2 is malformed. A segment at 2 with length
    // 16 is followed by the next at 20.
    const uint32_t length = BigEndian(b, i + 2, 2);
    if (length < 2) return false;
    // C4, C8 and CC lie in the frame range but do not start a frame.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    if (frame) {
      if (i + 9 > b.size()) return false;
      // Height comes before width, after the marker, the length and one precision byte.
      height = static_cast<int>(BigEndian(b, i + 5, 2));
      width = static_cast<int>(BigEndian(b, i + 7, 2));
      return width > 0 && height > 0;
    }
    i += 2 + length;
  }
  return false;
}

}  // namespace

PicturePtr DecodePicture(const std::string& b, const std::string& name) {
  auto picture = std::make_shared<Picture>();
  picture->name = name;
  bool ok = false;
  // 26 bytes cover the furthest field read below, the four-byte height at 22.
  if (StartsWith(b, "BM", 2) && b.size() >= 26) {
    const uint32_t headerSize = LittleEndian(b, 14, 4);
    // The old 12-byte header stores its sizes in 16 bits.
    if (headerSize == 12) {
      picture->width = static_cast<int>(LittleEndian(b, 18, 2));
      picture->height = static_cast<int>(LittleEndian(b, 20, 2));
    } else {
      // A negative height marks rows stored top-down; the lowest one has no positive form.
      const int64_t width = static_cast<int32_t>(LittleEndian(b, 18, 4));
      const int64_t height = static_cast<int32_t>(LittleEndian(b, 22, 4));
      picture->width = static_cast<int>(width);
      picture->height = height == INT32_MIN ? 0 : static_cast<int>(height < 0 ? -height : height);
    }
    ok = headerSize >= 12 && picture->width > 0 && picture->height > 0;
  } else if ((StartsWith(b, "GIF87a", 6) || StartsWith(b, "GIF89a", 6)) && b.size() >= 10) {
    picture->width = static_cast<int>(LittleEndian(b, 6, 2));
    picture->height = static_cast<int>(LittleEndian(b, 8, 2));
    ok = picture->width > 0 && picture->height > 0;
  } else if (StartsWith(b, "\x89PNG\r\n\x1a\n", 8) && b.size() >= 24 && b.compare(12, 4, "IHDR") == 0) {
    // A size of 2^31 or more turns negative in the cast and is refused by the test below.
    picture->width = static_cast<int>(BigEndian(b, 16, 4));
    picture->height = static_cast<int>(BigEndian(b, 20, 4));
    ok = picture->width > 0 && picture->height > 0;
  } else if (StartsWith(b, "\xFF\xD8\xFF", 3)) {
    ok = JpegSize(b, picture->width, picture->height);
  }
  // Reached for an unknown signature, a file cut short and a zero size alike.
  if (!ok) Raise(ErrorCode::InvalidPicture);
  return picture;
}

}  // namespace startscreen::host
