#pragma once
// The child objects the control creates on its site, as the runtime keeps them: language
// labels and image controls that hold their properties, and the English texts of the
// language tables that the start needs when no table gives them. The embedded runtime and
// the Windows control both make their children from these; the Windows control redraws after
// each change.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "runtime/Runtime.h"

namespace startscreen::host {

// The texts of a too small screen, as the runtime's tables hold them in English.
inline constexpr const char* kDefaultText15001 = "This visualization needs a screen of at least";
inline constexpr const char* kDefaultText15002 = "pixels.";

// The English text of a language table key; empty for a key without one.
inline std::string DefaultLanguageText(const std::string& key) {
  if (key == "standard.15001") return kDefaultText15001;
  if (key == "standard.15002") return kDefaultText15002;
  return "";
}

// Position, size and visibility, as every child object keeps them; `changed` is called after
// a property took a new value.
template <class Base>
class Placed : public Base {
 public:
  explicit Placed(std::function<void()> changed = {}) : changed_(std::move(changed)) {}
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
  template <class T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    if (changed_) changed_();
  }

 private:
  std::function<void()> changed_;
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
};

class StoredLabel final : public Placed<LangLabel> {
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

class StoredImage final : public Placed<ImageControl> {
 public:
  using Placed::Placed;
  PicturePtr Picture() const override { return picture_; }
  void SetPicture(PicturePtr p) override { Change(picture_, p); }

 private:
  PicturePtr picture_;
};

}  // namespace startscreen::host
