#include "pictures/Pictures.h"

namespace startscreen {
void BilderLogKontrolle(StartScreen&) {}
}  // namespace startscreen
