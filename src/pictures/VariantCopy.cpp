#include "pictures/Pictures.h"

namespace startscreen {
void CBKkopieren(StartScreen&, int16_t, const std::string&, const std::string&, const std::string&) {}
}  // namespace startscreen
