// The host's picture loader: any bytes are either a picture with a positive size or refused
// with "Invalid picture"; nothing else escapes and nothing is read past the end.
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "host/embedded/PictureLoader.h"
#include "runtime/Failure.h"

namespace startscreen::fuzz {

void CheckPictureHeader(std::string_view input) {
  // A copy of exactly the input's size, so that a read past its end is seen.
  const std::string bytes(input);
  try {
    const PicturePtr picture = host::DecodePicture(bytes, "Standard\\Picture.bmp");
    Expect(picture != nullptr, "no picture and no failure");
    Expect(picture->width > 0 && picture->height > 0, "a picture without a positive size");
    Expect(picture->name == "Standard\\Picture.bmp", "the picture lost its name");
  } catch (const RuntimeError& e) {
    Expect(e.number() == static_cast<int32_t>(ErrorCode::InvalidPicture),
           "a refused picture fails with " + std::to_string(e.number()));
  }
}

}  // namespace startscreen::fuzz
