#pragma once
// When a fault made on purpose strikes: at the n-th next call it watches, once or, when it is
// persistent, at that call and every one after it. The system calls of the POSIX System and
// the tests' failing System count their calls with it, so that "the third write from now
// fails, and every one after it" means the same everywhere.
namespace startscreen {

class FaultPlan final {
 public:
  // The `nth` next watched call (1 is the very next one; less counts as 1) fails; with
  // `persistent` every watched call after it fails as well, until Disarm.
  void Arm(int nth, bool persistent) {
    countdown_ = nth < 1 ? 1 : nth;
    persistent_ = persistent;
    striking_ = false;
  }
  void Disarm() { *this = FaultPlan{}; }
  // Counts one watched call; true when it is to fail.
  bool Strikes() {
    if (striking_) return true;
    if (countdown_ == 0 || --countdown_ > 0) return false;
    striking_ = persistent_;
    return true;
  }

 private:
  int countdown_ = 0;  // watched calls until the fault strikes; 0 when none is armed
  bool persistent_ = false;
  bool striking_ = false;  // a persistent fault has struck and fails every watched call
};

}  // namespace startscreen
