#include "startup/StartRun.h"

namespace startscreen {
void ShowDesignLogo(StartRun&) {}
void ApplySymbolSet(StartRun&) {}
void ApplyNavigator(StartRun&) {}
void WriteBdeBackground(StartRun&) {}
void ApplyHelpBackground(StartRun&) {}
void ApplyDetailBackground(StartRun&) {}
}  // namespace startscreen
