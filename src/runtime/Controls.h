#pragma once
// The controls the start screen is made of: the runtime's language label and language
// selector, and the host's image and timer controls. The host creates them (ControlSite);
// the control sets and reads their properties.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace startscreen {

// A loaded picture. `name` is the full path it was loaded from, or the name of a built-in
// bitmap.
struct Picture {
  std::string name;
  int width = 0;
  int height = 0;
};
using PicturePtr = std::shared_ptr<const Picture>;

// Late-bound access by property name, as the control reaches its child objects through the
// dispatch interface. An unknown property throws "Object doesn't support this property or
// method". Nested properties are named with a period ("Font.Size").
class Dispatch {
 public:
  virtual ~Dispatch() = default;
  virtual std::string TypeName() const = 0;
  virtual Variant GetProperty(std::string_view name) = 0;
  virtual void SetProperty(std::string_view name, const Variant& value) = 0;
};

// A child object placed on the control: position and size in twips, and visibility.
// Its late-bound properties "Left", "Top", "Width", "Height" and "Visible" map to these.
class ChildObject : public Dispatch {
 public:
  virtual float Left() const = 0;
  virtual float Top() const = 0;
  virtual float Width() const = 0;
  virtual float Height() const = 0;
  virtual bool Visible() const = 0;
  virtual void SetLeft(float v) = 0;
  virtual void SetTop(float v) = 0;
  virtual void SetWidth(float v) = 0;
  virtual void SetHeight(float v) = 0;
  virtual void SetVisible(bool v) = 0;

  Variant GetProperty(std::string_view name) override;
  void SetProperty(std::string_view name, const Variant& value) override;

 protected:
  // Properties beyond the common ones; return false for an unknown name.
  virtual bool GetExtra(std::string_view name, Variant& value);
  virtual bool SetExtra(std::string_view name, const Variant& value);
};

// The runtime's language label ("LangLabel"): a text (dispatch id 28), a font class,
// an alignment (0, 1, 2 left to right; 3, 4, 5 their right-to-left forms) and a font size.
// Late-bound names: "Text", "FontClass", "Alignment", "Font.Size".
class LangLabel : public ChildObject {
 public:
  std::string TypeName() const override { return "LangLabel"; }
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string FontClass() const = 0;
  virtual void SetFontClass(const std::string& fontClass) = 0;
  virtual int16_t Alignment() const = 0;
  virtual void SetAlignment(int16_t alignment) = 0;
  virtual float FontSize() const = 0;
  virtual void SetFontSize(float size) = 0;

 protected:
  bool GetExtra(std::string_view name, Variant& value) override;
  bool SetExtra(std::string_view name, const Variant& value) override;
};

// The host's image control ("Image"): a picture stretched to its frame. It has no font.
class ImageControl : public ChildObject {
 public:
  std::string TypeName() const override { return "Image"; }
  virtual PicturePtr Picture() const = 0;
  virtual void SetPicture(PicturePtr picture) = 0;
};

// The host's timer control.
class TimerControl {
 public:
  virtual ~TimerControl() = default;
  virtual int32_t Interval() const = 0;
  virtual void SetInterval(int32_t ms) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

// The runtime's language selector ("LangSelect").
class LangSelect {
 public:
  virtual ~LangSelect() = default;
  virtual void SetLanguage(int32_t code) = 0;  // dispatch id 32
  virtual std::string LookupText(const std::string& key) = 0;  // dispatch id 34
};

}  // namespace startscreen
