#pragma once
// The "state" record of the trace: the control's fields, the display geometry and every child
// object with its place, texts and pictures. The embedded runtime and the control's own test
// host support both describe a control with it.
#include "control/StartScreen.h"
#include "module/DisplayGeometry.h"
#include "hosting/Json.h"

namespace startscreen::host {

// `surfaceWidth` and `surfaceHeight` are the control's own size in twips, as its host holds it.
Json ControlStateJson(StartScreen& control, const DisplayGeometry& geometry, float surfaceWidth,
                      float surfaceHeight);

}  // namespace startscreen::host
