#pragma once
// The host's picture loader: BMP, GIF, PNG and JPEG files, recognised by their contents.
#include <string>

#include "runtime/Controls.h"

namespace startscreen::host {

// The picture in `bytes`, named `name`; throws "Invalid picture" for anything else.
PicturePtr DecodePicture(const std::string& bytes, const std::string& name);

}  // namespace startscreen::host
