#pragma once
// The embedded runtime: a small visualization runtime that loads the module, creates one
// start screen control on its start picture and drives it by events, with in-memory process
// variables, a recording error window, message boxes confirmed at once, timers and a virtual
// clock. Everything observable goes to the trace. The startscreen program and the tests both
// run the control through it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform.h"
#include "module/Module.h"
#include "control/StartScreen.h"
#include "host/embedded/Clock.h"
#include "host/embedded/Controls.h"
#include "host/system/Desktop.h"
#include "hosting/EventTable.h"
#include "hosting/HostEvent.h"
#include "host/embedded/HostOptions.h"
#include "hosting/Json.h"
#include "host/system/RecordingSystem.h"
#include "host/embedded/RuntimeServices.h"
#include "host/embedded/Trace.h"

namespace startscreen::host {

class EmbeddedHost {
 public:
  explicit EmbeddedHost(HostOptions options);
  ~EmbeddedHost();
  EmbeddedHost(const EmbeddedHost&) = delete;
  EmbeddedHost& operator=(const EmbeddedHost&) = delete;

  // The objects a click can reach, by name: the child objects and the control's surface.
  static const std::vector<std::string>& ClickTargets();
  // The timers a tick can reach, by name (UTF-8).
  static const std::vector<std::string>& TimerNames();

  // --- Events of the host. Each records an "event" record before the handler runs.
  void Create();  // creates the control and raises UserControl_Initialize
  void Show();
  // NAME is one of ClickTargets(); false for another name.
  bool Click(const std::string& name);
  // TIMER is one of TimerNames(); false for another name.
  bool Tick(const std::string& timer, int count = 1);
  void Wait(int64_t ms);
  void Resize(float widthTwips, float heightTwips);
  void RecordState();
  void Terminate();
  // Lets time pass, tick by tick, until picture 2101 was asked for or `maxMs` have passed;
  // true when it was asked for.
  bool WaitForMainPicture(int64_t maxMs);
  // Creates the control, runs `events` in order (without a list: shows the control and waits
  // up to `maxMs` for picture 2101), and destroys the control.
  void Run(const std::vector<HostEvent>* events, int64_t maxMs);

  // True once the options' stop request says so: the start ends at the next event or tick.
  bool Stopping() const;
  bool created() const { return control_ != nullptr; }
  bool terminated() const { return terminated_; }
  bool mainPictureRequested() const { return runtime_->mainPictureRequested(); }

  Trace& trace() { return trace_; }
  HostClock& clock() { return clock_; }
  const HostOptions& options() const { return options_; }
  Module& module() { return *module_; }
  StartScreen& control() { return *control_; }
  System& system();  // the recording system the control sees
  // Every file the start wrote or tried to write, with its outcome.
  const std::vector<FileWrite>& fileWrites() const { return system_->writes(); }
  // A file write that the control's module made itself, in a container.
  void NoteFileWrite(const FileWrite& write) { system_->AddWrite(write); }
  // What the platform's System met and refused (files that are no regular files, changes
  // outside the folders it may change), each path and kind once, in the order met.
  const std::vector<FileNotice>& fileNotices() const { return notices_; }
  // The control's own size in twips, as the host holds it.
  float SiteWidth() const { return site_->width(); }
  float SiteHeight() const { return site_->height(); }

  // The process variables (names and texts in Windows-1252).
  const HostRuntime::VariableStore& variables() const { return runtime_->variables(); }
  // One JSON object of every variable, name to {"vt", "value"}, passwords masked unless
  // shown.
  Json VariablesJson() const;
  // The texts of the message boxes shown so far, in Windows-1252 (empty unless records are
  // retained).
  const std::vector<std::string>& messageBoxes() const { return runtime_->messageBoxes(); }

  // The project root as ResolvePath gives it: the project folder and a separator.
  const std::string& projectRoot() const { return runtime_->projectRoot(); }

  // A value as the trace shows it (passwords masked unless shown).
  Json TraceValue(const std::string& name, const Variant& value) const;

 private:
  void RaiseResize();
  void DeliverTick(HostTimer& timer);
  // Lets `ms` pass, delivering every tick that falls due; stops early once picture 2101 was
  // asked for when `untilMainPicture`.
  void PassTime(int64_t ms, bool untilMainPicture);

  HostOptions options_;
  HostClock clock_;
  Trace trace_;
  std::unique_ptr<System> platform_;
  std::unique_ptr<SimulatedDesktop> desktop_;
  std::unique_ptr<RecordingSystem> system_;
  std::unique_ptr<HostRuntime> runtime_;
  std::unique_ptr<Module> module_;
  std::unique_ptr<HostSite> site_;
  std::unique_ptr<StartScreen> control_;
  std::vector<FileNotice> notices_;
  std::unique_ptr<EventTable> events_;
  bool terminated_ = false;
};

}  // namespace startscreen::host
