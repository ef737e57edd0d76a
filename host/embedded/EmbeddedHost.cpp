/*
 * Builds the layers one start screen control runs on and feeds that control events until it is
 * terminated. The constructor stacks them from the bottom up: the platform's system, the simulated
 * desktop, the recorder, then the runtime, the module and the site. Create() adds the control and
 * its event table, and the event methods pass their calls to that table. Time moves on the host's
 * clock: PassTime() advances it from one due timer to the next and delivers the ticks. Run() plays
 * a whole start through these same methods and ends with Terminate().
 */
#include "host/embedded/EmbeddedHost.h"

#include <algorithm>
#include <filesystem>

#include "Platform.h"
#include "hosting/ControlState.h"
#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

// clock_ and trace_ read the member options_, not the parameter, which has been moved from by
// then. This relies on options_ being declared before them.
EmbeddedHost::EmbeddedHost(HostOptions options)
    : options_(std::move(options)),
      clock_(options_.realtime, options_.now, options_.stopRequested),
      trace_(clock_, options_.retainRecords) {
  // The default path must be set before OwnFolders() runs, because that derives a second folder
  // from it: /p/Bin/StartScreen.ocx gives /p.
  if (options_.modulePath.empty())
    options_.modulePath = Utf8Of(PathOf(options_.project) / "Bin" / "StartScreen.ocx");
  const std::string root = WithSeparator(options_.project);
  const std::vector<std::string> ownFolders = OwnFolders(options_);
  if (options_.makeSystem) {
    platform_ = options_.makeSystem();
  } else {
    PlatformSetup setup{options_.drives, options_.changesOnlyBelow,
                        [this](const FileNotice& notice) {
                          // Only a repeat of both kind and path is dropped; the same path with
                          // another kind is a new notice.
                          for (const FileNotice& known : notices_)
                            if (known.kind == notice.kind && known.path == notice.path) return;
                          notices_.push_back(notice);
                        },
                        ownFolders};
    setup.flush = options_.flushWrites;
    platform_ = CreatePlatformSystemWith(setup);
  }
  // Wrapping comes after the choice above, so it also covers a system from makeSystem, and before
  // the desktop takes its reference to the result.
  if (options_.wrapSystem) platform_ = options_.wrapSystem(std::move(platform_));
  SimulatedDesktop::ProgramCheck programCheck;
  // The check stays empty when programs really start. It captures copies, since it outlives this
  // constructor's locals.
  if (!options_.startPrograms)
    programCheck = [drives = options_.drives, ownFolders](const std::string& line) {
      return CanStartProgram(drives, line, ownFolders);
    };
  desktop_ = std::make_unique<SimulatedDesktop>(*platform_, clock_, options_.windows, options_.environment,
                                                std::move(programCheck));
  system_ = std::make_unique<RecordingSystem>(*desktop_, trace_);
  // The runtime gets two systems: pictures are read through platform_ directly, while the control
  // works through the recorder.
  runtime_ = std::make_unique<HostRuntime>(options_, trace_, *platform_, *system_, Utf8ToCp1252(root));
  module_ = std::make_unique<Module>(*runtime_);
  // A size set while the control is still being constructed raises nothing, because control_ is
  // null until then and RaiseResize() returns.
  site_ = std::make_unique<HostSite>(clock_, trace_, options_.userMode, options_.texts, [this] { RaiseResize(); });
}

// Users go before what they use: the event table was built on the control and the control on the
// site. No terminate event is raised here; that takes Terminate().
EmbeddedHost::~EmbeddedHost() {
  events_.reset();
  control_.reset();
  site_.reset();
}

const std::vector<std::string>& EmbeddedHost::ClickTargets() { return EventTable::ClickTargets(); }

const std::vector<std::string>& EmbeddedHost::TimerNames() { return EventTable::TimerNames(); }

System& EmbeddedHost::system() { return *system_; }

// The host:: prefix is needed, since this member hides the namespace function of the same name.
Json EmbeddedHost::TraceValue(const std::string& name, const Variant& value) const {
  return host::TraceValue(name, value, options_.showSecrets);
}

Json EmbeddedHost::VariablesJson() const {
  // By name, in byte order; each name once, and each UTF-8 name stands for one name.
  std::vector<std::pair<std::string, Variant>> sorted;
  sorted.reserve(variables().size());
  variables().ForEach([&](const std::string& name, Variant value) { sorted.emplace_back(name, std::move(value)); });
  // The order is that of the Windows-1252 bytes, before conversion: the euro sign (80) sorts
  // before a-umlaut (E4), though their UTF-8 forms sort the other way round.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Json all = Json::Object();
  all.Reserve(sorted.size());
  for (const auto& [name, value] : sorted) {
    Json v = Json::Object();
    v.Set("vt", static_cast<int>(value.vt()));
    v.Set("value", TraceValue(name, value));
    all.Append(Cp1252ToUtf8(name), std::move(v));
  }
  return all;
}

