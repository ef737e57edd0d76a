/*
 * Creates the labels, images, timers and text lookup that a control asks its surface for, and
 * passes their changes on to the owner. A changed label or image property asks the owner for a
 * redraw, and a changed surface size calls SizeChanged. Timers run on the owner's window: the
 * surface lists them by plain pointer, while the wrapper handed to the control owns the timer and
 * takes it off the list when destroyed. Because of these references, the owner must outlive the
 * labels and images, and the surface must outlive its timer wrappers.
 */
#include "win32/control/Surface.h"

#include <algorithm>

#include "runtime/Cp1252.h"

namespace startscreen::component {

namespace {

// Position, size and visibility of a child object; every change is drawn.
template <class Base>
class Placed : public Base {
 public:
  explicit Placed(SurfaceOwner& owner) : owner_(owner) {}
  float Left() const override { return left_; }
  float Top() const override { return top_; }
  float Width() const override { return width_; }
  float Height() const override { return height_; }
  bool Visible() const override { return visible_; }
  void SetLeft(float v) override { Change(left_, v); }
  void SetTop(float v) override { Change(top_, v); }
  void SetWidth(float v) override { Change(width_, v); }
  void SetHeight(float v) override { Change(height_, v); }
  void SetVisible(bool v) override { Change(visible_, v); }

 protected:
  // The setters of the derived classes go through here too. An equal value causes no redraw, and
  // the field is stored first so that a redraw done at once already sees the new value.
  template <class T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    owner_.Redraw();
  }

 private:
  SurfaceOwner& owner_;
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
};

class Label final : public Placed<LangLabel> {
 public:
  using Placed::Placed;
  std::string Text() const override { return text_; }
  void SetText(const std::string& t) override { Change(text_, t); }
  std::string FontClass() const override { return fontClass_; }
  void SetFontClass(const std::string& c) override { Change(fontClass_, c); }
  int16_t Alignment() const override { return alignment_; }
  void SetAlignment(int16_t a) override { Change(alignment_, a); }
  float FontSize() const override { return fontSize_; }
  void SetFontSize(float s) override { Change(fontSize_, s); }

 private:
  std::string text_, fontClass_;
  int16_t alignment_ = 0;
  float fontSize_ = 8.25f;
};

class Image final : public Placed<ImageControl> {
 public:
  using Placed::Placed;
  PicturePtr Picture() const override { return picture_; }
  void SetPicture(PicturePtr p) override { Change(picture_, p); }

 private:
  PicturePtr picture_;
};

// The runtime's language selector: the language the runtime would show, and its texts. The
// control's own texts of a too small screen are English, as the embedded runtime has them.
class Selector final : public LangSelect {
 public:
  void SetLanguage(int32_t code) override { language_ = code; }
  std::string LookupText(const std::string& key) override {
    if (key == "standard.15001") return "This visualization needs a screen of at least";
    if (key == "standard.15002") return "pixels.";
    return "";
  }

 private:
  int32_t language_ = 0;
};

// A wrapper that forgets the timer in the surface when the control lets it go.
class OwnedTimer final : public TimerControl {
 public:
  OwnedTimer(Surface& surface, std::unique_ptr<WindowTimer> timer)
      : surface_(surface), timer_(std::move(timer)) {}
  // The timer is stopped and taken off the list while it still exists; timer_ frees it only after
  // this body ends. Otherwise the window would keep receiving its ticks and the list would hold a
  // dangling pointer.
  ~OwnedTimer() override {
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

// Arms again even when the interval is unchanged, which restarts the running period. Zero or a
// negative value stops the ticks but leaves enabled_ as it is, so a later positive interval
// resumes them.
void WindowTimer::SetInterval(int32_t ms) {
  interval_ = ms;
  Arm();
}

// Only a real change is reported to the runtime, and the report goes out before the window's timer
// is started or stopped.
void WindowTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  host::Json f = host::Json::Object();
  f.Set("name", Cp1252ToUtf8(name_));
  f.Set("enabled", enabled_);
  surface_.runtime().Report("timer", f);
  Arm();
}

// Stops the timer without the report that SetEnabled sends, for use when the control releases it.
void WindowTimer::SetEnabledQuietly() {
  enabled_ = false;
  Arm();
}

void WindowTimer::Arm() {
  HWND window = surface_.owner().Window();
  // Without a window only the stored state changes, and ticking starts once Arm runs again with a
  // window. SetTimer on a null window would ignore id_ and create a timer that KillTimer could not
  // find by it.
  if (window == nullptr) return;
  if (enabled_ && interval_ > 0) {
    SetTimer(window, id_, static_cast<UINT>(interval_), nullptr);
  } else {
    KillTimer(window, id_);
  }
}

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
  return std::make_unique<Label>(owner_);
}

std::unique_ptr<ImageControl> Surface::CreateImage(const std::string&) {
  return std::make_unique<Image>(owner_);
}

std::unique_ptr<TimerControl> Surface::CreateTimer(const std::string& name) {
  auto timer = std::make_unique<WindowTimer>(*this, name, timers_.size() + 1);
  // The list takes the plain pointer before ownership moves into the wrapper below.
  timers_.push_back(timer.get());
  return std::make_unique<OwnedTimer>(*this, std::move(timer));
}

std::unique_ptr<LangSelect> Surface::CreateLangSelect(const std::string&) {
  return std::make_unique<Selector>();
}

void Surface::Forget(WindowTimer* timer) { std::erase(timers_, timer); }

}  // namespace startscreen::component
