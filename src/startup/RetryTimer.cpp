// The retry timer `TimerNächstesBild`: every ten seconds it hands over to picture 2101 or,
// while no machine is configured, runs the start sequence again. It lives beside the sequence
// it runs, so that the control's own layer never calls up into this one.
#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"
#include "runtime/Failure.h"
#include "runtime/NumberWriting.h"

namespace startscreen {

// Hands over to picture 2101 once the start is done with machines; while no machine is
// configured, runs the start again, with a numbered retry message from the second retry on.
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

}  // namespace startscreen
