#include "host/commands/StopRequests.h"

#include <csignal>
#include <initializer_list>

namespace startscreen::host {

namespace {

// The one value a signal handler may set; the first signal counts.
volatile std::sig_atomic_t stopSignal = 0;

// A second Ctrl-C or SIGTERM ends the program at once, as the signal itself would: a start
// blocked on an output that nobody reads still goes. Further writes to a closed pipe only
// fail.
extern "C" void NoteStop(int signal) {
  if (stopSignal == 0) {
    stopSignal = signal;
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
#endif
}

int StopSignal() { return stopSignal; }

}  // namespace startscreen::host
