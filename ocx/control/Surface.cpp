/*
 * Supplies the control's surface with its size, its child objects and its timers. Labels and
 * images ask the owning control to redraw through a callback, and size changes are reported to it
 * as well. Timers run as window timers on the owner's window: the surface keeps a plain list of
 * them, while a wrapper handed to the caller owns each one and takes it off that list when
 * destroyed.
 */
#include "ocx/control/Surface.h"

#include <algorithm>

#include "hosting/ChildControls.h"
#include "runtime/Cp1252.h"

namespace startscreen::component {

namespace {

// The runtime's language selector: the language the runtime would show, and its texts: the
// English ones of a too small screen.
class Selector final : public LangSelect {
 public:
  // The code is only stored; LookupText answers by key alone.
  void SetLanguage(int32_t code) override { language_ = code; }
  std::string LookupText(const std::string& key) override { return host::DefaultLanguageText(key); }

 private:
  int32_t language_ = 0;
};

// A wrapper that forgets the timer in the surface when the control lets it go.
class OwnedTimer final : public TimerControl {
 public:
  OwnedTimer(Surface& surface, std::unique_ptr<WindowTimer> timer)
      : surface_(surface), timer_(std::move(timer)) {}
  ~OwnedTimer() override {
    // The window timer is stopped and the list entry removed while the object still exists;
    // `timer_` is freed only after this body, so the list never holds a dangling pointer.
    timer_->SetEnabledQuietly();
    surface_.Forget(timer_.get());
  }
  int32_t Interval() const override { return timer_->Interval(); }
  void SetInterval(int32_t ms) override { timer_->SetInterval(ms); }
  bool Enabled() const override { return timer_->Enabled(); }
  void SetEnabled(bool enabled) override { timer_->SetEnabled(enabled); }

 private:
  Surface& surface_;
  std::unique_ptr<WindowTimer> timer_;
};

}  // namespace

void WindowTimer::SetInterval(int32_t ms) {
  interval_ = ms;
  Arm();
}

// Only a real change is recorded and re-arms; setting the same value again does not restart a
// running interval.
void WindowTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  host::Json f = host::Json::Object();
  f.Set("name", Cp1252ToUtf8(name_));
  f.Set("enabled", enabled_);
  surface_.runtime().Record("timer", std::move(f));
  Arm();
}

// Unlike SetEnabled, this leaves no "timer" record.
void WindowTimer::SetEnabledQuietly() {
  enabled_ = false;
  Arm();
}

// Without a window the settings are merely kept; the control arms each listed timer once its
// window is created. SetTimer with an id already in use replaces that timer, so a new interval
// counts from now. An interval of 0 or less stops it.
void WindowTimer::Arm() {
  HWND window = surface_.owner().Window();
  if (window == nullptr) return;
  if (enabled_ && interval_ > 0) {
    SetTimer(window, id_, static_cast<UINT>(interval_), nullptr);
  } else {
    KillTimer(window, id_);
  }
}

// An unchanged width returns early, so the owner hears only of real changes.
void Surface::SetWidth(float twips) {
  if (twips == width_) return;
  width_ = twips;
  owner_.SizeChanged();
}

void Surface::SetHeight(float twips) {
  if (twips == height_) return;
  height_ = twips;
  owner_.SizeChanged();
}

std::unique_ptr<LangLabel> Surface::CreateLangLabel(const std::string&) {
  return std::make_unique<host::StoredLabel>([&owner = owner_] { owner.Redraw(); });
}

std::unique_ptr<ImageControl> Surface::CreateImage(const std::string&) {
  return std::make_unique<host::StoredImage>([&owner = owner_] { owner.Redraw(); });
}

std::unique_ptr<TimerControl> Surface::CreateTimer(const std::string& name) {
  auto timer = std::make_unique<WindowTimer>(*this, name, timers_.size() + 1);
  // The list borrows the pointer; ownership moves to the wrapper returned below.
  timers_.push_back(timer.get());
  return std::make_unique<OwnedTimer>(*this, std::move(timer));
}

std::unique_ptr<LangSelect> Surface::CreateLangSelect(const std::string&) {
  return std::make_unique<Selector>();
}

void Surface::Forget(WindowTimer* timer) { std::erase(timers_, timer); }

}  // namespace startscreen::component
