#pragma once
// The control's events as both hosts raise them, by name: each first records an "event"
// record with its handler's name (UTF-8), then calls the handler. A click goes to a child
// object by its name or its control array's, or to the control's surface ("UserControl"); a
// tick to a timer by its name; the resize event is not raised again inside eight of itself,
// so that a control resizing itself in its resize handler cannot go on without end.
#include <string>
#include <string_view>
#include <vector>

#include "control/Roster.h"
#include "control/StartScreen.h"
#include "hosting/TraceSink.h"

namespace startscreen::host {

class EventTable {
 public:
  EventTable(StartScreen& control, TraceSink& sink) : control_(control), sink_(sink) {}
  EventTable(const EventTable&) = delete;
  EventTable& operator=(const EventTable&) = delete;

  // The names a click reaches (UTF-8): each child object with a click handler (a control
  // array by its own name, once) and the surface.
  static const std::vector<std::string>& ClickTargets();
  // The names of the timers (UTF-8).
  static const std::vector<std::string>& TimerNames();
  // The topmost visible label or image at a point in pixels of the control; null for the
  // surface.
  static const Child* ChildAt(StartScreen& control, long x, long y, float twipsPerPixelX, float twipsPerPixelY);

  void Initialize();
  void Show();
  void Resize();
  void Terminate();
  // A click on the target of this name (UTF-8, one of ClickTargets()); a control array's
  // name stands for its visible member. False for another name.
  bool Click(std::string_view target);
  // A click on this child: its handler, or nothing for one that takes its clicks without one;
  // null is the surface.
  void Click(const Child* child);
  // A tick of the timer of this name (Windows-1252); false for another name.
  bool Tick(std::string_view timer);

 private:
  template <class Handler>
  void Raise(const std::string& handler, Handler call);

  StartScreen& control_;
  TraceSink& sink_;
  int resizeDepth_ = 0;
};

}  // namespace startscreen::host
