#include "host/commands/RunCommand.h"

#include "host/embedded/EmbeddedHost.h"
#include "host/summary/StartSummary.h"
#include "host/commands/Outputs.h"
#include "host/commands/ProjectLock.h"
#include "host/summary/ProjectRecords.h"
#include "host/summary/RunSummary.h"
#include "host/commands/StopRequests.h"
#ifdef _WIN32
#include "host/container/Container.h"
#endif

namespace startscreen::host {

std::string TooSmallText(const HostOptions& o) {
  const auto it = o.texts.find("standard.15001");
  return it != o.texts.end() ? it->second : kDefaultText15001;
}

#ifdef _WIN32
namespace {

const char* KindName(HostEvent::Kind kind) {
  switch (kind) {
    case HostEvent::Kind::Show: return "show";
    case HostEvent::Kind::Click: return "click";
    case HostEvent::Kind::Tick: return "tick";
    case HostEvent::Kind::Wait: return "wait";
    case HostEvent::Kind::Resize: return "resize";
    case HostEvent::Kind::State: return "state";
    case HostEvent::Kind::Terminate: return "terminate";
  }
  return "";
}

// Hosts the real module in the container instead of the embedded runtime's control.
bool RunContainerEvents(EmbeddedHost& host, const Command& c, std::ostream& err) {
  ContainerRun run;
  if (c.events)
    for (const HostEvent& e : *c.events) run.events.push_back({KindName(e.kind), e.name, e.number, e.width, e.height});
  run.defaultRun = !c.events;
  run.maxMs = c.maxMs;
  if (c.moduleGiven) run.modulePath = c.options.modulePath;
  run.screenshot = c.screenshot;
  run.ownSite = c.userModeGiven;
  run.userMode = c.options.userMode;
  return RunInContainer(host, run, err);
}

}  // namespace
#endif

int RunCommand(Command c, std::ostream& out, std::ostream& err) {
  Outputs outputs;
  if (!OpenOutputs(c, out, err, outputs)) return 2;
  std::ostream& summary = c.traceFile == "-" ? err : out;
  c.options.retainRecords = false;
#ifdef _WIN32
  // The container runs in real time on this machine's own screen.
  if (c.container) {
    c.options.realtime = true;
    UseRealScreen(c.options);
  }
#endif
  const ProjectLock lock(c.options.project, kProjectLockPatienceMs, [] { return StopSignal() != 0; }, err);
  if (lock.outcome() == ProjectLock::Outcome::Busy) return kProjectBusyStatus;
  if (lock.outcome() == ProjectLock::Outcome::Stopped) return StopStatus(StopSignal());
  const ProjectRecords before = ReadProjectRecords(c.options.project);
  EmbeddedHost host(c.options);
  StartSummary s;
  host.trace().SetSink(outputs.trace);
  host.trace().AddObserver(&s);
#ifdef _WIN32
  if (c.container) {
    if (!RunContainerEvents(host, c, err)) return 2;
  } else {
    host.Run(c.events ? &*c.events : nullptr, c.maxMs);
  }
#else
  host.Run(c.events ? &*c.events : nullptr, c.maxMs);
#endif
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
