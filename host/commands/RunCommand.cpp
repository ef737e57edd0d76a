/*
 * Carries out one start of the control on a project and reports it through the exit status, the
 * trace, the variables file and a short summary. RunCommandRows joins the option rows, FinishRun
 * and Run: the rows fill RunOptions, FinishRun completes and checks them, and Run relies on the
 * result. Run opens the outputs, takes the project lock, lets the host run and checks the outputs
 * before it writes the summary.
 */
#include "host/commands/RunCommand.h"

#include "host/embedded/EmbeddedHost.h"
#include "host/summary/StartSummary.h"
#include "host/commands/Outputs.h"
#include "host/scratch/ProjectLock.h"
#include "host/summary/ProjectRecords.h"
#include "host/summary/RunSummary.h"
#include "host/commands/StopRequests.h"
#ifdef _WIN32
#include "host/container/Container.h"
#endif

namespace startscreen::host {

std::string TooSmallText(const HostOptions& o) {
  // An entry in o.texts wins even when it is empty; the default answers only a missing key.
  const auto it = o.texts.find("standard.15001");
  return it != o.texts.end() ? it->second : kDefaultText15001;
}

#ifdef _WIN32
namespace {

// Hosts the real module in the container instead of the embedded runtime's control.
bool RunContainerEvents(EmbeddedHost& host, const RunOptions& c, std::ostream& err) {
  ContainerRun run;
  if (c.recorded.events) run.events = *c.recorded.events;
  run.defaultRun = !c.recorded.events;
  run.maxMs = c.recorded.maxMs;
  // The flag is asked because modulePath itself tells nothing here: FinishMachine has filled it
  // with the project's own module when --module was absent.
  if (c.start.moduleGiven) run.modulePath = c.start.host.modulePath;
  run.screenshot = c.screenshot;
  run.ownSite = c.start.userModeGiven;
  run.userMode = c.start.host.userMode;
  return RunInContainer(host, run, err);
}

}  // namespace
#endif

namespace {

// The container's options go together, and only where the system's ActiveX host window is.
void CheckContainerOptions(const RunOptions& c) {
  // This test stands before the early return because it concerns a start without the container.
  if (!c.screenshot.empty() && !c.container) throw UsageError{"--screenshot needs --container"};
  if (!c.container) return;
#ifndef _WIN32
  throw UsageError{"--container hosts StartScreen.ocx in the ActiveX host window of Windows (startscreen.exe)"};
#else
  // The container hosts the control on this machine's own screen and desktop.
  if (c.start.screenGiven)
    throw UsageError{"--screen does not apply to --container: the control is hosted on the real screen"};
  if (!c.start.host.windows.empty())
    throw UsageError{"--window does not apply to --container: the real desktop's windows are the ones looked up"};
#endif
}

// The checks compare options with one another, so they need every option to be set already.
void FinishRun(RunOptions& c, const std::vector<std::string>& operands) {
  FinishMachine(c.start, "run", operands);
  FinishRecording(c.start, c.recorded);
  CheckContainerOptions(c);
}

int Run(RunOptions& c, std::ostream& out, std::ostream& err) {
  // A missing project folder ends the run here, before OpenOutputs creates or empties a file.
  if (!ReadyToStart(c.start, err)) return 2;
  HostOptions& o = c.start.host;
  Outputs outputs;
  if (!OpenOutputs({c.recorded.traceFile, c.recorded.varsFile, "", o.showSecrets}, out, err, outputs)) return 2;
  // A trace on standard output moves the summary to err, so the two do not mix.
  std::ostream& summary = c.recorded.traceFile == "-" ? err : out;
  o.retainRecords = false;
#ifdef _WIN32
  // The container runs in real time on this machine's own screen.
  if (c.container) {
    o.realtime = true;
    UseRealScreen(o);
  }
#endif
  // The lock object lives until Run returns and so spans both reads of the project's records. The
  // lambda lets a stop signal end the wait, which then returns the signal's status instead of the
  // busy one.
  const ProjectLock lock(o.project, kProjectLockPatienceMs, [] { return StopSignal() != 0; }, err);
  if (lock.outcome() == ProjectLock::Outcome::Busy) return kProjectBusyStatus;
  if (lock.outcome() == ProjectLock::Outcome::Stopped) return StopStatus(StopSignal());
  // Read before the host runs, so that the summary gets the records as the start found them beside
  // those it left.
  const ProjectRecords before = ReadProjectRecords(o.project);
  EmbeddedHost host(o);
  StartSummary s;
  // The sink is null without --trace. outputs is declared before host and therefore destroyed
  // after it, which keeps the stream valid for as long as the host exists.
  host.trace().SetSink(outputs.trace);
  host.trace().AddObserver(&s);
  const std::vector<HostEvent>* events = c.recorded.events ? &*c.recorded.events : nullptr;
#ifdef _WIN32
  if (c.container) {
    if (!RunContainerEvents(host, c, err)) return 2;
  } else {
    host.Run(events, c.recorded.maxMs);
  }
#else
  host.Run(events, c.recorded.maxMs);
#endif
  // A stopped start returns the signal's status, not 0 or 3, and leaves out the variables and the
  // summary. The trace up to that point is still flushed.
  if (host.Stopping()) {
    if (outputs.trace) outputs.trace->flush();
    return StopStatus(StopSignal());
  }
  // Both checks come before the summary, so an output cut short gives status 2 and no summary.
  if (!TraceWritten(outputs, err)) return 2;
  if (!WriteVariables(host, outputs, err)) return 2;
  WriteRunSummary(summary, c.recorded, host, s, before, ReadProjectRecords(o.project), PathTranslator());
  return host.mainPictureRequested() ? 0 : 3;
}

OptionTable<RunOptions> RunOptionRows() {
  OptionTable<RunOptions> rows;
  AddMachineOptions(rows);
  AddRecordingOptions(rows);
  // The lambdas in these rows capture nothing, because Option::set is a plain function pointer.
  rows.insert(rows.end(), {
      {"--container", nullptr, nullptr,
       "(startscreen.exe on Windows) host the real StartScreen.ocx,\nthe registered one or --module, in the "
       "system's ActiveX host\nwindow, in real time on this screen and desktop (no --screen\nor --window; --now "
       "starts its clock); the service classes\nmust be configured (see the README); with --user-mode the\n"
       "container's own site, which has ambient properties, holds it",
       [](RunOptions& o, const std::string&) { o.container = true; }},
      {"--screenshot", nullptr, "FILE.bmp", "with --container: the control's window after the events",
       [](RunOptions& o, const std::string& v) { o.screenshot = v; }},
  });
  return rows;
}

}  // namespace

const CommandRows<RunOptions>& RunCommandRows() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const CommandRows<RunOptions> spec{
      "run",
      "PROJECT [options]",
      "host one start of the control and tell what it did",
      "Creates the control, shows it, lets (virtual) time pass until the control asks for\n"
      "picture 2101 or --max-seconds have passed, then destroys it, and tells in a few lines\n"
      "what the start did.",
      "0    picture 2101 was asked for\n"
      "3    the time ran out without it\n"
      "2    a usage error, or an output that cannot be written\n"
      "75   another start of PROJECT did not end within 5 s\n"
      "130, 143, 141  stopped by SIGINT, SIGTERM or a closed output pipe",
      "startscreen run build/demo --now \"2010-03-07 09:05:03\"\n"
      "startscreen run build/demo --events show,wait:2000,click:Logo --trace -",
      RunOptionRows(),
      FinishRun,
      Run,
  };
  return spec;
}

}  // namespace startscreen::host
