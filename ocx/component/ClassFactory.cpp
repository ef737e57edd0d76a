// The class factory of the control class.
#include "win32/WindowsApi.h"

#include <ole2.h>

#include <new>

#include "ocx/component/Component.h"
#include "win32/com/ComObject.h"
#include "win32/com/ComPtr.h"

namespace startscreen::component {

namespace {

// Makes control objects; a living factory and each server lock keep the module loaded.
class ControlFactory final : public com::ComObject<ControlFactory, IClassFactory> {
 public:
  static com::InterfaceMap<ControlFactory> Interfaces() {
    // The first row answers IID_IUnknown through the IClassFactory base, so each query for
    // IUnknown yields the same pointer, as COM's identity rule demands.
    static const com::InterfaceRow<ControlFactory> rows[] = {
        com::Row<ControlFactory, IClassFactory>(IID_IUnknown), com::Row<ControlFactory, IClassFactory>()};
    return rows;
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // The caller's pointer is cleared before this refusal, so no stale value is left in it.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return CreateControlObject(ComponentModule::Instance(), riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock != FALSE) {
      // Each lock needs its own unlock: after two locks and one unlock the count still keeps the
      // module loaded.
      ComponentModule::Instance().Lock();
    } else {
      ComponentModule::Instance().Unlock();
    }
    return S_OK;
  }

 private:
  ModuleLock lock_;
};

}  // namespace

HRESULT CreateClassFactory(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The smart pointer holds the factory's first reference and drops it on return, while
  // QueryInterface adds the caller's own. An unsupported `riid` therefore destroys the new factory
  // here.
  const auto factory = com::ComPtr<IClassFactory>::Adopt(new (std::nothrow) ControlFactory);
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, object);
}

}  // namespace startscreen::component
