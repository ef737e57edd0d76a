// IStartScreenTestHost: what a test host delivers that has no window message.
#include "ocx/control/ControlObject.h"

#include "ocx/control/Painter.h"
#include "win32/com/Guarded.h"

namespace startscreen::component {

HRESULT ControlObject::RecordState() {
  return com::Guarded([&] {
    ReportState();
    return S_OK;
  });
}

HRESULT ControlObject::Tick(const char* timer, int count) {
  return com::Guarded([&]() -> HRESULT {
    if (timer == nullptr) return E_POINTER;
    const std::string name = timer;
    if (name != "TimerLogo" && name != "TimerN\xE4" "chstesBild") return E_INVALIDARG;
    for (int i = 0; i < count && control_; ++i) RaiseTimer(name);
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
    for (const NamedObject& named : DrawnObjects(*control_)) {
      const bool logo = wanted == "Logo" && named.logoIndex >= 0 && named.object->Visible();
      if (named.name != wanted && !logo) continue;
      *pixels = PixelRect(*named.object, TppX(), TppY());
      return S_OK;
    }
    return E_INVALIDARG;
  });
}

HRESULT ControlObject::OmitFromDrawing(const char* name) {
  return com::Guarded([&]() -> HRESULT {
    if (name == nullptr) return E_POINTER;
    omitted_.insert(name);
    Redraw();
    return S_OK;
  });
}

}  // namespace startscreen::component
