// The start sequence: everything the control does when it is shown, strictly in order. Each
// step that fails is reported under "UserControl_Show" and the next step runs.
#include "config/IniDocument.h"
#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"
#include "pictures/Pictures.h"
#include "runtime/Failure.h"
#include "startup/StartRun.h"

namespace startscreen {

std::string& StartRun::MachineName(int n) {
  if (n < 1 || n > static_cast<int>(MachineNames.size())) Raise(ErrorCode::SubscriptOutOfRange);
  return MachineNames[static_cast<size_t>(n - 1)];
}

void StartScreen::UserControl_Show() {
  Procedure proc(module_, "UserControl_Show");
  if (!ResolutionOk) return;
  StartRun run(*this, proc);
  Module& m = module_;

  proc.Step([&] { m.runtime().DoEvents(); });
  proc.Step([&] { OpenIni(m, "Parameter\\Program.ini", true, true); });
  proc.Step([&] { MachineCount = InputIniInteger(m, "Project", "NumberOfMachines", true); });
  proc.Step([&] { StudioMode = InputIniBoolean(m, "Project", "RTStudio", false); });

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

  proc.Step([&] { CloseIni(m); });
  proc.Step([&] { BilderLogKontrolle(*this); });
  proc.Step([&] { ErrorWindowFileCheck(m); });
  proc.Step([&] { m.runtime().DoEvents(); });
  proc.Step([&] { StartDone = true; });
  proc.Step([&] { TimerLogo->SetEnabled(true); });
  proc.Step([&] { TimerNächstesBild->SetEnabled(true); });
}

}  // namespace startscreen
