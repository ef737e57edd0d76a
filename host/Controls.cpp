/*
 * Supplies the start control with simple in-memory child objects: labels and images that hold what
 * is set on them, a text lookup, and timers that know when they are due. HostSite hands the
 * objects out and owns none of them; for timers it also keeps raw pointers, which a removal
 * callback takes out again. A timer does not fire by itself here: due_ is a time on the shared
 * clock, and Rearm moves it on.
 */
#include "host/Controls.h"

#include <algorithm>

#include "runtime/Cp1252.h"

namespace startscreen::host {

const char* const kDefaultText15001 = "This visualization needs a screen of at least";
const char* const kDefaultText15002 = "pixels.";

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

class Label final : public Placed<LangLabel> {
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

class Image final : public Placed<ImageControl> {
 public:
  PicturePtr Picture() const override { return picture_; }
  void SetPicture(PicturePtr p) override { picture_ = std::move(p); }

 private:
  PicturePtr picture_;
};

// Holds a reference to the text map, not a copy, so the map has to outlive the selector.
class Selector final : public LangSelect {
 public:
  explicit Selector(const std::map<std::string, std::string>& texts) : texts_(texts) {}
  void SetLanguage(int32_t code) override { language_ = code; }
  std::string LookupText(const std::string& key) override {
    // Keys arrive in code page 1252 while the map is in UTF-8, so both key and text are converted.
    // A text in the map wins over the two defaults below; an unknown key gives an empty string.
    const auto it = texts_.find(Cp1252ToUtf8(key));
    if (it != texts_.end()) return Utf8ToCp1252(it->second);
    if (key == "standard.15001") return kDefaultText15001;
    if (key == "standard.15002") return kDefaultText15002;
    return "";
  }

 private:
  const std::map<std::string, std::string>& texts_;
  int32_t language_ = 0;
};

}  // namespace

void HostTimer::SetInterval(int32_t ms) {
  interval_ = ms;
  // Starts a full new period from now, even if the timer is already running.
  due_ = clock_.ElapsedMs() + interval_;
}

void HostTimer::SetEnabled(bool enabled) {
  // Enabling a running timer again neither restarts its period nor adds a trace record.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) due_ = clock_.ElapsedMs() + interval_;
  Json f = Json::Object();
  f.Set("name", Cp1252ToUtf8(name_));
  f.Set("enabled", enabled_);
  trace_.Add("timer", std::move(f));
}

// Adds at least 1 ms, so due_ moves forward even with an interval of 0: Rearm(500) then gives 501.
void HostTimer::Rearm(int64_t from) { due_ = from + std::max<int32_t>(interval_, 1); }

void HostSite::SetWidth(float twips) {
  // An unchanged size raises no resize, so a resize handler can set the same width again without
  // looping.
  if (twips == width_) return;
  width_ = twips;
  resized_();
}

void HostSite::SetHeight(float twips) {
  if (twips == height_) return;
  height_ = twips;
  resized_();
}

std::unique_ptr<LangLabel> HostSite::CreateLangLabel(const std::string&) { return std::make_unique<Label>(); }

std::unique_ptr<ImageControl> HostSite::CreateImage(const std::string&) { return std::make_unique<Image>(); }

std::unique_ptr<TimerControl> HostSite::CreateTimer(const std::string& name) {
  // The callback captures this site, so it must not run once the site is gone.
  auto timer = std::make_unique<HostTimer>(clock_, trace_, name, [this](HostTimer* t) { std::erase(timers_, t); });
  timers_.push_back(timer.get());
  return timer;
}

std::unique_ptr<LangSelect> HostSite::CreateLangSelect(const std::string&) {
  return std::make_unique<Selector>(texts_);
}

}  // namespace startscreen::host
