#pragma once
// An advisory lock on a project folder for the length of a start of `run` or `check`, so that
// two starts on one project do not run at once (each would start every companion program).
// It binds only the starts of this program; the control on a panel takes none.
#include <cstdint>
#include <ostream>
#include <string>

namespace startscreen::host {

class ProjectLock final {
 public:
  enum class Outcome {
    Taken,    // held until the object goes (also when the folder allows no lock at all)
    Busy,     // another start held it all the time it waited
    Stopped,  // a stop was asked for while it waited
  };

  // Takes the lock on `project` (a folder of this machine). When another start holds it, says
  // so once on `err` and waits up to `patienceMs` for it, asking `stopRequested` all the while.
  ProjectLock(const std::string& project, int64_t patienceMs, bool (*stopRequested)(), std::ostream& err);
  ~ProjectLock();
  ProjectLock(const ProjectLock&) = delete;
  ProjectLock& operator=(const ProjectLock&) = delete;

  Outcome outcome() const { return outcome_; }

 private:
  Outcome outcome_ = Outcome::Taken;
  intptr_t handle_ = -1;  // the folder's descriptor, or the mutex on Windows
};

// How long a start waits for another one on the same project, and the status it ends with
// when it waited in vain (as for a resource that is busy).
constexpr int64_t kProjectLockPatienceMs = 5000;
constexpr int kProjectBusyStatus = 75;

}  // namespace startscreen::host
