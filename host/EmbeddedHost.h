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
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "module/Module.h"
#include "control/StartScreen.h"
#include "host/Json.h"
#include "runtime/Runtime.h"
#include "runtime/System.h"

namespace startscreen::host {

struct HostOptions {
  std::string project;                        // the project folder, a path of this machine
  std::map<char, std::string> drives;         // upper-case drive letter to folder
  std::string modulePath;                     // empty: project/Bin/StartScreen.ocx
  int screenWidth = 1280;                     // pixels
  int screenHeight = 1024;
  float twipsPerPixel = 15;
  std::vector<std::string> windows;           // titles of existing top-level windows (UTF-8)
  std::map<std::string, std::string> texts;   // language table texts by key (UTF-8)
  std::set<std::string> rejectWrites;         // variable names whose writes are refused (UTF-8)
  std::optional<LocalDateTime> now;           // the clock at creation; empty: the system's
  bool realtime = false;
  bool userMode = true;
  bool showSecrets = false;
  bool failErrorWindow = false;               // the error window cannot be created
  // Keep every trace record and message box in memory for records(), Of() and
  // messageBoxes(). Tests keep them; the startscreen program does not and observes the
  // records as they come, so that a start of any size runs in little memory.
  bool retainRecords = true;
  // Environment variables the control sees instead of the process's own (Windows-1252);
  // an empty optional hides the variable.
  std::map<std::string, std::optional<std::string>> environment;
  // The operating system under the control; empty: the platform's own with `drives`.
  std::function<std::unique_ptr<System>()> makeSystem;
};

// The default texts of the language tables.
extern const char* const kDefaultText15001;
extern const char* const kDefaultText15002;

// Time since creation, virtual or real.
class HostClock {
 public:
  HostClock(bool realtime, std::optional<LocalDateTime> start);
  int64_t ElapsedMs() const;
  // Lets time pass up to `ms` since creation (a real wait in real time).
  void AdvanceTo(int64_t ms);
  LocalDateTime Now() const;
  bool realtime() const { return realtime_; }

 private:
  bool realtime_;
  LocalDateTime start_;
  int64_t elapsed_ = 0;
  int64_t startSteadyMs_ = 0;
};

// Sees each trace record once, as it is added.
class TraceObserver {
 public:
  virtual ~TraceObserver() = default;
  virtual void OnRecord(const Json& record) = 0;
};

// The trace: one JSON object per observable effect, in order. Each record goes to the sink
// (one JSON line) and to the observers as it is added; it is kept in memory only when
// retention is on.
class Trace {
 public:
  Trace(const HostClock& clock, bool retain) : clock_(clock), retain_(retain) {}
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  void SetSink(std::ostream* sink) { sink_ = sink; }
  // The observer must outlive the trace's use; it is never owned.
  void AddObserver(TraceObserver* observer) { observers_.push_back(observer); }
  // Adds a record with "event" and "t"; fields follow.
  void Add(const std::string& event, Json fields = Json::Object());
  // The records kept so far: all of them with retention on, none without.
  const std::vector<Json>& records() const { return records_; }
  std::vector<Json> Of(const std::string& event) const;
  bool retains() const { return retain_; }
  // True when a record would reach anyone: a sink, an observer or the kept records. Callers
  // on hot paths build their fields only then.
  bool Listening() const { return sink_ || retain_ || !observers_.empty(); }
  // The number of records added, kept or not.
  uint64_t count() const { return count_; }

 private:
  const HostClock& clock_;
  bool retain_;
  std::ostream* sink_ = nullptr;
  std::vector<TraceObserver*> observers_;
  std::vector<Json> records_;
  uint64_t count_ = 0;
};

class EmbeddedHost {
 public:
  explicit EmbeddedHost(HostOptions options);
  ~EmbeddedHost();
  EmbeddedHost(const EmbeddedHost&) = delete;
  EmbeddedHost& operator=(const EmbeddedHost&) = delete;

  // --- Events of the host. Each records an "event" record before the handler runs.
  void Create();  // creates the control and raises UserControl_Initialize
  void Show();
  // NAME is CopyRightInd, Kelmar, Logo, DesignImage, DesignLabel or UserControl; false for
  // another name.
  bool Click(const std::string& name);
  // TIMER is TimerLogo or TimerNächstesBild (UTF-8); false for another name.
  bool Tick(const std::string& timer, int count = 1);
  void Wait(int64_t ms);
  void Resize(float widthTwips, float heightTwips);
  void RecordState();
  void Terminate();
  // Lets time pass, tick by tick, until picture 2101 was asked for or `maxMs` have passed;
  // true when it was asked for.
  bool WaitForMainPicture(int64_t maxMs);

  bool created() const { return control_ != nullptr; }
  bool terminated() const { return terminated_; }
  bool mainPictureRequested() const { return mainPictureRequested_; }

  Trace& trace() { return trace_; }
  HostClock& clock() { return clock_; }
  const HostOptions& options() const { return options_; }
  Module& module() { return *module_; }
  StartScreen& control() { return *control_; }
  System& system();  // the traced system the control sees
  // The control's own size in twips, as the host holds it.
  float SiteWidth() const;
  float SiteHeight() const;

  // The process variables (names and texts in Windows-1252).
  const std::map<std::string, Variant>& variables() const { return variables_; }
  // One JSON object of every variable, name to {"vt", "value"}, passwords masked unless
  // shown.
  Json VariablesJson() const;
  // The texts of the message boxes shown so far, in Windows-1252 (empty unless records are
  // retained).
  const std::vector<std::string>& messageBoxes() const { return messageBoxes_; }

  // The project root as ResolvePath gives it: the project folder and a separator.
  const std::string& projectRoot() const { return projectRoot_; }

  // A value as the trace shows it (passwords masked unless shown).
  Json TraceValue(const std::string& name, const Variant& value) const;

 private:
  class Runtime;
  class Variables;
  class HostServiceImpl;
  class ErrorWindowImpl;
  class TracedSystem;
  class Site;
  class Label;
  class Image;
  class Timer;
  class Selector;

  void RaiseResize();
  void DeliverTick(Timer& timer);
  Timer* NextDueTimer(int64_t limit);
  Json StateJson();

  HostOptions options_;
  HostClock clock_;
  Trace trace_;
  std::unique_ptr<System> platform_;
  std::unique_ptr<TracedSystem> system_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Module> module_;
  std::unique_ptr<Site> site_;
  std::unique_ptr<StartScreen> control_;
  std::string projectRoot_;

  std::map<std::string, Variant> variables_;
  std::vector<std::string> messageBoxes_;
  std::vector<Timer*> timers_;
  std::map<std::string, Label*> labels_;
  std::map<std::string, Image*> images_;
  bool mainPictureRequested_ = false;
  bool terminated_ = false;
  int resizeDepth_ = 0;
};

}  // namespace startscreen::host
