// The start sequence: everything the control does when it is shown, strictly in order. Each
// step that fails is reported under "UserControl_Show" and the next step runs.
#include "companions/Companions.h"
#include "config/Environment.h"
#include "config/IniDocument.h"
#include "control/StartRun.h"
#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"
#include "pictures/Pictures.h"
#include "startup/StartSteps.h"

namespace startscreen {

void ErrorWindowFileCheck(Module& module) {
  std::string folder = GetDOSEnvironmentVariable(module, "TEMPVISU");
  if (folder.empty()) folder = "C:\\Temp";
  const std::string path = folder + "\\ErrorWin.dat";
  System& system = module.system();
  // Checking first keeps a start without the file from counting as a failed step.
  if (system.FileExists(path)) system.DeleteFile(path);
}

// Can run more than once: TimerNächstesBild_Timer calls it again while no machine is configured,
// so the steps have to bear repetition. With ResolutionOk false it returns before the first step,
// leaving StartDone and the timers untouched.
void StartScreen::UserControl_Show() {
  Procedure proc(module_, "UserControl_Show");
  if (!ResolutionOk) return;
  StartRun run(*this, proc);
  Module& m = module_;

  proc.Step([&] { m.runtime().DoEvents(); });
  proc.Step([&] { OpenIni(m, "Parameter\\Program.ini", IniPath::InProject, IfMissing::Report); });
  // Has to precede TransferMachineParameters, which takes this count as its loop limit.
  proc.Step([&] { MachineCount = InputIniInteger(m, "Project", "NumberOfMachines", IfMissing::Report); });
  proc.Step([&] { StudioMode = InputIniBoolean(m, "Project", "RTStudio", IfMissing::Pass); });

  TransferMachineParameters(run);
  TransferClientPresets(run);
  ShowDesignLogo(run);
  StartDocumentationProgram(run);
  WriteFphFlag(run);
  StartDataInterface(run);
  WriteSafetyInstructionFlag(run);
  StartLineDisplay(run);
  ApplySymbolSet(run);
  ApplyNavigator(run);
  WriteBdeBackground(run);
  ApplyHelpBackground(run);
  ApplyDetailBackground(run);
  WriteOnlineHelpFlag(run);
  WriteDowntimeTimers(run);
  InitializeAlarmWords(run);
  WriteStartRecord(run);

  // Comes after the groups above, because reads such as those in TransferMachineParameters need
  // the document still open.
  proc.Step([&] { CloseIni(m); });
  proc.Step([&] { BilderLogKontrolle(*this); });
  proc.Step([&] { ErrorWindowFileCheck(m); });
  proc.Step([&] { m.runtime().DoEvents(); });
  // Set before the timers are enabled, because TimerNächstesBild_Timer shows picture 2101 only
  // when StartDone is true and MachineCount is above 0.
  proc.Step([&] { StartDone = true; });
  proc.Step([&] { TimerLogo->SetEnabled(true); });
  proc.Step([&] { TimerNächstesBild->SetEnabled(true); });
}

}  // namespace startscreen
