// IOleObject: the control embedded in its container, its site and its initialization there,
// verbs, extent, and the advise sinks told when it closes.
#include "ocx/control/ControlObject.h"

#include "ocx/control/Identifiers.h"
#include "win32/com/Guarded.h"

namespace startscreen::component {

HRESULT ControlObject::SetClientSite(IOleClientSite* site) {
  return com::Guarded([&]() -> HRESULT {
    clientSite_ = com::ComPtr<IOleClientSite>(site);
    if (!clientSite_) return S_OK;
    verbSite_.Reset();
    // Message boxes before the control has a window of its own are modal to the container's.
    if (const com::ComPtr<IOleWindow> window = clientSite_.As<IOleWindow>()) {
      HWND container = nullptr;
      if (SUCCEEDED(window->GetWindow(&container)) && container != nullptr)
        runtime_.SetOwnerWindow(GetAncestor(container, GA_ROOT));
    }
    InitializeWhenSited();
    return S_OK;
  });
}

void ControlObject::InitializeWhenSited() {
  if (initialized_ || !control_ || !AmbientUserMode()) return;
  initialized_ = true;
  Raise([](host::EventTable& e) { e.Initialize(); });
  ReportState();
  // A window already shown shows the control now.
  if (window_ != nullptr && visible_) {
    visible_ = false;
    PostMessageA(window_, kCheckVisible, 0, 0);
  }
}

HRESULT ControlObject::GetClientSite(IOleClientSite** site) { return clientSite_.CopyTo(site); }

HRESULT ControlObject::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

// The control has nothing to save; it leaves its container's window and tells its advise
// sinks that it closed.
HRESULT ControlObject::Close(DWORD) {
  return com::Guarded([&]() -> HRESULT {
    InPlaceDeactivate();
    if (adviseHolder_) adviseHolder_->SendOnClose();
    return S_OK;
  });
}

HRESULT ControlObject::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

HRESULT ControlObject::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT ControlObject::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

HRESULT ControlObject::GetClipboardData(DWORD, IDataObject** data) {
  if (data != nullptr) *data = nullptr;
  return E_NOTIMPL;
}

HRESULT ControlObject::DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND,
                              LPCRECT position) {
  return com::Guarded([&]() -> HRESULT {
    if (!clientSite_ && activeSite != nullptr) verbSite_ = com::ComPtr<IOleClientSite>(activeSite);
    IOleClientSite* site = activeSite != nullptr ? activeSite : clientSite_.get();
    switch (verb) {
      case OLEIVERB_PRIMARY:
      case OLEIVERB_SHOW:
      case OLEIVERB_INPLACEACTIVATE:
        InitializeWhenSited();
        return Activate(site, position);
      case OLEIVERB_UIACTIVATE: {
        InitializeWhenSited();
        const HRESULT active = Activate(site, position);
        return FAILED(active) ? active : UIActivate();
      }
      case OLEIVERB_HIDE:
        UIDeactivate();
        if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
        return S_OK;
      default: {
        if (verb < 0) return E_NOTIMPL;
        // A verb it does not know is taken for the primary one.
        InitializeWhenSited();
        const HRESULT active = Activate(site, position);
        return FAILED(active) ? active : OLEOBJ_S_INVALIDVERB;
      }
    }
  });
}

HRESULT ControlObject::EnumVerbs(IEnumOLEVERB** verbs) { return OleRegEnumVerbs(kClassId, verbs); }

HRESULT ControlObject::Update() { return S_OK; }

HRESULT ControlObject::IsUpToDate() { return S_OK; }

HRESULT ControlObject::GetUserClassID(CLSID* id) {
  if (id == nullptr) return E_POINTER;
  *id = kClassId;
  return S_OK;
}

HRESULT ControlObject::GetUserType(DWORD form, LPOLESTR* type) {
  return OleRegGetUserType(kClassId, form, type);
}

// Containers give extents in different units: the control takes its size from the in-place
// rectangle and only remembers what it was told here.
HRESULT ControlObject::SetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (size == nullptr) return E_POINTER;
  return S_OK;
}

// The control's size in pixels of the screen, in HIMETRIC at the screen's DPI: a container
// that converts it back gets the same pixels.
HRESULT ControlObject::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (size == nullptr) return E_POINTER;
  size->cx = MulDiv(PixelWidth(), 2540, runtime_.ScreenDotsPerInchX());
  size->cy = MulDiv(PixelHeight(), 2540, runtime_.ScreenDotsPerInchY());
  return S_OK;
}

HRESULT ControlObject::Advise(IAdviseSink* sink, DWORD* connection) {
  if (connection == nullptr) return E_POINTER;
  *connection = 0;
  if (!adviseHolder_ && FAILED(CreateOleAdviseHolder(adviseHolder_.Put()))) return E_OUTOFMEMORY;
  return adviseHolder_->Advise(sink, connection);
}

HRESULT ControlObject::Unadvise(DWORD connection) {
  if (!adviseHolder_) return OLE_E_NOCONNECTION;
  return adviseHolder_->Unadvise(connection);
}

HRESULT ControlObject::EnumAdvise(IEnumSTATDATA** advise) {
  if (advise == nullptr) return E_POINTER;
  *advise = nullptr;
  if (!adviseHolder_ && FAILED(CreateOleAdviseHolder(adviseHolder_.Put()))) return E_OUTOFMEMORY;
  return adviseHolder_->EnumAdvise(advise);
}

HRESULT ControlObject::GetMiscStatus(DWORD aspect, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = aspect == DVASPECT_CONTENT ? kMiscStatus : 0;
  return S_OK;
}

HRESULT ControlObject::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

}  // namespace startscreen::component
