#pragma once
// The control's child objects as one table: each with its name, its kind, its design-time
// settings and the handler of the event it raises (a click, a tick), in the order the control
// creates them. The labels and images come first, in the order they lie on the surface, the
// later one on top. The control creates its children from the table; its hosts describe,
// draw and hit them by it.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "runtime/Controls.h"

namespace startscreen {

class StartScreen;

enum class ChildKind { Label, Image, Selector, Timer };

// Where the control keeps a child: the member that holds it (one function for its kind).
struct ChildSlot {
  std::unique_ptr<LangLabel>& (*label)(StartScreen&) = nullptr;
  std::unique_ptr<ImageControl>& (*image)(StartScreen&) = nullptr;
  std::unique_ptr<LangSelect>& (*selector)(StartScreen&) = nullptr;
  std::unique_ptr<TimerControl>& (*timer)(StartScreen&) = nullptr;
};

struct Child {
  // Its name as the runtime and the state record know it (Windows-1252): a member of the
  // control array Logo is "Logo(0)" or "Logo(1)".
  const char* name;
  ChildKind kind;
  // The control array it belongs to ("Logo") and its index there; its own name and -1 for an
  // object of its own.
  const char* array;
  int16_t member;
  ChildSlot slot;
  // Design-time settings: place and size in twips and visibility (labels and images), the
  // label's text and font size in points, the image's picture (none without a function), the
  // timer's interval in milliseconds.
  float left = 0, top = 0, width = 0, height = 0;
  bool visible = false;
  const char* text = "";
  float fontSize = 0;
  PicturePtr (*picture)() = nullptr;
  int32_t interval = 0;
  // The handler of its event (a click on a label or image, a tick of a timer) and its name
  // (Windows-1252); none when the object takes its clicks without one.
  const char* handler = nullptr;
  void (*raise)(StartScreen& control, int16_t member) = nullptr;
};

// Every child object, in the order of creation.
std::span<const Child> Roster();
// The child of this name; null for another name.
const Child* FindChild(std::string_view name);
// The label or image a child of a living control is; null for a selector or a timer.
ChildObject* ObjectOf(StartScreen& control, const Child& child);
const ChildObject* ObjectOf(const StartScreen& control, const Child& child);

}  // namespace startscreen
