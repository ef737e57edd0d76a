/*
 * Keeps time either as a counter that moves only in AdvanceTo or from the system's clocks, with
 * the steady clock for elapsed time and local time for the date.
 */
#include "host/embedded/Clock.h"

#include <chrono>
#include <ctime>
#include <algorithm>
#include <thread>

#include "Platform.h"
#include "runtime/Calendar.h"

namespace startscreen::host {

int64_t HostClock::SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}


HostClock::HostClock(bool realtime, std::optional<LocalDateTime> start, std::function<bool()> interrupted)
    : realtime_(realtime),
      interrupted_(std::move(interrupted)),
      start_(start ? *start : LocalNow()),
      startSteadyMs_(SteadyMs()) {
  // In real time a given start is ignored.
  if (realtime_) start_ = LocalNow();
}


void HostClock::AdvanceTo(int64_t ms) {
  if (realtime_) {
    constexpr int64_t kSliceMs = 20;
    // The rest is measured anew after each sleep, as sleeps can overrun.
    for (int64_t wait = ms - ElapsedMs(); wait > 0; wait = ms - ElapsedMs()) {
      if (interrupted_ && interrupted_()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(wait, kSliceMs)));
    }
    return;
  }
  // Virtual time never runs backwards.
  if (ms > elapsed_) elapsed_ = ms;
}

LocalDateTime HostClock::Now() const {
  if (realtime_) return LocalNow();
  // Only whole seconds count: 1999 ms adds 1.
  return SecondsAfter(start_, elapsed_ / 1000);
}

}  // namespace startscreen::host
