#include <ole2.h>
#include "win32/WindowsApi.h"

#include <initializer_list>
#include <new>

#include "ocx/component/Component.h"
#include "ocx/component/ComponentIds.h"
#include "ocx/control/ControlObject.h"

namespace startscreen::component {

namespace {

// An object of the component: counted references, and the interfaces it answers to. Every
// living object keeps the module loaded.
template <class Interface>
class ComponentObject : public Interface {
 public:
  ComponentObject() { ComponentModule::Instance().Lock(); }
  ComponentObject(const ComponentObject&) = delete;
  ComponentObject& operator=(const ComponentObject&) = delete;

  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  virtual ~ComponentObject() { ComponentModule::Instance().Unlock(); }

  // Hands out this object for IUnknown and each of `offered`, E_NOINTERFACE for the rest.
  HRESULT Offer(REFIID riid, void** object, std::initializer_list<const IID*> offered) {
    if (object == nullptr) return E_POINTER;
    bool known = IsEqualIID(riid, IID_IUnknown);
    for (const IID* iid : offered) known = known || IsEqualIID(riid, *iid);
    if (!known) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }

 private:
  volatile LONG references_ = 1;
};

// Makes control objects; a living factory and each server lock keep the module loaded.
class ControlFactory final : public ComponentObject<IClassFactory> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    return Offer(riid, object, {&IID_IClassFactory});
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid,
                                           void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return CreateControlObject(riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock != FALSE) {
      ComponentModule::Instance().Lock();
    } else {
      ComponentModule::Instance().Unlock();
    }
    return S_OK;
  }
};

}  // namespace

HRESULT CreateClassFactory(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  auto* factory = new (std::nothrow) ControlFactory;
  if (factory == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, object);
  factory->Release();
  return result;
}

}  // namespace startscreen::component
