#pragma once
// The failure rule: every procedure runs its statements as steps; a step that fails is
// reported to the error window under the procedure's name and abandoned, and the next step
// runs. Nothing is retried.
#include <exception>
#include <string>
#include <utility>

#include "runtime/Failure.h"

namespace startscreen {

class Module;

// Hands one report to the error window, creating the window for the first report. The
// report text is "###U:", "### ###B:false", "### ###F:0", "###" and the procedure name.
// Throws when the window cannot be created or the report cannot be delivered; the count
// grows only after a delivered report.
// The failure's detail goes to the window beside the report (ErrorWindow::ErrMessageWithDetail).
void ErrMessage(Module& module, double& number, std::string& description, std::string& source,
                const std::string& procedure, const FailureDetail& detail = {});

// The report text for a procedure.
std::string ReportText(const std::string& procedure);

// Turns whatever a step threw into the failure it stands for.
Failure CurrentFailure(std::exception_ptr error);

// One procedure's failure handler, armed with its name.
class Procedure {
 public:
  // Arms the handler for as long as the procedure runs: it is the module's innermost one
  // until it is left, and the one it encloses is innermost again then.
  Procedure(Module& module, std::string name);
  ~Procedure();
  Procedure(const Procedure&) = delete;
  Procedure& operator=(const Procedure&) = delete;

  const std::string& name() const { return name_; }
  // The procedure that was running when this one was entered; null for the outermost.
  const Procedure* caller() const { return caller_; }
  Module& module() { return module_; }

  // Runs one step. A failure is reported under the procedure's name and the step ends
  // there; true when the step ran to its end. A report that cannot be delivered is dropped:
  // the procedure still goes on with its next step, and the host keeps running.
  template <class F>
  bool Step(F&& step) noexcept {
    try {
      std::forward<F>(step)();
      return true;
    } catch (const RuntimeError& error) {
      // Nearly every failure: its failure as it is, without throwing it once more to tell it.
      Report(error.failure());
      return false;
    } catch (...) {
      Report(CurrentFailure(std::current_exception()));
      return false;
    }
  }

  // Runs the test of a branch as one step and tells whether the branch is entered: when the
  // test holds, and also when it fails, since after a failing test the procedure goes on with
  // the first step inside the branch. The failure is reported as a failing step's is.
  template <class F>
  bool Test(F&& test) noexcept {
    return RunTest(std::forward<F>(test), true);
  }

  // The same for the few tests whose branch a failure skips: true only when the test ran and
  // held. Each use says why its branch is not entered after a failure.
  template <class F>
  bool TestOrSkip(F&& test) noexcept {
    return RunTest(std::forward<F>(test), false);
  }

  // Reports a failure under the procedure's name, as a failing step would.
  void Report(Failure failure) noexcept;

 private:
  template <class F>
  bool RunTest(F&& test, bool afterFailure) noexcept {
    bool holds = afterFailure;
    Step([&] { holds = std::forward<F>(test)(); });
    return holds;
  }

  Module& module_;
  std::string name_;
  const Procedure* caller_;
};

// Runs a stretch in which failures are ignored without a report; true when it ran to its
// end.
template <class F>
bool Quietly(F&& stretch) noexcept {
  try {
    std::forward<F>(stretch)();
    return true;
  } catch (...) {
    return false;
  }
}

// At termination, with failures ignored: closes the error window if it received a report.
void CloseErrorWindow(Module& module) noexcept;

}  // namespace startscreen
