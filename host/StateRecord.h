#pragma once
// The `state` record of the trace: the control's fields, the display geometry and every child
// object by its name.
#include "control/StartScreen.h"
#include "module/DisplayGeometry.h"
#include "host/Json.h"

namespace startscreen::host {

// `siteWidth` and `siteHeight`: the control's own size in twips, as the host holds it.
Json StateRecord(const StartScreen& control, const DisplayGeometry& geometry, float siteWidth, float siteHeight);

}  // namespace startscreen::host
