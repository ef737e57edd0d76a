// File names as the Windows side sees them: Windows-1252 text, compared without regard to the
// case of its letters.
#include <string>
#include <string_view>

#include "posix/PosixInternal.h"
#include "runtime/Cp1252.h"

namespace startscreen::posix {
namespace {

std::u32string FoldedName(std::string_view name) {
  std::u32string out;
  out.reserve(name.size());
  if (IsUtf8(name)) {
    for (std::size_t i = 0; i < name.size();) {
      const Utf8Step step = DecodeUtf8(name, i);
      out += FoldCase(step.c);
      i += step.length;
    }
  } else {
    for (char byte : name) out += FoldCase(Cp1252Char(static_cast<unsigned char>(byte)));
  }
  return out;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return FoldedName(a) == FoldedName(b);
}

}  // namespace startscreen::posix
