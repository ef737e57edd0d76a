/*
 * Runs the StartScreen control without a real container: it plays the control's site, runtime and
 * operating system, calls its event handlers and writes what happens to a trace. The service
 * classes hold a reference to the one EmbeddedHost and share its clock, trace, options and timer
 * list. Create comes first; Show, Click, Tick and Resize do nothing before it or after Terminate.
 * Calls from the control arrive at Runtime, Site or TracedSystem, which answer from the options,
 * the stored variables or the platform. In simulated mode time moves through AdvanceTo, so a long
 * wait takes no real time.
 */
#include "host/EmbeddedHost.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "Platform.h"
#include "host/ControlState.h"
#include "host/PictureLoader.h"
#include "runtime/Calendar.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/SystemWrapper.h"

namespace startscreen::host {

const char* const kDefaultText15001 = "This visualization needs a screen of at least";
const char* const kDefaultText15002 = "pixels.";

namespace {

constexpr int32_t kFailed = -2147467259;  // the runtime's "unspecified failure"

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}


std::string U8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

// True for the prefix, one or more digits and a closing bracket: "parameter<.pass_7>" matches,
// while "parameter<.pass_>" and "parameter<.pass_7a>" do not. TraceValue uses this to decide which
// values to mask.
bool IsPasswordVariable(const std::string& name) {
  static const std::string prefix = "parameter<.pass_";
  // The prefix has 16 characters, so a name needs at least 18 to hold one digit and the bracket.
  // This test also keeps the digit loop from accepting a name with no digits.
  if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.back() != '>') return false;
  for (size_t i = prefix.size(); i + 1 < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clock and trace

HostClock::HostClock(bool realtime, std::optional<LocalDateTime> start)
    : realtime_(realtime), start_(start ? *start : LocalNow()), startSteadyMs_(SteadyMs()) {
  // A real-time clock ignores a given start time, because Now() then reads the machine's clock.
  if (realtime_) start_ = LocalNow();
}

int64_t HostClock::ElapsedMs() const { return realtime_ ? SteadyMs() - startSteadyMs_ : elapsed_; }

// Brings the clock to ms, counted from the host's start. Real time sleeps for what is left;
// simulated time jumps there at once. A moment already past changes nothing, so the clock does not
// run backwards.
void HostClock::AdvanceTo(int64_t ms) {
  if (realtime_) {
    const int64_t wait = ms - ElapsedMs();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    return;
  }
  if (ms > elapsed_) elapsed_ = ms;
}

LocalDateTime HostClock::Now() const {
  if (realtime_) return LocalNow();
  const int64_t startSeconds =
      DaysFromCivil(start_.year, start_.month, start_.day) * 86400 +
      start_.hour * 3600 + start_.minute * 60 + start_.second;
  // Whole seconds are enough for a LocalDateTime: 1999 ms elapsed count as 1 second.
  const int64_t seconds = startSeconds + elapsed_ / 1000;
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Division rounds toward zero, so a negative total needs correcting to the day before. With
  // seconds = -1, days is 0 and rest is -1; they become day -1 and 86399, which is 23:59:59.
  if (rest < 0) { rest += 86400; --days; }
  LocalDateTime now;
  CivilFromDays(days, now.year, now.month, now.day);
  now.hour = static_cast<int>(rest / 3600);
  now.minute = static_cast<int>(rest / 60 % 60);
  now.second = static_cast<int>(rest % 60);
  return now;
}

// Puts the event name and the time in front of the caller's fields, then passes the record to the
// sink, the observers and the retained list, as far as they are present or switched on.
void Trace::Add(const std::string& event, Json fields) {
  Json record = Json::Object();
  record.Set("event", event);
  record.Set("t", clock_.ElapsedMs());
  for (const auto& [k, v] : fields.members()) record.Set(k, v);
  ++count_;
  if (sink_) {
    std::string line = record.Dump();
    line += '\n';
    sink_->write(line.data(), static_cast<std::streamsize>(line.size()));
    if (clock_.realtime()) sink_->flush();  // a person watches a real-time start live
  }
  // Observers run before the record is moved into records_; after the move there would be nothing
  // left for them to read.
  for (TraceObserver* observer : observers_) observer->OnRecord(record);
  if (retain_) records_.push_back(std::move(record));
}

std::vector<Json> Trace::Of(const std::string& event) const {
  std::vector<Json> out;
  for (const auto& r : records_)
    if (r.Get("event").AsString() == event) out.push_back(r);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Services

class EmbeddedHost::Variables final : public VariableService {
 public:
  explicit Variables(EmbeddedHost& host) : host_(host) {}
  int32_t WriteVariable(const std::string& name, const Variant& value, bool byRef) override {
    // The rejectWrites names are in UTF-8, the control's names in code page 1252, hence the
    // conversion before the lookup.
    const bool refused = !host_.options_.rejectWrites.empty() && host_.options_.rejectWrites.count(U8(name)) > 0;
    const int32_t result = refused ? kFailed : 0;
    // Only the building of the record depends on a listener; the result and the stored value are
    // the same either way.
    if (host_.trace_.Listening()) {
      Json f = Json::Object();
      f.Set("name", U8(name));
      f.Set("vt", static_cast<int>(value.vt()));
      f.Set("value", host_.TraceValue(name, value));
      f.Set("byref", byRef);
      f.Set("result", result);
      host_.trace_.Add("write", std::move(f));
    }
    // A refused write leaves the earlier value in place, so a later read still finds it. An
    // accepted one may also change the variable's type, as the whole Variant is replaced.
    if (!refused) host_.variables_.insert_or_assign(name, value);
    return result;
  }
  int32_t ReadVariable(const std::string& name, Variant& value) override {
    auto it = host_.variables_.find(name);
    const int32_t result = it == host_.variables_.end() ? kFailed : 0;
    // For an unknown variable the caller's value stays untouched, and the record below gets type 0
    // and a null value with the failure code.
    if (result == 0) value = it->second;
    Json f = Json::Object();
    f.Set("name", U8(name));
    f.Set("vt", result == 0 ? static_cast<int>(value.vt()) : 0);
    f.Set("value", result == 0 ? host_.TraceValue(name, value) : Json());
    f.Set("result", result);
    host_.trace_.Add("read", std::move(f));
    return result;
  }

 private:
  EmbeddedHost& host_;
};

class EmbeddedHost::HostServiceImpl final : public HostService {
 public:
  explicit HostServiceImpl(EmbeddedHost& host) : host_(host) {}
  int32_t ShowPicture(int32_t number) override {
    Json f = Json::Object();
    f.Set("number", number);
    host_.trace_.Add("show_picture", std::move(f));
    // This flag is what ends WaitForMainPicture. Other picture numbers are traced and otherwise
    // ignored.
    if (number == 2101) host_.mainPictureRequested_ = true;
    return 0;
  }
  int32_t ResolvePath(const std::string& name, std::string& path) override {
    // Plain joining is enough because the constructor made projectRoot_ end in a separator.
    // Whether the file exists is not checked.
    path = host_.projectRoot_ + name;
    return 0;
  }
  int32_t ReportDisplayTooSmall() override {
    host_.trace_.Add("display_too_small");
    return 0;
  }

 private:
  EmbeddedHost& host_;
};

class EmbeddedHost::ErrorWindowImpl final : public ErrorWindow {
 public:
  explicit ErrorWindowImpl(EmbeddedHost& host) : host_(host) {}
  void ErrMessage(double& number, std::string& description, std::string& source,
                  const std::string& report, bool firstReport) override {
    Json f = Json::Object();
    // The number comes as a double and is traced as an integer, so a fraction would be dropped.
    // The arguments are references, but none is changed here.
    f.Set("number", static_cast<int64_t>(number));
    f.Set("description", U8(description));
    f.Set("source", U8(source));
    f.Set("report", U8(report));
    f.Set("first", firstReport);
    host_.trace_.Add("error_report", std::move(f));
  }
  void CloseMe() override { host_.trace_.Add("error_window_close"); }

 private:
  EmbeddedHost& host_;
};

// The operating system as the control sees it: the platform's, with the host's clock, its
// pauses, its top-level windows, and a trace record of every effect.
class EmbeddedHost::TracedSystem final : public SystemWrapper {
 public:
  TracedSystem(EmbeddedHost& host, System& target) : SystemWrapper(target), host_(host) {}

  void StartProcess(const std::string& commandLine, int showState) override {
    bool ok = true;
    // The attempt is recorded whether it works or not, and a failure still reaches the control as
    // the same exception.
    try {
      target().StartProcess(commandLine, showState);
    } catch (...) {
      ok = false;
      Record(commandLine, showState, ok);
      throw;
    }
    Record(commandLine, showState, ok);
  }
  // Titles are matched without regard to letter case, as the window manager matches them.
  WindowHandle FindWindow(const std::string& title) override {
    const auto& windows = host_.options_.windows;
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [&](const std::string& w) { return EqualIgnoringCase(Utf8ToCp1252(w), title); });
    // A handle is the window's position in the options list plus one, which leaves 0 free for "not
    // found": the first window gets 1. ShowWindow and SetActiveWindow subtract the one again.
    const WindowHandle handle = it == windows.end() ? 0 : static_cast<WindowHandle>(it - windows.begin() + 1);
    Json f = Json::Object();
    f.Set("title", U8(title));
    f.Set("found", handle != 0);
    host_.trace_.Add("window_find", std::move(f));
    return handle;
  }
  void ShowWindow(WindowHandle window, int command) override {
    // Handles outside 1 to the number of windows are ignored without a trace record; this also
    // keeps the index below in range.
    if (window == 0 || window > host_.options_.windows.size()) return;
    Json f = Json::Object();
    f.Set("title", host_.options_.windows[window - 1]);
    f.Set("command", command);
    host_.trace_.Add("window_show", std::move(f));
  }
  void SetActiveWindow(WindowHandle window) override {
    if (window == 0 || window > host_.options_.windows.size()) return;
    Json f = Json::Object();
    f.Set("title", host_.options_.windows[window - 1]);
    host_.trace_.Add("window_activate", std::move(f));
  }
  void CopyFile(const std::string& from, const std::string& to) override {
    // The exception is held back until the record is written, then thrown on, so the trace has the
    // outcome before the control reacts to it.
    std::exception_ptr failure;
    try {
      target().CopyFile(from, to);
    } catch (...) {
      failure = std::current_exception();
    }
    Json f = Json::Object();
    f.Set("from", U8(from));
    f.Set("to", U8(to));
    f.Set("ok", !failure);
    host_.trace_.Add("file_copy", std::move(f));
    if (failure) std::rethrow_exception(failure);
  }
  void DeleteFile(const std::string& path) override {
    bool ok = true;
    std::exception_ptr failure;
    try {
      target().DeleteFile(path);
    } catch (...) {
      ok = false;
      failure = std::current_exception();
    }
    Json f = Json::Object();
    f.Set("path", U8(path));
    f.Set("ok", ok);
    host_.trace_.Add("file_delete", std::move(f));
    if (failure) std::rethrow_exception(failure);
  }
  // Variables named in the options hide those of the platform. An entry without a value plays an
  // unset variable and returns 0; a name not listed goes to the platform.
  uint32_t GetEnvironmentVariable(const std::string& name, std::string& out, uint32_t size) override {
    const auto it = host_.options_.environment.find(name);
    if (it == host_.options_.environment.end()) return target().GetEnvironmentVariable(name, out, size);
    if (!it->second) return 0;
    const std::string& value = *it->second;
    // Follows the Windows convention: when the buffer is too small, the result is the size needed
    // with the terminating null, and out stays as it is. "abc" needs a size of 4; with 3 the call
    // returns 4.
    if (value.size() + 1 > size) return static_cast<uint32_t>(value.size() + 1);
    // Overwrites the front of the caller's buffer and keeps its remaining characters, so the
    // caller has to cut it to the returned length, which excludes the null.
    out.replace(0, value.size(), value);
    return static_cast<uint32_t>(value.size());
  }
  LocalDateTime Now() override { return host_.clock_.Now(); }
  void Sleep(uint32_t ms) override {
    Json f = Json::Object();
    f.Set("ms", static_cast<int64_t>(ms));
    host_.trace_.Add("sleep", std::move(f));
    // Moves the clock without delivering ticks. Timers that fall due meanwhile are picked up by
    // the next Wait or WaitForMainPicture.
    host_.clock_.AdvanceTo(host_.clock_.ElapsedMs() + ms);
  }

 private:
  void Record(const std::string& commandLine, int showState, bool ok) {
    Json f = Json::Object();
    f.Set("command", U8(commandLine));
    f.Set("show", showState);
    f.Set("ok", ok);
    host_.trace_.Add("process_start", std::move(f));
  }
  EmbeddedHost& host_;
};

class EmbeddedHost::Runtime final : public startscreen::Runtime {
 public:
  explicit Runtime(EmbeddedHost& host) : host_(host) {}
  std::unique_ptr<VariableService> CreateVariableService() override {
    return std::make_unique<Variables>(host_);
  }
  std::unique_ptr<HostService> CreateHostService() override {
    return std::make_unique<HostServiceImpl>(host_);
  }
  std::unique_ptr<ErrorWindow> CreateErrorWindow() override {
    // Lets a start be run in which the error window cannot be created; the control then gets a
    // runtime error instead of an object.
    if (host_.options_.failErrorWindow)
      throw RuntimeError(Failure{429, "ActiveX component can't create object", "ErrorWindow"});
    return std::make_unique<ErrorWindowImpl>(host_);
  }
  System& system() override { return *host_.system_; }
  // Does not wait for a person: the text is recorded and the control goes on at once. The retained
  // copy stays in code page 1252, the traced one is UTF-8.
  void MessageBox(const std::string& text) override {
    Json f = Json::Object();
    f.Set("text", U8(text));
    host_.trace_.Add("message_box", std::move(f));
    if (host_.options_.retainRecords) host_.messageBoxes_.push_back(text);
  }
  // Leaves only a trace record; no timer tick is delivered from inside a handler that yields.
  void DoEvents() override { host_.trace_.Add("yield"); }
  float ScreenWidthTwips() override {
    // Twips are pixels times the scale: 1280 pixels at 15 twips per pixel give 19200.
    return static_cast<float>(host_.options_.screenWidth) * host_.options_.twipsPerPixel;
  }
  float ScreenTwipsPerPixelX() override { return host_.options_.twipsPerPixel; }
  float ScreenTwipsPerPixelY() override { return host_.options_.twipsPerPixel; }
  std::string ModuleFileName() override {
    // The stem drops folder and extension, so the default module path gives "StartScreen".
    return Utf8ToCp1252(std::filesystem::path(host_.options_.modulePath).stem().string());
  }
  std::string ModuleFolder() override {
    return Utf8ToCp1252(std::filesystem::path(host_.options_.modulePath).parent_path().string());
  }
  PicturePtr LoadPicture(const std::string& path) override {
    try {
      // Reading and decoding share one try block, so a missing file and an undecodable one are
      // both recorded as not ok and thrown on.
      PicturePtr picture = DecodePicture(host_.platform_->ReadFile(path), path);
      Note(path, true);
      return picture;
    } catch (...) {
      Note(path, false);
      throw;
    }
  }

 private:
  void Note(const std::string& path, bool ok) {
    Json f = Json::Object();
    f.Set("path", U8(path));
    f.Set("ok", ok);
    host_.trace_.Add("picture_load", std::move(f));
  }
  EmbeddedHost& host_;
};

// ---------------------------------------------------------------------------------------------
// Controls

namespace {

// Position, size and visibility, as every child object keeps them.
template <class Base>
class Placed : public Base {
 public:
  float Left() const override { return left_; }
  float Top() const override { return top_; }
  float Width() const override { return width_; }
  float Height() const override { return height_; }
  bool Visible() const override { return visible_; }
  void SetLeft(float v) override { left_ = v; }
  void SetTop(float v) override { top_ = v; }
  void SetWidth(float v) override { width_ = v; }
  void SetHeight(float v) override { height_ = v; }
  void SetVisible(bool v) override { visible_ = v; }

 private:
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
};

}  // namespace

class EmbeddedHost::Label final : public Placed<LangLabel> {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& t) override { text_ = t; }
  std::string FontClass() const override { return fontClass_; }
  void SetFontClass(const std::string& c) override { fontClass_ = c; }
  int16_t Alignment() const override { return alignment_; }
  void SetAlignment(int16_t a) override { alignment_ = a; }
  float FontSize() const override { return fontSize_; }
  void SetFontSize(float s) override { fontSize_ = s; }

 private:
  std::string text_, fontClass_;
  int16_t alignment_ = 0;
  float fontSize_ = 8.25f;
};

class EmbeddedHost::Image final : public Placed<ImageControl> {
 public:
  PicturePtr Picture() const override { return picture_; }
  void SetPicture(PicturePtr p) override { picture_ = std::move(p); }

