#include "host/commands/StopRequests.h"

#include <csignal>
#include <initializer_list>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace startscreen::host {

namespace {

// The one value a signal handler may set; the first signal counts.
volatile std::sig_atomic_t stopSignal = 0;

// How long a stopped start may take to end by itself: one that waits where no request can
// reach it (a write to a reader that reads nothing, say) ends then as the signal would end it.
constexpr unsigned kGraceSeconds = 5;

#ifndef _WIN32
extern "C" void EndStopped(int) {
  const int signal = stopSignal == SIGPIPE ? SIGTERM : static_cast<int>(stopSignal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
#endif

// A second Ctrl-C or SIGTERM ends the program at once, as the signal itself would: a start
// blocked on an output that nobody reads still goes. Further writes to a closed pipe only
// fail.
extern "C" void NoteStop(int signal) {
  if (stopSignal == 0) {
    stopSignal = signal;
#ifndef _WIN32
    if (signal != SIGPIPE) ::alarm(kGraceSeconds);
#endif
    return;
  }
#ifndef _WIN32
  if (signal == SIGPIPE) return;
#endif
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void InstallStopHandlers() {
#ifdef _WIN32
  std::signal(SIGINT, NoteStop);
  std::signal(SIGTERM, NoteStop);
#else
  struct sigaction action {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGPIPE}) sigaction(signal, &action, nullptr);
  action.sa_handler = EndStopped;
  sigaction(SIGALRM, &action, nullptr);
#endif
}

int StopSignal() { return stopSignal; }

}  // namespace startscreen::host
