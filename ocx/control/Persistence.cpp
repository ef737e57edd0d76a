// IPersistStreamInit and IPersistPropertyBag: the control persists no properties, so every
// load and save succeeds with nothing.
#include "ocx/control/ControlObject.h"

namespace startscreen::component {

HRESULT ControlObject::GetClassID(CLSID* id) { return GetUserClassID(id); }
HRESULT ControlObject::IsDirty() { return S_FALSE; }
HRESULT ControlObject::Load(LPSTREAM) { return S_OK; }
HRESULT ControlObject::Save(LPSTREAM, BOOL) { return S_OK; }

HRESULT ControlObject::GetSizeMax(ULARGE_INTEGER* size) {
  if (size == nullptr) return E_POINTER;
  size->QuadPart = 0;
  return S_OK;
}

HRESULT ControlObject::InitNew() { return S_OK; }
HRESULT ControlObject::Load(IPropertyBag*, IErrorLog*) { return S_OK; }
HRESULT ControlObject::Save(IPropertyBag*, BOOL, BOOL) { return S_OK; }

}  // namespace startscreen::component
