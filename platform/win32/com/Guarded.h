#pragma once
// The body of a method that COM calls, as an HRESULT: no exception leaves the module, memory
// running out is E_OUTOFMEMORY and anything else E_UNEXPECTED.
#include <winerror.h>

#include <new>

namespace startscreen::com {

template <class Body>
HRESULT Guarded(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace startscreen::com
