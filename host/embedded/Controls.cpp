/*
 * Supplies the controls a form asks its site for: stored labels and images, a language selector,
 * and timers that compute when they are due from the host's clock. The site keeps plain pointers
 * to its timers while the caller owns them.
 */
#include "host/embedded/Controls.h"

#include <algorithm>

#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

class Selector final : public LangSelect {
 public:
  explicit Selector(const std::map<std::string, std::string>& texts) : texts_(texts) {}
  void SetLanguage(int32_t code) override { language_ = code; }
  std::string LookupText(const std::string& key) override {
    // The map's keys are UTF-8 and the caller's Cp1252, so both key and text are converted; a
    // missing key falls back to the default text.
    const auto it = texts_.find(Cp1252ToUtf8(key));
    if (it != texts_.end()) return Utf8ToCp1252(it->second);
    return DefaultLanguageText(key);
  }

 private:
  const std::map<std::string, std::string>& texts_;
  int32_t language_ = 0;
};

}  // namespace

void HostTimer::SetInterval(int32_t ms) {
  interval_ = ms;
  // A new interval restarts the countdown from now.
  due_ = clock_.ElapsedMs() + interval_;
}

void HostTimer::SetEnabled(bool enabled) {
  // Enabling a running timer again does not postpone it.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) due_ = clock_.ElapsedMs() + interval_;
  trace_.AddMade("timer", [&] {
    Json f = Json::Object();
    f.Set("name", Cp1252ToUtf8(name_));
    f.Set("enabled", enabled_);
    return f;
  });
}

// At least 1 ms is added, so an interval of 0 still moves the due time past `from`.
void HostTimer::Rearm(int64_t from) { due_ = from + std::max<int32_t>(interval_, 1); }

void HostSite::SetWidth(float twips) {
  if (twips == width_) return;
  width_ = twips;
  resized_();
}

void HostSite::SetHeight(float twips) {
  if (twips == height_) return;
  height_ = twips;
  resized_();
}

std::unique_ptr<LangLabel> HostSite::CreateLangLabel(const std::string&) { return std::make_unique<StoredLabel>(); }

std::unique_ptr<ImageControl> HostSite::CreateImage(const std::string&) { return std::make_unique<StoredImage>(); }

std::unique_ptr<TimerControl> HostSite::CreateTimer(const std::string& name) {
  // The callback captures this site, so the site must outlive its timers.
  auto timer = std::make_unique<HostTimer>(clock_, trace_, name, [this](HostTimer* t) { std::erase(timers_, t); });
  timers_.push_back(timer.get());
  return timer;
}

std::unique_ptr<LangSelect> HostSite::CreateLangSelect(const std::string&) {
  return std::make_unique<Selector>(texts_);
}

}  // namespace startscreen::host
