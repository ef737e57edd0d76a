// The control object's life: its making (the child objects with their design-time settings),
// its interfaces, what its surface asks of it, and its end (UserControl_Terminate, when it
// was initialized).
#include "ocx/control/ControlObject.h"

#include <cmath>

#include "hosting/ControlState.h"
#include "ocx/control/Painter.h"
#include "ocx/control/Identifiers.h"
#include "win32/com/Guarded.h"

namespace startscreen::component {

ControlObject::ControlObject(ControlModule& module)
    : module_(module), runtime_(module_.Runtime()), surface_(runtime_, *this), events_(*this) {
  module_.Lock();
  try {
    control_ = std::make_unique<StartScreen>(module_.Core(), surface_);
    table_ = std::make_unique<host::EventTable>(*control_, runtime_);
  } catch (...) {
    table_.reset();
    control_.reset();
    module_.Unlock();
    throw;
  }
}

ControlObject::~ControlObject() {
  try {
    InPlaceDeactivate();
    if (control_ && initialized_) {
      ReportState();
      Raise([](host::EventTable& e) { e.Terminate(); });
    }
    table_.reset();
    control_.reset();
  } catch (...) {
  }
  clientSite_.Reset();
  verbSite_.Reset();
  adviseHolder_.Reset();
  viewSink_.Reset();
  module_.Unlock();
}

com::InterfaceMap<ControlObject> ControlObject::Interfaces() {
  using Self = ControlObject;
  static const com::InterfaceRow<Self> rows[] = {
      com::Row<Self, IOleObject>(IID_IUnknown),
      com::Row<Self, IOleObject>(),
      com::Row<Self, IOleInPlaceObject>(IID_IOleWindow),
      com::Row<Self, IOleInPlaceObject>(),
      com::Row<Self, IOleInPlaceActiveObject>(),
      com::Row<Self, IOleControl>(),
      com::Row<Self, IViewObject2>(IID_IViewObject),
      com::Row<Self, IViewObject2>(),
      com::Row<Self, IPersistStreamInit>(IID_IPersist),
      com::Row<Self, IPersistStreamInit>(),
      com::Row<Self, IPersistPropertyBag>(),
      com::Row<Self, IPersistStorage>(),
      com::Row<Self, IQuickActivate>(),
      com::Row<Self, IConnectionPointContainer>(),
      com::Row<Self, IProvideClassInfo2>(IID_IProvideClassInfo),
      com::Row<Self, IProvideClassInfo2>(),
      com::Row<Self, IDispatch>(),
      com::Row<Self, IDispatch>(kDispatchId),
      com::Row<Self, IStartScreenTestHost>(),
  };
  return rows;
}

int ControlObject::PixelWidth() { return static_cast<int>(std::lround(surface_.Width() / TppX())); }
int ControlObject::PixelHeight() { return static_cast<int>(std::lround(surface_.Height() / TppY())); }

host::DisplayList ControlObject::Face() {
  return host::ComputeDisplayList(*control_, surface_.Width(), surface_.Height(), TppX(), TppY());
}

void ControlObject::ReportState() {
  if (!runtime_.Observed() || !control_) return;
  runtime_.Record("state", host::ControlStateJson(*control_, module_.Core().geometry,
                                                  surface_.Width(), surface_.Height()));
}

// --- SurfaceOwner

// A site without ambient properties counts as run time, unless QuickActivate said otherwise.
bool ControlObject::AmbientUserMode() {
  const bool otherwise = quickUserMode_ != 0;
  IOleClientSite* site = AmbientSite();
  if (site == nullptr) return otherwise;
  const com::ComPtr<IDispatch> ambient = com::ComPtr<IOleClientSite>(site).As<IDispatch>();
  if (!ambient) return otherwise;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  const HRESULT read = ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT,
                                       DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
  bool userMode = otherwise;
  if (SUCCEEDED(read) && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BOOL)))
    userMode = value.boolVal != VARIANT_FALSE;
  VariantClear(&value);
  return userMode;
}

void ControlObject::SizeChanged() {
  if (window_ != nullptr) {
    RECT box = position_;
    box.right = box.left + PixelWidth();
    box.bottom = box.top + PixelHeight();
    position_ = box;
    SetWindowPos(window_, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (inPlaceSite_) inPlaceSite_->OnPosRectChange(&box);
  }
  RaiseResize();
}

// Only what changed is drawn again: a turn of the logo repaints the logo's frame, not the
// surface. The container's view sink hears of a change once per change that shows.
void ControlObject::Redraw() {
  if (!control_) return;
  host::DisplayList face = Face();
  const std::vector<RECT> changed = ChangedAreas(drawn_, face);
  drawn_ = std::move(face);
  if (changed.empty()) return;
  if (window_ != nullptr)
    for (const RECT& area : changed) InvalidateRect(window_, &area, FALSE);
  if (viewSink_) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
}

void ControlObject::RedrawEverything() {
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
  if (viewSink_) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
}

HRESULT CreateControlObject(ControlModule& module, REFIID riid, void** object) {
  // Nothing of the start runs here: a script or a toolbox that only makes the control gets
  // it at once.
  return com::Guarded([&]() -> HRESULT {
    const auto control = com::ComPtr<IOleObject>::Adopt(new ControlObject(module));
    return control->QueryInterface(riid, object);
  });
}

}  // namespace startscreen::component