 private:
  PicturePtr picture_;
};

// Holds a due time and does not fire by itself; Wait and WaitForMainPicture compare due() with the
// clock and deliver the tick. The control owns the timer, while the host keeps a plain pointer to
// it in timers_.
class EmbeddedHost::Timer final : public TimerControl {
 public:
  Timer(EmbeddedHost& host, std::string name) : host_(host), name_(std::move(name)) {}
  // Without this, timers_ would keep a pointer to a destroyed timer and the next search for a due
  // one would follow it.
  ~Timer() override { std::erase(host_.timers_, this); }
  int32_t Interval() const override { return interval_; }
  void SetInterval(int32_t ms) override {
    interval_ = ms;
    // A new interval counts from now, also while the timer runs: set to 200 at time 1000, it is
    // due at 1200.
    due_ = host_.clock_.ElapsedMs() + interval_;
  }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override {
    // Setting the same state again must not push the due time back, and it is not worth a record.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_) due_ = host_.clock_.ElapsedMs() + interval_;
    Json f = Json::Object();
    f.Set("name", U8(name_));
    f.Set("enabled", enabled_);
    host_.trace_.Add("timer", std::move(f));
  }
  const std::string& name() const { return name_; }
  int64_t due() const { return due_; }
  // The minimum of 1 ms keeps the wait loops moving. With an interval of 0 the timer would
  // otherwise stay due at the same moment and simulated time would stand still.
  void Rearm(int64_t from) { due_ = from + std::max<int32_t>(interval_, 1); }

