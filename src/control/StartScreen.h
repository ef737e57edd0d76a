#pragma once
// The start screen control: its fields, its child objects (listed with their design-time
// settings in control/Roster.h), and the event handlers the runtime calls. The start sequence
// behind UserControl_Show and the retry timer TimerNächstesBild_Timer that runs it again live
// in startup/, the companion programs in companions/, the pictures in pictures/.
#include <cstdint>
#include <memory>
#include <string>

#include "module/Module.h"
#include "runtime/Controls.h"
#include "runtime/Runtime.h"

namespace startscreen {

class StartScreen {
 public:
  // Creates the child objects through the site, with their design-time settings.
  StartScreen(Module& module, ControlSite& site);
  StartScreen(const StartScreen&) = delete;
  StartScreen& operator=(const StartScreen&) = delete;

  // --- Event handlers, as the runtime raises them.
  void UserControl_Initialize();
  void UserControl_Resize();
  void UserControl_Show();
  void UserControl_Click();
  void CopyRightInd_Click();
  void Kelmar_Click();
  void Logo_Click(int16_t index);
  void DesignImage_Click();
  void DesignLabel_Click();
  void TimerLogo_Timer();
  void TimerNächstesBild_Timer();
  void UserControl_Terminate();

  Module& module() { return module_; }
  ControlSite& site() { return site_; }

  // Loads a picture by project-relative file name; no picture (and a message box) when it
  // cannot be loaded.
  PicturePtr HoleBild(const std::string& fileName);

  // --- Fields; all start as zero, false or empty.
  int16_t LogoWidth = 0;
  int16_t LogoCenterX = 0;
  int16_t LogoDirection = 0;
  uint8_t LogoPictureStep = 0;
  uint8_t LogoNextMember = 0;
  std::string ModuleName;
  int16_t MachineCount = 0;
  bool ResolutionOk = false;
  int16_t ShowRetryCount = 0;
  std::string SupplierName;
  bool StartDone = false;
  bool StudioMode = false;
  std::string TempFolder;

  // --- Child objects.
  std::unique_ptr<LangLabel> CopyRightInd;
  std::unique_ptr<ImageControl> Logo[2];
  std::unique_ptr<ImageControl> Kelmar;
  std::unique_ptr<LangLabel> DesignLabel;
  std::unique_ptr<ImageControl> DesignImage;
  std::unique_ptr<LangLabel> VersionInd;
  std::unique_ptr<LangLabel> ServicePackInd;
  std::unique_ptr<LangSelect> UiLanguage;
  std::unique_ptr<TimerControl> TimerLogo;
  std::unique_ptr<TimerControl> TimerNächstesBild;

 private:
  // The six clicks that leave the start picture.
  void SwitchToMainPicture(const char* procedure, bool guard);

  Module& module_;
  ControlSite& site_;
};

// The name of the timer `TimerNächstesBild` as the runtime and the error reports know it, in
// Windows-1252; its handler's procedure name adds "_Timer".
inline constexpr const char* kTimerNächstesBild = "TimerN\xE4" "chstesBild";

// The design-time copyright text, completed by the initialization with the year and " by".
inline constexpr const char* kCopyrightDesignText = "Copyright \xA9 1996 -";

}  // namespace startscreen
