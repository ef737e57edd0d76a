// IPersistStreamInit, IPersistPropertyBag and IPersistStorage: the control persists no
// properties, so every load and save succeeds with nothing, in a stream, a property bag or a
// compound file alike. A new or loaded control that has no site yet is initialized then.
#include "ocx/control/ControlObject.h"

#include "win32/com/Guarded.h"

namespace startscreen::component {

HRESULT ControlObject::GetClassID(CLSID* id) { return GetUserClassID(id); }
HRESULT ControlObject::IsDirty() { return S_FALSE; }

HRESULT ControlObject::Load(LPSTREAM) { return InitNew(); }
HRESULT ControlObject::Save(LPSTREAM, BOOL) { return S_OK; }

HRESULT ControlObject::GetSizeMax(ULARGE_INTEGER* size) {
  if (size == nullptr) return E_POINTER;
  size->QuadPart = 0;
  return S_OK;
}

HRESULT ControlObject::InitNew() {
  return com::Guarded([&] {
    InitializeWhenSited();
    return S_OK;
  });
}

HRESULT ControlObject::Load(IPropertyBag*, IErrorLog*) { return InitNew(); }
HRESULT ControlObject::Save(IPropertyBag*, BOOL, BOOL) { return S_OK; }

HRESULT ControlObject::InitNew(IStorage* storage) { return storage == nullptr ? E_POINTER : InitNew(); }
HRESULT ControlObject::Load(IStorage* storage) { return storage == nullptr ? E_POINTER : InitNew(); }
HRESULT ControlObject::Save(IStorage* storage, BOOL) { return storage == nullptr ? E_POINTER : S_OK; }
HRESULT ControlObject::SaveCompleted(IStorage*) { return S_OK; }
HRESULT ControlObject::HandsOffStorage() { return S_OK; }

}  // namespace startscreen::component
