// IOleObject: the control embedded in its container, its site, verbs and extent.
#include "ocx/control/ControlObject.h"

#include <cmath>

#include "ocx/control/Identifiers.h"
#include "win32/com/Guarded.h"

namespace startscreen::component {

namespace {

// HIMETRIC (1/100 mm) from twips.
LONG HimetricFromTwips(float twips) { return static_cast<LONG>(std::lround(twips * 2540.0f / 1440.0f)); }

}  // namespace

HRESULT ControlObject::SetClientSite(IOleClientSite* site) {
  clientSite_ = com::ComPtr<IOleClientSite>(site);
  return S_OK;
}

HRESULT ControlObject::GetClientSite(IOleClientSite** site) { return clientSite_.CopyTo(site); }

HRESULT ControlObject::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

HRESULT ControlObject::Close(DWORD) {
  return com::Guarded([&] { return InPlaceDeactivate(); });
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
    switch (verb) {
      case OLEIVERB_PRIMARY:
      case OLEIVERB_SHOW:
      case OLEIVERB_INPLACEACTIVATE:
      case OLEIVERB_UIACTIVATE:
        return Activate(activeSite != nullptr ? activeSite : clientSite_.get(), position);
      case OLEIVERB_HIDE:
        if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
        return S_OK;
      default:
        return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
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

HRESULT ControlObject::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (size == nullptr) return E_POINTER;
  size->cx = HimetricFromTwips(surface_.Width());
  size->cy = HimetricFromTwips(surface_.Height());
  return S_OK;
}

HRESULT ControlObject::Advise(IAdviseSink*, DWORD* connection) {
  if (connection != nullptr) *connection = 0;
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT ControlObject::Unadvise(DWORD) { return OLE_E_NOCONNECTION; }

HRESULT ControlObject::EnumAdvise(IEnumSTATDATA** advise) {
  if (advise != nullptr) *advise = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT ControlObject::GetMiscStatus(DWORD aspect, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = aspect == DVASPECT_CONTENT ? kMiscStatus : 0;
  return S_OK;
}

HRESULT ControlObject::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

}  // namespace startscreen::component
