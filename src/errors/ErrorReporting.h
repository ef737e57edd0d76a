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
void ErrMessage(Module& module, double& number, std::string& description, std::string& source,
                const std::string& procedure);

// The report text for a procedure.
std::string ReportText(const std::string& procedure);

// Turns whatever a step threw into the failure it stands for.
Failure CurrentFailure(std::exception_ptr error);

// One procedure's failure handler, armed with its name.
class Procedure {
 public:
  Procedure(Module& module, std::string name) : module_(module), name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  Module& module() { return module_; }

  // Runs one step. A failure is reported under the procedure's name and the step ends
  // there; true when the step ran to its end. A report that cannot be delivered is dropped:
  // the procedure still goes on with its next step, and the host keeps running.
  template <class F>
  bool Step(F&& step) noexcept {
    try {
      std::forward<F>(step)();
      return true;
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
    bool holds = true;
    Step([&] { holds = std::forward<F>(test)(); });
    return holds;
  }

  // The same for the few tests whose branch a failure skips: true only when the test ran and
  // held. Each use says why its branch is not entered after a failure.
  template <class F>
  bool TestOrSkip(F&& test) noexcept {
    bool holds = false;
    Step([&] { holds = std::forward<F>(test)(); });
    return holds;
  }

  // Reports a failure under the procedure's name, as a failing step would.
  void Report(Failure failure) noexcept;

 private:
  Module& module_;
  std::string name_;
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