 private:
  EmbeddedHost& host_;
  std::string name_;
  int32_t interval_ = 0;
  bool enabled_ = false;
  int64_t due_ = 0;
};

class EmbeddedHost::Selector final : public LangSelect {
 public:
  explicit Selector(EmbeddedHost& host) : host_(host) {}
  void SetLanguage(int32_t code) override { language_ = code; }
  std::string LookupText(const std::string& key) override {
    // Texts from the options come first, so they can replace the two defaults. A key found in
    // neither gives an empty string, not an error.
    const auto it = host_.options_.texts.find(U8(key));
    if (it != host_.options_.texts.end()) return Utf8ToCp1252(it->second);
    if (key == "standard.15001") return kDefaultText15001;
    if (key == "standard.15002") return kDefaultText15002;
    return "";
  }

 private:
  EmbeddedHost& host_;
  int32_t language_ = 0;
};

class EmbeddedHost::Site final : public ControlSite {
 public:
  explicit Site(EmbeddedHost& host) : host_(host) {}
  bool AmbientUserMode() override { return host_.options_.userMode; }
  float Width() override { return width_; }
  float Height() override { return height_; }
  void SetWidth(float twips) override {
    // Raising the event only on a real change stops the recursion when the control sets its own
    // size from its resize handler.
    if (twips == width_) return;
    width_ = twips;
    host_.RaiseResize();
  }
  void SetHeight(float twips) override {
    if (twips == height_) return;
    height_ = twips;
    host_.RaiseResize();
  }
  // Changes both sides without an event, so that Resize can raise a single one with the final
  // size.
  void SetExtent(float w, float h) {
    width_ = w;
    height_ = h;
  }
  std::unique_ptr<LangLabel> CreateLangLabel(const std::string& name) override {
    auto label = std::make_unique<Label>();
    // The caller owns the label; the map holds a plain pointer for lookup by name, and a second
    // label of the same name takes the entry over.
    host_.labels_[name] = label.get();
    return label;
  }
  std::unique_ptr<ImageControl> CreateImage(const std::string& name) override {
    auto image = std::make_unique<Image>();
    host_.images_[name] = image.get();
    return image;
  }
  std::unique_ptr<TimerControl> CreateTimer(const std::string& name) override {
    auto timer = std::make_unique<Timer>(host_, name);
    // Registration makes the timer visible to Tick and the wait loops. List order matters when two
    // timers are due at the same time.
    host_.timers_.push_back(timer.get());
    return timer;
  }
  std::unique_ptr<LangSelect> CreateLangSelect(const std::string&) override {
    return std::make_unique<Selector>(host_);
  }

