// IProvideClassInfo2 and IDispatch: the class and its interfaces as the type library
// describes them; the dispatch interface has no members.
#include "ocx/control/ControlObject.h"

#include "ocx/control/Identifiers.h"

namespace startscreen::component {

// Answers questions about the control's types from the module's type library and turns down every
// late-bound call. The class and dispatch descriptions both come from one lookup by GUID, which
// clears the caller's pointer before it can fail and reports TYPE_E_CANTLOADLIBRARY when there is
// no library.
HRESULT ControlObject::TypeInfo(REFGUID guid, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  ITypeLib* library = module_.TypeLibrary();
  if (library == nullptr) return TYPE_E_CANTLOADLIBRARY;
  return library->GetTypeInfoOfGuid(guid, info);
}

// --- IProvideClassInfo, IProvideClassInfo2

HRESULT ControlObject::GetClassInfo(ITypeInfo** info) { return TypeInfo(kClassId, info); }

HRESULT ControlObject::GetGUID(DWORD kind, GUID* guid) {
  if (guid == nullptr) return E_POINTER;
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  *guid = kEventsId;
  return S_OK;
}

// --- IDispatch

HRESULT ControlObject::GetTypeInfoCount(UINT* count) {
  // The count is 0 without a type library, which tells a caller beforehand that GetTypeInfo has
  // nothing to give.
  if (count == nullptr) return E_POINTER;
  *count = module_.TypeLibrary() != nullptr ? 1 : 0;
  return S_OK;
}

HRESULT ControlObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  // Index 0 passes even when the count is 0; the missing library is then reported by TypeInfo.
  if (index != 0) return DISP_E_BADINDEX;
  return TypeInfo(kDispatchId, info);
}

HRESULT ControlObject::GetIDsOfNames(REFIID riid, LPOLESTR*, UINT count, LCID, DISPID* ids) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  // Every requested slot is filled, so with a count of 3, ids[0] to ids[2] all become
  // DISPID_UNKNOWN.
  if (ids != nullptr)
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT ControlObject::Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace startscreen::component
