// The control object's life: its making (UserControl_Initialize), its interfaces, what its
// surface asks of it, and its end (UserControl_Terminate).
#include "ocx/control/ControlObject.h"

#include <cmath>

#include "hosting/ControlState.h"
#include "ocx/control/Identifiers.h"
#include "win32/com/Guarded.h"

namespace startscreen::component {

ControlObject::ControlObject(ControlModule& module)
    : module_(module), runtime_(module_.Runtime()), surface_(runtime_, *this), events_(*this) {
  module_.Lock();
  try {
    control_ = std::make_unique<StartScreen>(module_.Core(), surface_);
    table_ = std::make_unique<host::EventTable>(*control_, runtime_);
    Raise([](host::EventTable& e) { e.Initialize(); });
    ReportState();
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
    if (control_) {
      ReportState();
      Raise([](host::EventTable& e) { e.Terminate(); });
      table_.reset();
      control_.reset();
    }
  } catch (...) {
  }
  clientSite_.Reset();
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

bool ControlObject::AmbientUserMode() {
  if (!clientSite_) return true;
  const com::ComPtr<IDispatch> ambient = clientSite_.As<IDispatch>();
  if (!ambient) return true;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  const HRESULT read = ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT,
                                       DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
  bool userMode = true;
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

void ControlObject::Redraw() {
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
  if (viewSink_) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
}

HRESULT CreateControlObject(ControlModule& module, REFIID riid, void** object) {
  return com::Guarded([&]() -> HRESULT {
    const auto control = com::ComPtr<IOleObject>::Adopt(new ControlObject(module));
    return control->QueryInterface(riid, object);
  });
}

}  // namespace startscreen::component