 private:
  EmbeddedHost& host_;
  // The size before any Resize, in twips: at 15 twips per pixel it is 1280 by 1024 pixels.
  float width_ = 19200;
  float height_ = 15360;
};

// ---------------------------------------------------------------------------------------------
// The host

EmbeddedHost::EmbeddedHost(HostOptions options)
    : options_(std::move(options)),
      clock_(options_.realtime, options_.now),
      trace_(clock_, options_.retainRecords) {
  if (options_.modulePath.empty())
    options_.modulePath = (std::filesystem::path(options_.project) / "Bin" / "StartScreen.ocx").string();
  std::string root = options_.project;
  // ResolvePath appends names directly, so the root must end in a separator: "/data/p" becomes
  // "/data/p/". Either kind of slash already there is kept.
  if (root.empty() || (root.back() != '/' && root.back() != '\\')) root += '/';
  projectRoot_ = Utf8ToCp1252(root);
  // The order from here on follows the references: the traced system wraps the platform, and the
  // module is built on the runtime. makeSystem, when given, replaces the real platform.
  platform_ = options_.makeSystem ? options_.makeSystem() : CreatePlatformSystem(options_.drives);
  system_ = std::make_unique<TracedSystem>(*this, *platform_);
  runtime_ = std::make_unique<Runtime>(*this);
  module_ = std::make_unique<Module>(*runtime_);
  site_ = std::make_unique<Site>(*this);
}

EmbeddedHost::~EmbeddedHost() {
  // The control goes first, while the site it was built on still exists and timers_ can still be
  // edited by the timers' destructors. No terminate event is raised here; that takes a call to
  // Terminate.
  control_.reset();
  site_.reset();
}

System& EmbeddedHost::system() { return *system_; }
float EmbeddedHost::SiteWidth() const { return site_->Width(); }
float EmbeddedHost::SiteHeight() const { return site_->Height(); }

Json EmbeddedHost::TraceValue(const std::string& name, const Variant& value) const {
  // Masking happens before the type is looked at, so not even the kind of a password's value shows
  // in this text. VariablesJson comes through here too and is masked alike.
  if (!options_.showSecrets && IsPasswordVariable(name)) return Json("***");
  switch (value.type()) {
    case VarType::Bool: return Json(value.boolean());
    case VarType::String: return Json(U8(value.text()));
    case VarType::I2: case VarType::I4: case VarType::UI1: return Json(static_cast<int64_t>(value.integer()));
    // Single precision has its own JSON form, kept apart from the doubles below.
    case VarType::R4: return Json::Single(static_cast<float>(value.real()));
    case VarType::R8: case VarType::Date: return Json(value.real());
    // Types without a case, such as an empty value, are written as null.
    default: return Json();
  }
}

Json EmbeddedHost::VariablesJson() const {
  Json all = Json::Object();
  for (const auto& [name, value] : variables_) {
    Json v = Json::Object();
    v.Set("vt", static_cast<int>(value.vt()));
    v.Set("value", TraceValue(name, value));
    all.Set(U8(name), std::move(v));
  }
  return all;
}

void EmbeddedHost::Create() {
  // A host runs one control in its life: a second Create does nothing, also after Terminate.
  if (control_ || terminated_) return;
  control_ = std::make_unique<StartScreen>(*module_, *site_);
  Json f = Json::Object();
  f.Set("name", "UserControl_Initialize");
  // The event is recorded before the handler is called, so whatever the handler causes follows it
  // in the trace. The other events keep the same order.
  trace_.Add("event", std::move(f));
  control_->UserControl_Initialize();
  RecordState();
}

namespace {
Json EventName(const char* name) {
  Json f = Json::Object();
  f.Set("name", name);
  return f;
}
}  // namespace

void EmbeddedHost::Show() {
  if (!control_ || terminated_) return;
  trace_.Add("event", EventName("UserControl_Show"));
  control_->UserControl_Show();
  RecordState();
}

// Names are compared exactly, with letter case. An unknown name returns false and leaves no event
// in the trace; a known one returns true whatever the handler did.
bool EmbeddedHost::Click(const std::string& name) {
  if (!control_ || terminated_) return false;
  if (name == "CopyRightInd") { trace_.Add("event", EventName("CopyRightInd_Click")); control_->CopyRightInd_Click(); }
  else if (name == "Kelmar") { trace_.Add("event", EventName("Kelmar_Click")); control_->Kelmar_Click(); }
  else if (name == "Logo") { trace_.Add("event", EventName("Logo_Click")); control_->Logo_Click(0); }
  else if (name == "DesignImage") { trace_.Add("event", EventName("DesignImage_Click")); control_->DesignImage_Click(); }
  else if (name == "DesignLabel") { trace_.Add("event", EventName("DesignLabel_Click")); control_->DesignLabel_Click(); }
  else if (name == "UserControl") { trace_.Add("event", EventName("UserControl_Click")); control_->UserControl_Click(); }
  else return false;
  return true;
}

// Calls the handler that belongs to the timer's name. It does not look at Enabled, so Tick can
// fire a stopped timer; the wait loops have filtered those out beforehand.
void EmbeddedHost::DeliverTick(Timer& timer) {
  if (!control_ || terminated_) return;
  if (timer.name() == "TimerLogo") {
    trace_.Add("event", EventName("TimerLogo_Timer"));
    control_->TimerLogo_Timer();
  } else {
    // Any name other than "TimerLogo" ends up here, and the record then carries the name from the
    // constant, not the timer's own.
    trace_.Add("event", EventName((Cp1252ToUtf8(kTimerNächstesBild) + "_Timer").c_str()));
    control_->TimerNächstesBild_Timer();
  }
}

// Fires a timer by name without moving the clock or its due time. A count of 0 returns true
// without looking for the timer.
bool EmbeddedHost::Tick(const std::string& timerName, int count) {
  if (!control_ || terminated_) return false;
  const std::string name = Utf8ToCp1252(timerName);
  for (int i = 0; i < count; ++i) {
    // Looked up anew for each tick, because the handler may have destroyed the timer in between.
    // If it is gone, the result is false although earlier ticks were delivered.
    Timer* timer = nullptr;
    for (Timer* t : timers_)
      if (t->name() == name) timer = t;
    if (!timer) return false;
    DeliverTick(*timer);
  }
  return true;
}

EmbeddedHost::Timer* EmbeddedHost::NextDueTimer(int64_t limit) {
  Timer* next = nullptr;
  for (Timer* t : timers_) {
    // The limit is included: a timer due exactly at the end of a wait still fires.
    if (!t->Enabled() || t->due() > limit) continue;
    // With equal due times the strict comparison keeps the one found first, that is, the one
    // created earlier.
    if (!next || t->due() < next->due()) next = t;
  }
  return next;
}

// Lets ms pass and delivers the ticks that fall due, earliest first. The search starts afresh
// after every tick, since a handler may start, stop or destroy timers or shift the clock.
void EmbeddedHost::Wait(int64_t ms) {
  const int64_t end = clock_.ElapsedMs() + ms;
  while (control_ && !terminated_) {
    Timer* timer = NextDueTimer(end);
    if (!timer) break;
    clock_.AdvanceTo(timer->due());
    // Rearmed before the handler runs, so an interval or stop set by the handler has the last
    // word. Counting from the later of due time and clock drops missed periods: due at 200 with
    // interval 100, but handled at 350, it is next due at 450 and not at 300.
    timer->Rearm(std::max(timer->due(), clock_.ElapsedMs()));
    DeliverTick(*timer);
  }
  // Covers the rest of the time after the last tick. If a handler slept past the end, this changes
  // nothing.
  clock_.AdvanceTo(end);
}

bool EmbeddedHost::WaitForMainPicture(int64_t maxMs) {
  const int64_t end = clock_.ElapsedMs() + maxMs;
  // The flag is tested before each tick, so the loop ends right after the handler that asked for
  // the picture. If it was set earlier, no tick is delivered at all.
  while (!mainPictureRequested_ && control_ && !terminated_) {
    Timer* timer = NextDueTimer(end);
    if (!timer) break;
    clock_.AdvanceTo(timer->due());
    timer->Rearm(std::max(timer->due(), clock_.ElapsedMs()));
    DeliverTick(*timer);
  }
  // On success the clock stays at the moment of the request; otherwise the full time is used up.
  if (!mainPictureRequested_) clock_.AdvanceTo(end);
  return mainPictureRequested_;
}

void EmbeddedHost::RaiseResize() {
  // A handler that changes its size calls back into here. Depths 0 to 8 pass, so nine calls can
  // nest and the tenth is dropped, which ends a control that keeps resizing itself. While the
  // control is being constructed control_ is still null, so size changes then raise nothing.
  if (!control_ || terminated_ || resizeDepth_ > 8) return;
  ++resizeDepth_;
  trace_.Add("event", EventName("UserControl_Resize"));
  control_->UserControl_Resize();
  --resizeDepth_;
}

void EmbeddedHost::Resize(float widthTwips, float heightTwips) {
  if (!control_ || terminated_) return;
  site_->SetExtent(widthTwips, heightTwips);
  RaiseResize();
}

void EmbeddedHost::RecordState() {
  if (!control_) return;
  trace_.Add("state", StateJson());
}

void EmbeddedHost::Terminate() {
  if (!control_ || terminated_) return;
  // The state is taken before the terminate handler runs, so the record shows the control as it
  // last worked.
  RecordState();
  trace_.Add("event", EventName("UserControl_Terminate"));
  control_->UserControl_Terminate();
  // The control object stays alive until the destructor, but from here on events are no longer
  // passed to it.
  terminated_ = true;
}

Json EmbeddedHost::StateJson() {
  // Needs an existing control, since control_ is dereferenced; RecordState checks that first.
  return ControlStateJson(*control_, module_->geometry, site_->Width(), site_->Height());
}

}  // namespace startscreen::host
