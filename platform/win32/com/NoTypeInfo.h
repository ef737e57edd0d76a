#pragma once
// The two type-information methods of a dispatch interface that has no type information, as
// the host's own stand-in objects answer them (its site, its service stand-ins): no type
// information at all, and no index to ask for.
#include <oaidl.h>

namespace startscreen::com {

// IDispatch::GetTypeInfoCount: none.
inline HRESULT NoTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

// IDispatch::GetTypeInfo: there is none to give.
inline HRESULT NoTypeInfo(ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return DISP_E_BADINDEX;
}

}  // namespace startscreen::com
