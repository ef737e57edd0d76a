/*
 * Works out how the display differs from the design surface and fits child objects to it.
 * HoleAufloesung fills the module's geometry with the effective width, the two scales, the twips
 * per pixel and the text direction. PosObjekt reads that geometry, so HoleAufloesung has to run
 * first. Both work in small steps: one that fails leaves its value as it was, and the later ones
 * still run.
 */
#include "geometry/Geometry.h"

#include <cmath>

#include "errors/ErrorReporting.h"
#include "module/Module.h"
#include "module/ResolutionClasses.h"
#include "runtime/Cp1252.h"
#include "runtime/NumberWriting.h"
#include "runtime/ValueRules.h"

namespace startscreen {

void HoleAufloesung(Module& module, int16_t designWidth) {
  Procedure proc(module, "HoleAufloesung");
  DisplayGeometry& g = module.geometry;
  int16_t classHeight = 0;
  proc.Step([&] {
    if (const ResolutionClass* design = FindResolutionClass(designWidth)) classHeight = design->height;
  });
  proc.Step([&] {
    Variant value;
    module.ReadVariable("parameter<.aufloesung>", value);
    g.ResolutionWidth = VariantToInt16(value);
  });
  proc.Step([&] {
    // A width above the design width or below the narrowest class is replaced by the design width,
    // which makes the horizontal scale 1.
    if (g.ResolutionWidth > designWidth || g.ResolutionWidth < kNarrowestResolution.width) g.ResolutionWidth = designWidth;
  });
  proc.Step([&] { g.ResolutionText = NumberText(g.ResolutionWidth); });
  proc.Step([&] { g.ScreenTwipsPerPixelX = module.runtime().ScreenTwipsPerPixelX(); });
  proc.Step([&] { g.ScreenTwipsPerPixelY = module.runtime().ScreenTwipsPerPixelY(); });
  proc.Step([&] {
    if (designWidth == 0) Raise(ErrorCode::DivisionByZero);
    // A width of 800 on a design width of 1024 gives 0.78125. The cast to double is needed, since
    // whole-number division would give 0.
    g.ScaleX = static_cast<float>(static_cast<double>(g.ResolutionWidth) / designWidth);
  });
  proc.Step([&] {
    const ResolutionClass* shown = FindResolutionClass(g.ResolutionWidth);
    if (!shown) return;  // no class: the vertical scale stays as it was
    // No height is read from the parameters, so the vertical scale compares the heights of two
    // classes: 600 against 768 gives 0.78125. A classHeight of 0 means the design width has no
    // class.
    if (classHeight == 0) Raise(ErrorCode::DivisionByZero);
    g.ScaleY = static_cast<float>(static_cast<double>(shown->height) / classHeight);
  });
  proc.Step([&] {
    Variant value;
    module.ReadVariable("Ch-1.param_client<.arabisch>", value);
    g.RightToLeftLanguage = VariantToBool(value);
  });
}

namespace {

float Single(const Variant& v) { return static_cast<float>(v.AsDouble()); }

// One of height, left, top, width: the explicit value, or the scaled one cut down to whole
// pixels of the screen.
void Scale(Module& module, Procedure& proc, Dispatch& object, const char* property, float explicitValue,
           float scale, float factor, float twipsPerPixel, int16_t designWidth) {
  proc.Step([&] {
    // An explicit value is written unscaled, at any resolution. With 0 at the design width the
    // property is not touched at all.
    if (explicitValue != 0) {
      object.SetProperty(property, Variant::R4(explicitValue));
    } else if (module.geometry.ResolutionWidth != designWidth) {
      const float current = Single(object.GetProperty(property));
      // With a current value of 1000, a scale of 0.5 and a factor of 15, 500 / 15 = 33.3 is cut to
      // 33 pixels; at 15 twips per pixel that is written as 495.
      const float pixels = std::floor(current * scale / factor);
      object.SetProperty(property, Variant::R4(pixels * twipsPerPixel));
    }
  });
}

}  // namespace

void PosObjekt(Module& module, Dispatch& object, float height, float left, float top, float width,
               bool adjustFont, int16_t minFontSize, int16_t designWidth, int16_t designTwipsX,
               int16_t designTwipsY, bool keepAlignment) {
  // Scaling starts from the object's current properties, so a second call on the same object at a
  // reduced resolution scales it again.
  Procedure proc(module, "PosObjekt");
  const DisplayGeometry& g = module.geometry;
  float factorX = 0, factorY = 0;
  proc.Step([&] {
    if (designTwipsX == 0) Raise(ErrorCode::DivisionByZero);
    // With 15 twips per pixel on both screen and design the factor is 15; a screen with 12 gives
    // 12 * 12 / 15 = 9.6.
    factorX = g.ScreenTwipsPerPixelX * g.ScreenTwipsPerPixelX / designTwipsX;
  });
  proc.Step([&] {
    if (designTwipsY == 0) Raise(ErrorCode::DivisionByZero);
    factorY = g.ScreenTwipsPerPixelY * g.ScreenTwipsPerPixelY / designTwipsY;
  });
  if (adjustFont) {
    int16_t fontSize = 0;
    proc.Step([&] { fontSize = ToInt16(Single(object.GetProperty("Font.Size"))); });
    if (g.ResolutionWidth != designWidth) {
      // Scales the size the object holds, not the whole number read above: 12 at a scale of
      // 0.78125 gives 9.375, cut to 9. The minimum applies only here, so at the design width a
      // smaller font stays.
      proc.Step([&] { fontSize = ToInt16(std::floor(g.ScaleY * Single(object.GetProperty("Font.Size")))); });
      proc.Step([&] { if (fontSize < minFontSize) fontSize = minFontSize; });
    }
    // Test also enters the branch when the type name cannot be read, so such an object is treated
    // as a language label.
    if (proc.Test([&] { return UpperCase(object.TypeName()) == "LANGLABEL"; })) {
      proc.Step([&] { object.SetProperty("FontClass", Variant::String("LSU" + NumberText(fontSize))); });
      if (!keepAlignment && g.RightToLeftLanguage) {
        proc.Step([&] {
          const int16_t alignment = VariantToInt16(object.GetProperty("Alignment"));
          // Moves alignments 0, 1 and 2 to 3, 4 and 5. Other values stay, so one already moved is
          // not moved twice.
          if (alignment >= 0 && alignment <= 2)
            object.SetProperty("Alignment", Variant::I2(static_cast<int16_t>(alignment + 3)));
        });
      }
    } else {
      proc.Step([&] { object.SetProperty("Font.Size", Variant::I2(fontSize)); });
    }
  }
  Scale(module, proc, object, "Height", height, g.ScaleY, factorY, g.ScreenTwipsPerPixelY, designWidth);
  Scale(module, proc, object, "Left", left, g.ScaleX, factorX, g.ScreenTwipsPerPixelX, designWidth);
  Scale(module, proc, object, "Top", top, g.ScaleY, factorY, g.ScreenTwipsPerPixelY, designWidth);
  Scale(module, proc, object, "Width", width, g.ScaleX, factorX, g.ScreenTwipsPerPixelX, designWidth);
}

std::string HoleOCXNamen(Module& module) {
  Procedure proc(module, "HoleOCXNamen");
  std::string name;
  // If the query fails, it is reported and the caller gets an empty name.
  proc.Step([&] { name = module.runtime().ModuleFileName(); });
  return name;
}

}  // namespace startscreen
