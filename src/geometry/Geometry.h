#pragma once
// Adapting the design surface (the design resolution class, see module/ResolutionClasses.h)
// to the display.
#include <cstdint>
#include <string>

#include "runtime/Controls.h"

namespace startscreen {

class Module;

// Sets the module's display geometry from "parameter<.aufloesung>" and
// "Ch-1.param_client<.arabisch>" and the screen's twips per pixel.
void HoleAufloesung(Module& module, int16_t designWidth);

// Adapts one child object, reached by property name: its font (the font class of a
// language label) and, where an argument is 0, its scaled position and size.
void PosObjekt(Module& module, Dispatch& object, float height, float left, float top, float width,
               bool adjustFont, int16_t minFontSize, int16_t designWidth, int16_t designTwipsX,
               int16_t designTwipsY, bool keepAlignment);

// The control module's file name without folder and extension.
std::string HoleOCXNamen(Module& module);

}  // namespace startscreen