// One host makes one control. Terminate() leaves control_ set, so a later call does nothing
// either.
void EmbeddedHost::Create() {
  if (control_ || terminated_) return;
  control_ = std::make_unique<StartScreen>(*module_, *site_);
  events_ = std::make_unique<EventTable>(*control_, trace_);
  // events_ must be set before this call, because a size change made by the handler comes back
  // through RaiseResize(), which uses it.
  events_->Initialize();
  RecordState();
}

void EmbeddedHost::Show() {
  if (!control_ || terminated_) return;
  events_->Show();
  RecordState();
}

bool EmbeddedHost::Click(const std::string& name) {
  if (!control_ || terminated_) return false;
  return events_->Click(name);
}

void EmbeddedHost::DeliverTick(HostTimer& timer) {
  if (!control_ || terminated_) return;
  events_->Tick(timer.name());
}

// Ticks the named timer at once, whether or not it is enabled or due, without moving the clock or
// rearming it. A count of 0 returns true without looking up the name, and so does a stop before
// the first tick.
bool EmbeddedHost::Tick(const std::string& timerName, int count) {
  if (!control_ || terminated_) return false;
  const std::string name = Utf8ToCp1252(timerName);
  for (int i = 0; i < count && !Stopping(); ++i) {
    // Looked up afresh for each tick, since the handler may have destroyed or created timers. Of
    // several with one name, the last created is taken.
    HostTimer* timer = nullptr;
    for (HostTimer* t : site_->timers())
      if (t->name() == name) timer = t;
    if (!timer) return false;
    DeliverTick(*timer);
  }
  return true;
}

// With the clock at 1000 and 500 to pass, end is 1500: a timer due at 1200 ticks, one due at 1600
// does not, and the clock finishes at 1500.
void EmbeddedHost::PassTime(int64_t ms, bool untilMainPicture) {
  const int64_t end = clock_.ElapsedMs() + ms;
  auto done = [&] { return untilMainPicture && mainPictureRequested(); };
  while (!done() && control_ && !terminated_ && !Stopping()) {
    HostTimer* next = nullptr;
    for (HostTimer* t : site_->timers()) {
      if (!t->Enabled() || t->due() > end) continue;
      // The strict comparison lets the timer created first win when two are due together.
      if (!next || t->due() < next->due()) next = t;
    }
    if (!next) break;
    clock_.AdvanceTo(next->due());
    // Rearmed before the handler runs, so that the handler's own changes to the timer stand. If
    // the clock is already past the due time, say 1350 for 1200, the new period counts from 1350.
    next->Rearm(std::max(next->due(), clock_.ElapsedMs()));
    DeliverTick(*next);
  }
  // After an early end the clock stays where the picture was asked for or the stop was seen.
  if (!done() && !Stopping()) clock_.AdvanceTo(end);
}

void EmbeddedHost::Wait(int64_t ms) { PassTime(ms, false); }

bool EmbeddedHost::Stopping() const { return options_.stopRequested && options_.stopRequested(); }

// If the picture was asked for earlier, this returns true with no time passed.
bool EmbeddedHost::WaitForMainPicture(int64_t maxMs) {
  PassTime(maxMs, true);
  return mainPictureRequested();
}

void EmbeddedHost::RaiseResize() {
  if (!control_ || terminated_) return;
  events_->Resize();
}

void EmbeddedHost::Resize(float widthTwips, float heightTwips) {
  if (!control_ || terminated_) return;
  // SetExtent() does not call back, so the handler runs once for this change, by the call below.
  site_->SetExtent(widthTwips, heightTwips);
  RaiseResize();
}

void EmbeddedHost::RecordState() {
  // terminated_ is not tested: the control object outlives Terminate(), so its state can still be
  // recorded.
  if (!control_) return;
  trace_.Add("state", ControlStateJson(*control_, module_->geometry, site_->width(), site_->height()));
}

void EmbeddedHost::Terminate() {
  if (!control_ || terminated_) return;
  RecordState();
  events_->Terminate();
  // Set only after the handler, so that size changes made during it still reach the control.
  terminated_ = true;
}

// A null list and an empty one differ: null shows the control and waits, while empty only creates
// and terminates it.
void EmbeddedHost::Run(const std::vector<HostEvent>* events, int64_t maxMs) {
  Create();
  if (!events) {
    Show();
    WaitForMainPicture(maxMs);
  } else {
    for (const HostEvent& e : *events) {
      if (Stopping()) break;
      switch (e.kind) {
        case HostEvent::Kind::Show: Show(); break;
        case HostEvent::Kind::Click: Click(e.name); break;
        case HostEvent::Kind::Tick: Tick(e.name, static_cast<int>(e.number)); break;
        case HostEvent::Kind::Wait: Wait(e.number); break;
        case HostEvent::Kind::Resize: Resize(e.width, e.height); break;
        case HostEvent::Kind::State: RecordState(); break;
        case HostEvent::Kind::Terminate: Terminate(); break;
      }
    }
  }
  // Reached after a stop as well; it does nothing when the list already held a Terminate event.
  Terminate();
}

}  // namespace startscreen::host
