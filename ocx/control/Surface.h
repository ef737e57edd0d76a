#pragma once
// The control's surface as the core sees it (ControlSite): its own size in twips, the child
// objects that live on it (labels and images, drawn by the control), and its two timers as
// window timers of the control's window.
#include "win32/WindowsApi.h"

#include <memory>
#include <string>
#include <vector>

#include "runtime/Runtime.h"
#include "ocx/runtime/WindowsRuntime.h"

namespace startscreen::component {

// What the surface asks of the control object that owns it.
class SurfaceOwner {
 public:
  virtual ~SurfaceOwner() = default;
  virtual bool AmbientUserMode() = 0;
  // The control's own size was set to a new value.
  virtual void SizeChanged() = 0;
  // Something drawn changed.
  virtual void Redraw() = 0;
  // The control's window; none while it is not active in place.
  virtual HWND Window() = 0;
};

class Surface;

// A timer of the control: a window timer while it is enabled and the control has a window.
class WindowTimer final : public TimerControl {
 public:
  WindowTimer(Surface& surface, std::string name, UINT_PTR id)
      : surface_(surface), name_(std::move(name)), id_(id) {}
  int32_t Interval() const override { return interval_; }
  void SetInterval(int32_t ms) override;
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  const std::string& name() const { return name_; }
  UINT_PTR id() const { return id_; }
  // Sets or kills the window timer as the timer stands.
  void Arm();
  // Stops the window timer without a trace record, when the control lets the timer go.
  void SetEnabledQuietly();

 private:
  Surface& surface_;
  std::string name_;
  UINT_PTR id_;
  int32_t interval_ = 0;
  bool enabled_ = false;
};

class Surface final : public ControlSite {
 public:
  Surface(WindowsRuntime& runtime, SurfaceOwner& owner) : runtime_(runtime), owner_(owner) {}

  bool AmbientUserMode() override { return owner_.AmbientUserMode(); }
  float Width() override { return width_; }
  float Height() override { return height_; }
  void SetWidth(float twips) override;
  void SetHeight(float twips) override;
  std::unique_ptr<LangLabel> CreateLangLabel(const std::string& name) override;
  std::unique_ptr<ImageControl> CreateImage(const std::string& name) override;
  std::unique_ptr<TimerControl> CreateTimer(const std::string& name) override;
  std::unique_ptr<LangSelect> CreateLangSelect(const std::string& name) override;

  // A size the container gave, without the resize event.
  void SetSize(float widthTwips, float heightTwips) {
    width_ = widthTwips;
    height_ = heightTwips;
  }
  WindowsRuntime& runtime() { return runtime_; }
  SurfaceOwner& owner() { return owner_; }
  // The timers, as they were made; those of a destroyed control are gone.
  const std::vector<WindowTimer*>& timers() const { return timers_; }
  void Forget(WindowTimer* timer);

 private:
  WindowsRuntime& runtime_;
  SurfaceOwner& owner_;
  float width_ = 19200;
  float height_ = 15360;
  std::vector<WindowTimer*> timers_;
};

}  // namespace startscreen::component
