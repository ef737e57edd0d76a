#pragma once
// Ctrl-C, SIGTERM and a closed output pipe as requests to stop: a start ends at its next
// event, tick or slice of a real pause, its outputs are flushed to their last whole record,
// its scratch folders are removed, and the program exits with 128 and the signal's number
// (130, 143, 141). A second Ctrl-C or SIGTERM ends the program at once, and so does the first
// one after a few seconds when the start has not ended by then (it waits somewhere no request
// reaches).
namespace startscreen::host {

// Installs the handlers of SIGINT, SIGTERM and SIGPIPE for the rest of the process; a write
// to a closed pipe then fails instead of ending the program. Only the program calls it.
void InstallStopHandlers();

// The number of the signal that asked to stop; 0 while none did.
int StopSignal();

// The exit status of a stopped program: 128 and the signal's number.
inline int StopStatus(int signal) { return 128 + signal; }

}  // namespace startscreen::host
