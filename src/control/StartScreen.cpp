#include "control/StartScreen.h"

#include "control/Artwork.h"
#include "errors/ErrorReporting.h"
#include "module/ResolutionClasses.h"
#include "runtime/Failure.h"
#include "runtime/NumberWriting.h"

namespace startscreen {

namespace {

void Place(ChildObject& object, float left, float top, float width, float height, bool visible) {
  object.SetLeft(left);
  object.SetTop(top);
  object.SetWidth(width);
  object.SetHeight(height);
  object.SetVisible(visible);
}

std::unique_ptr<LangLabel> MakeLabel(ControlSite& site, const char* name, float left, float top,
                                     float width, float height, bool visible, const char* text,
                                     float fontSize) {
  auto label = site.CreateLangLabel(name);
  Place(*label, left, top, width, height, visible);
  label->SetText(text);
  label->SetFontSize(fontSize);
  return label;
}

std::unique_ptr<ImageControl> MakeImage(ControlSite& site, const char* name, float left, float top,
                                        float width, float height, bool visible, PicturePtr picture) {
  auto image = site.CreateImage(name);
  Place(*image, left, top, width, height, visible);
  image->SetPicture(std::move(picture));
  return image;
}

std::unique_ptr<TimerControl> MakeTimer(ControlSite& site, const char* name, int32_t interval) {
  auto timer = site.CreateTimer(name);
  timer->SetInterval(interval);
  timer->SetEnabled(false);
  return timer;
}

// The labels' font: bold "Lucida Sans Unicode".
constexpr float kLargeFont = 27.75f;
constexpr float kSmallFont = 18.0f;

}  // namespace

StartScreen::StartScreen(Module& module, ControlSite& site) : module_(module), site_(site) {
  CopyRightInd = MakeLabel(site, "CopyRightInd", 810, 1380, 17250, 900, true, kCopyrightDesignText, kLargeFont);
  Logo[0] = MakeImage(site, "Logo(0)", 10935, 2400, 2700, 2700, true, BuiltInLogo());
  Logo[1] = MakeImage(site, "Logo(1)", 10935, 2400, 2700, 2700, false, BuiltInLogo());
  Kelmar = MakeImage(site, "Kelmar", 675, 5490, 17745, 1620, true, BuiltInMakerLogo());
  DesignLabel = MakeLabel(site, "DesignLabel", 810, 7980, 17250, 900, false, "Designed for", kLargeFont);
  DesignImage = MakeImage(site, "DesignImage", 690, 8880, 17490, 4755, false, nullptr);
  VersionInd = MakeLabel(site, "VersionInd", 11220, 13800, 7185, 675, true, "Version 2.0", kSmallFont);
  ServicePackInd = MakeLabel(site, "ServicePackInd", 11220, 14400, 7185, 675, true, "", kSmallFont);
  UiLanguage = site.CreateLangSelect("UiLanguage");
  TimerLogo = MakeTimer(site, "TimerLogo", 50);
  TimerNächstesBild = MakeTimer(site, kTimerNächstesBild, 10000);
}

// --- Clicks: each leaves the start picture for picture 2101 once the start is done.

void StartScreen::SwitchToMainPicture(const char* procedure, bool guard) {
  Procedure proc(module_, procedure);
  bool go = false;
  proc.Step([&] { go = guard; });
  if (go) proc.Step([&] { module_.ShowPicture(2101); });
}

void StartScreen::CopyRightInd_Click() { SwitchToMainPicture("CopyRightInd_Click", ResolutionOk && StartDone); }
void StartScreen::Kelmar_Click() { SwitchToMainPicture("Kelmar_Click", ResolutionOk && StartDone); }
void StartScreen::Logo_Click(int16_t) { SwitchToMainPicture("Logo_Click", ResolutionOk && StartDone); }
void StartScreen::DesignImage_Click() { SwitchToMainPicture("DesignImage_Click", ResolutionOk && StartDone); }
void StartScreen::DesignLabel_Click() { SwitchToMainPicture("DesignLabel_Click", ResolutionOk && StartDone); }
void StartScreen::UserControl_Click() {
  SwitchToMainPicture("UserControl_Click", ResolutionOk && StartDone && MachineCount > 0);
}

// --- Every ten seconds: hand over to picture 2101, or, while no machine is configured,
// run the start again with a numbered retry message from the second retry on.

void StartScreen::TimerNächstesBild_Timer() {
  Procedure proc(module_, std::string(kTimerNächstesBild) + "_Timer");
  if (ResolutionOk && StartDone && MachineCount > 0) {
    proc.Step([&] { module_.ShowPicture(2101); });
    return;
  }
  if (MachineCount >= 1) return;
  proc.Step([&] {
    if (ShowRetryCount == INT16_MAX) Raise(ErrorCode::Overflow);
    ++ShowRetryCount;
  });
  bool message = false;
  proc.Step([&] { message = ShowRetryCount > 1; });
  if (message) {
    proc.Step([&] {
      module_.runtime().MessageBox(NumberText(ShowRetryCount) +
                                   ". trial: no connection press <ALT F4> and start again");
    });
  }
  proc.Step([&] { UserControl_Show(); });
}

// --- Once initialized, the control keeps its scaled design size.

void StartScreen::UserControl_Resize() {
  Procedure proc(module_, "UserControl_Resize");
  if (!ResolutionOk) return;
  const DisplayGeometry& g = module_.geometry;
  proc.Step([&] { site_.SetWidth(kDesignResolution.widthTwips() * g.ScaleX); });
  proc.Step([&] { site_.SetHeight(kDesignResolution.heightTwips() * g.ScaleY); });
}

void StartScreen::UserControl_Terminate() {
  Procedure proc(module_, "UserControl_Terminate");
  proc.Step([&] { TimerNächstesBild->SetEnabled(false); });
  proc.Step([&] { TimerLogo->SetEnabled(false); });
  CloseErrorWindow(module_);
}

}  // namespace startscreen
