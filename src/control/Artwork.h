#pragma once
// The bitmaps the control carries from design time: the turning logo (180 x 180 pixels) and
// the maker's logo (1183 x 108 pixels), both 16 colours.
#include <string>

#include "runtime/Controls.h"

namespace startscreen {

// The files' bytes, as Windows bitmaps of 4 bits per pixel.
std::string LogoBitmap();
std::string MakerLogoBitmap();

PicturePtr BuiltInLogo();
PicturePtr BuiltInMakerLogo();

}  // namespace startscreen
