/*
 * Performs one start with its outputs and summary and turns the outcome into an exit status: 0
 * when the main picture was requested, 3 when not, 2 when an output failed, and StopStatus when
 * the run was stopped.
 */
#include "host/RunCommand.h"

#include "host/EmbeddedHost.h"
#include "host/StartSummary.h"
#include "host/Outputs.h"
#include "host/ProjectRecords.h"
#include "host/RunSummary.h"
#include "host/StopRequests.h"

namespace startscreen::host {

std::string TooSmallText(const HostOptions& o) {
  const auto it = o.texts.find("standard.15001");
  return it != o.texts.end() ? it->second : kDefaultText15001;
}

int RunCommand(Command c, std::ostream& out, std::ostream& err) {
  Outputs outputs;
  if (!OpenOutputs(c, out, err, outputs)) return 2;
  // With the trace on standard output the summary moves to `err`, so the two do not mix.
  std::ostream& summary = c.traceFile == "-" ? err : out;
  c.options.retainRecords = false;
  // Must precede the run: the summary compares these records with those read afterwards.
  const ProjectRecords before = ReadProjectRecords(c.options.project);
  EmbeddedHost host(c.options);
  StartSummary s;
  host.trace().SetSink(outputs.trace);
  host.trace().AddObserver(&s);
  host.Run(c.events ? &*c.events : nullptr, c.maxMs);
  // A stopped run flushes its trace but writes neither variables nor summary.
  if (host.Stopping()) {
    if (outputs.trace) outputs.trace->flush();
    return StopStatus(StopSignal());
  }
  if (!TraceWritten(outputs, c, err)) return 2;
  if (!WriteVariables(host, outputs, c, err)) return 2;
  WriteRunSummary(summary, c, host, s, before, ReadProjectRecords(c.options.project), PathTranslator());
  return host.mainPictureRequested() ? 0 : 3;
}

}  // namespace startscreen::host
