/*
 * Builds the control's child objects from the roster and handles its clicks, resizing and
 * termination. The constructor sends each roster row to the maker for its kind, and the row's slot
 * function gives the member that takes ownership. The handlers do their work as steps of a
 * Procedure, so a failing step is reported and the next one still runs. Clicks and resizing have
 * no effect until ResolutionOk is set, and clicks also wait for StartDone.
 */
#include "control/StartScreen.h"

#include "control/Roster.h"
#include "errors/ErrorReporting.h"
#include "module/ResolutionClasses.h"

namespace startscreen {

namespace {

void Place(ChildObject& object, float left, float top, float width, float height, bool visible) {
  object.SetLeft(left);
  object.SetTop(top);
  object.SetWidth(width);
  object.SetHeight(height);
  object.SetVisible(visible);
}

std::unique_ptr<LangLabel> MakeLabel(ControlSite& site, const Child& child) {
  auto label = site.CreateLangLabel(child.name);
  Place(*label, child.left, child.top, child.width, child.height, child.visible);
  label->SetText(child.text);
  label->SetFontSize(child.fontSize);
  return label;
}

std::unique_ptr<ImageControl> MakeImage(ControlSite& site, const Child& child) {
  auto image = site.CreateImage(child.name);
  Place(*image, child.left, child.top, child.width, child.height, child.visible);
  image->SetPicture(child.picture != nullptr ? child.picture() : nullptr);
  return image;
}

std::unique_ptr<TimerControl> MakeTimer(ControlSite& site, const Child& child) {
  auto timer = site.CreateTimer(child.name);
  timer->SetInterval(child.interval);
  // Switched off explicitly, so that setting an interval does not by itself start the ticks.
  timer->SetEnabled(false);
  return timer;
}

}  // namespace

// The child objects with their design-time settings, as the roster lists them.
StartScreen::StartScreen(Module& module, ControlSite& site) : module_(module), site_(site) {
  // Only the slot function of the row's own kind is called; the others may be null. No Procedure
  // is armed here, so a failed creation leaves the constructor as an exception.
  for (const Child& child : Roster()) {
    switch (child.kind) {
      case ChildKind::Label: child.slot.label(*this) = MakeLabel(site, child); break;
      case ChildKind::Image: child.slot.image(*this) = MakeImage(site, child); break;
      case ChildKind::Selector: child.slot.selector(*this) = site.CreateLangSelect(child.name); break;
      case ChildKind::Timer: child.slot.timer(*this) = MakeTimer(site, child); break;
    }
  }
}

// --- Clicks: each leaves the start picture for picture 2101 once the start is done.

void StartScreen::SwitchToMainPicture(const char* procedure, bool guard) {
  Procedure proc(module_, procedure);
  bool go = false;
  // The caller has already worked out the guard, so this step only copies it. Without it the
  // procedure ends and the host is not called.
  proc.Step([&] { go = guard; });
  if (go) proc.Step([&] { module_.ShowPicture(2101); });
}

void StartScreen::CopyRightInd_Click() { SwitchToMainPicture("CopyRightInd_Click", ResolutionOk && StartDone); }
void StartScreen::Kelmar_Click() { SwitchToMainPicture("Kelmar_Click", ResolutionOk && StartDone); }
void StartScreen::Logo_Click(int16_t) { SwitchToMainPicture("Logo_Click", ResolutionOk && StartDone); }
void StartScreen::DesignImage_Click() { SwitchToMainPicture("DesignImage_Click", ResolutionOk && StartDone); }
void StartScreen::DesignLabel_Click() { SwitchToMainPicture("DesignLabel_Click", ResolutionOk && StartDone); }
void StartScreen::UserControl_Click() {
  // The bare surface also needs at least one machine: with MachineCount 0 this click does nothing,
  // while one on a label or image still switches.
  SwitchToMainPicture("UserControl_Click", ResolutionOk && StartDone && MachineCount > 0);
}

// --- Once initialized, the control keeps its scaled design size.

void StartScreen::UserControl_Resize() {
  Procedure proc(module_, "UserControl_Resize");
  // The scales start at 0, so sizing the control before the resolution is settled could shrink it
  // to nothing.
  if (!ResolutionOk) return;
  const DisplayGeometry& g = module_.geometry;
  proc.Step([&] { site_.SetWidth(kDesignResolution.widthTwips() * g.ScaleX); });
  proc.Step([&] { site_.SetHeight(kDesignResolution.heightTwips() * g.ScaleY); });
}

void StartScreen::UserControl_Terminate() {
  Procedure proc(module_, "UserControl_Terminate");
  // Each timer is stopped in its own step, so a failure on the first does not leave the second
  // running. The error window closes last because these steps may still report to it.
  proc.Step([&] { TimerNächstesBild->SetEnabled(false); });
  proc.Step([&] { TimerLogo->SetEnabled(false); });
  CloseErrorWindow(module_);
}

}  // namespace startscreen
