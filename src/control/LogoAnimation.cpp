// The turning logo: every 50 ms the hidden member of the two logo images is drawn one step
// narrower or wider and shown, then the other member is hidden, so the logo turns like a coin
// without flicker. Each time it stands edge-on its picture changes.
#include <cmath>

#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"
#include "runtime/ValueRules.h"

namespace startscreen {

void StartScreen::TimerLogo_Timer() {
  Procedure proc(module_, "TimerLogo_Timer");
  // A failing test ends the tick too: the end is its branch.
  if (proc.Test([&] { return !(ResolutionOk && site_.AmbientUserMode()); })) return;
  const float scaleX = module_.geometry.ScaleX;

  proc.Step([&] { TimerLogo->SetEnabled(false); });
  proc.Step([&] { LogoWidth = ToInt16(static_cast<float>(LogoWidth) + 120.0f * scaleX * LogoDirection); });
  if (proc.Test([&] { return 2700.0f * scaleX < LogoWidth || LogoWidth < 0; })) {
    proc.Step([&] { LogoDirection = ToInt16(LogoDirection * -1.0); });
    proc.Step([&] { LogoWidth = ToInt16(static_cast<float>(LogoWidth) + 120.0f * scaleX * LogoDirection); });
    if (LogoDirection == 1) {
      proc.Step([&] { ++LogoPictureStep; });
      const std::string prefix = ModuleName + "\\" + ModuleName;
      if (LogoPictureStep == 1) {
        proc.Step([&] { Logo[0]->SetPicture(HoleBild(prefix + "_Logo.bmp")); });
        proc.Step([&] { Logo[1]->SetPicture(HoleBild(prefix + "_Logo.bmp")); });
      } else if (LogoPictureStep == 2) {
        proc.Step([&] { Logo[0]->SetPicture(HoleBild(prefix + "_Logo_1.bmp")); });
        proc.Step([&] { Logo[1]->SetPicture(HoleBild(prefix + "_Logo_1.bmp")); });
      }
      proc.Step([&] { if (LogoPictureStep > 1) LogoPictureStep = 0; });
    }
  }
  ImageControl& next = *Logo[LogoNextMember & 1];
  proc.Step([&] { next.SetWidth(LogoWidth); });
  proc.Step([&] { next.SetLeft(LogoCenterX - std::floor(LogoWidth / 2.0f + 0.5f)); });
  proc.Step([&] { next.SetVisible(true); });
  if (LogoNextMember == 0) {
    proc.Step([&] { Logo[1]->SetVisible(false); });
    LogoNextMember = 1;
  } else {
    LogoNextMember = 0;
    proc.Step([&] { Logo[0]->SetVisible(false); });
  }
  proc.Step([&] { TimerLogo->SetEnabled(true); });
}

PicturePtr StartScreen::HoleBild(const std::string& fileName) {
  PicturePtr result;
  // Failures are not reported here: a picture that cannot be loaded gets its own message.
  const bool loaded = Quietly([&] {
    result = module_.runtime().LoadPicture(module_.ResolvePath(fileName));
  });
  if (!loaded) {
    std::string path;
    Quietly([&] { module_.ResolvePath(fileName, path); });
    Quietly([&] { module_.runtime().MessageBox("Picture '" + path + "' can not be loaded !"); });
  }
  return result;
}

}  // namespace startscreen
