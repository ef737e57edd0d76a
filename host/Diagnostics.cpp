/*
 * Reports no findings: the list is empty for whatever project.
 */
#include "host/Diagnostics.h"

namespace startscreen::host {

std::vector<Diagnostic> FindProjectDiagnostics(const DiagnosedProject&) { return {}; }

}  // namespace startscreen::host
