#pragma once
// The controls the runtime embeds the start screen with: its site, the language labels and
// the selector, image controls and timers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hosting/ChildControls.h"
#include "host/embedded/Clock.h"
#include "host/embedded/Trace.h"
#include "module/ResolutionClasses.h"
#include "runtime/Runtime.h"

namespace startscreen::host {

// A timer of the control: the host delivers its ticks when they fall due.
class HostTimer final : public TimerControl {
 public:
  HostTimer(HostClock& clock, Trace& trace, std::string name, std::function<void(HostTimer*)> gone)
      : clock_(clock), trace_(trace), name_(std::move(name)), gone_(std::move(gone)) {}
  ~HostTimer() override { gone_(this); }
  int32_t Interval() const override { return interval_; }
  void SetInterval(int32_t ms) override;
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  // The name as the control gave it (Windows-1252).
  const std::string& name() const { return name_; }
  int64_t due() const { return due_; }
  void Rearm(int64_t from);

 private:
  HostClock& clock_;
  Trace& trace_;
  std::string name_;
  std::function<void(HostTimer*)> gone_;
  int32_t interval_ = 0;
  bool enabled_ = false;
  int64_t due_ = 0;
};

// The place of the control on the start picture: its size, the ambient user mode, and the
// child controls it creates.
class HostSite final : public ControlSite {
 public:
  // `texts`: the language table texts by key (UTF-8); `resized` is called when the control
  // changes its own size.
  HostSite(HostClock& clock, Trace& trace, bool userMode, const std::map<std::string, std::string>& texts,
           std::function<void()> resized)
      : clock_(clock), trace_(trace), userMode_(userMode), texts_(texts), resized_(std::move(resized)) {}

  bool AmbientUserMode() override { return userMode_; }
  float Width() override { return width_; }
  float Height() override { return height_; }
  void SetWidth(float twips) override;
  void SetHeight(float twips) override;
  // The container's own resizing, without calling back.
  void SetExtent(float w, float h) {
    width_ = w;
    height_ = h;
  }
  float width() const { return width_; }
  float height() const { return height_; }
  std::unique_ptr<LangLabel> CreateLangLabel(const std::string& name) override;
  std::unique_ptr<ImageControl> CreateImage(const std::string& name) override;
  std::unique_ptr<TimerControl> CreateTimer(const std::string& name) override;
  std::unique_ptr<LangSelect> CreateLangSelect(const std::string& name) override;

  // The timers alive, in the order they were created.
  const std::vector<HostTimer*>& timers() const { return timers_; }

 private:
  HostClock& clock_;
  Trace& trace_;
  bool userMode_;
  const std::map<std::string, std::string>& texts_;
  std::function<void()> resized_;
  std::vector<HostTimer*> timers_;
  float width_ = kDesignResolution.widthTwips();  // the design size, until the control sets its own
  float height_ = kDesignResolution.heightTwips();
};

}  // namespace startscreen::host
