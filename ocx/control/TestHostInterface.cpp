// IStartScreenTestHost: what a test host delivers that has no window message.
#include "ocx/control/ControlObject.h"

#include "control/Roster.h"
#include "win32/com/Guarded.h"

namespace startscreen::component {

// Every method here runs inside com::Guarded, and RecordState itself has no failure result of its
// own.
HRESULT ControlObject::RecordState() {
  return com::Guarded([&] {
    ReportState();
    return S_OK;
  });
}

HRESULT ControlObject::Tick(const char* timer, int count) {
  return com::Guarded([&]() -> HRESULT {
    if (timer == nullptr) return E_POINTER;
    const Child* child = FindChild(timer);
    if (child == nullptr || child->kind != ChildKind::Timer) return E_INVALIDARG;
    // control_ is tested again before each tick, so the loop ends early once the control is gone.
    // A count of zero or less delivers nothing and still returns S_OK.
    for (int i = 0; i < count && control_; ++i) RaiseTick(child->name);
    return S_OK;
  });
}

HRESULT ControlObject::ObjectRect(const char* name, RECT* pixels) {
  return com::Guarded([&]() -> HRESULT {
    if (name == nullptr || pixels == nullptr) return E_POINTER;
    const std::string wanted = name;
    if (wanted == "UserControl") {
      *pixels = {0, 0, PixelWidth(), PixelHeight()};
      return S_OK;
    }
    // A control array's name stands for its visible member.
    for (const Child& child : Roster()) {
      const ChildObject* object = ObjectOf(*control_, child);
      if (object == nullptr) continue;
      // An array's name matches only a visible member, and the first match in roster order gives
      // the box. With every member hidden, that name ends in E_INVALIDARG.
      const bool member = child.member >= 0 && wanted == child.array && object->Visible();
      if (wanted != child.name && !member) continue;
      const host::PixelBox box = host::BoxInPixels(*object, TppX(), TppY());
      *pixels = {box.left, box.top, box.right, box.bottom};
      return S_OK;
    }
    return E_INVALIDARG;
  });
}

HRESULT ControlObject::OmitFromDrawing(const char* name) {
  return com::Guarded([&]() -> HRESULT {
    if (name == nullptr) return E_POINTER;
    // The name is not checked against the roster, so an unknown one also returns S_OK. Draw passes
    // this set to PaintControl.
    omitted_.insert(name);
    RedrawEverything();
    return S_OK;
  });
}

}  // namespace startscreen::component
