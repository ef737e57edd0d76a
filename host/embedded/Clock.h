#pragma once
// The host's clock: virtual time that runs only when the host lets it pass, or the system's
// real clock.
#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/System.h"

namespace startscreen::host {

// Time since creation, virtual or real.
class HostClock {
 public:
  // `interrupted`, when given, cuts a real wait short once it says true.
  HostClock(bool realtime, std::optional<LocalDateTime> start, std::function<bool()> interrupted = {});
  int64_t ElapsedMs() const { return realtime_ ? SteadyMs() - startSteadyMs_ : elapsed_; }
  // Lets time pass up to `ms` since creation (a real wait in real time, in short slices so
  // that a request to stop is seen).
  void AdvanceTo(int64_t ms);
  LocalDateTime Now() const;
  bool realtime() const { return realtime_; }

 private:
  static int64_t SteadyMs();

  bool realtime_;
  std::function<bool()> interrupted_;
  LocalDateTime start_;
  int64_t elapsed_ = 0;
  int64_t startSteadyMs_ = 0;
};

}  // namespace startscreen::host
