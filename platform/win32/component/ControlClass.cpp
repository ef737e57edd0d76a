/*
 * Builds the component's COM objects on one reference-counting base and hands them out through a
 * class factory. CreateClassFactory gives its caller a factory, and the factory's CreateInstance
 * gives out control objects. The objects share one state, the lock count in ComponentModule, which
 * constructors and LockServer raise and destructors and unlocking lower. The control answers the
 * IDispatch calls but knows no names, members or type information.
 */
#include <ole2.h>
#include <windows.h>

#include <initializer_list>
#include <new>

#include "win32/component/Component.h"
#include "win32/component/ComponentIds.h"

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
    // The count is kept in a local because the object, and references_ with it, may be gone by the
    // return.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  // Protected, so that outside code ends an object through Release; virtual, so that `delete this`
  // in the base destroys the whole derived object.
  virtual ~ComponentObject() { ComponentModule::Instance().Unlock(); }

  // Hands out this object for IUnknown and each of `offered`, E_NOINTERFACE for the rest.
  HRESULT Offer(REFIID riid, void** object, std::initializer_list<const IID*> offered) {
    if (object == nullptr) return E_POINTER;
    bool known = IsEqualIID(riid, IID_IUnknown);
    // One pointer serves all accepted identifiers, so an offered interface must have the same
    // method table as Interface. kDispatchId qualifies because it adds no members to IDispatch.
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
  // Starts at the maker's own reference, which the maker must release after handing the object
  // out.
  volatile LONG references_ = 1;
};

// The control object as the container sees it: a dispatch interface without members. Each
// living object keeps the module loaded.
class ControlObject final : public ComponentObject<IDispatch> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    return Offer(riid, object, {&IID_IDispatch, &kDispatchId});
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR*, UINT count, LCID,
                                          DISPID* ids) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (ids != nullptr) {
      // Each requested name gets a defined id, even though the call as a whole fails.
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return DISP_E_MEMBERNOTFOUND;
  }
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
    // The control has no outer object to delegate its IUnknown to, so it cannot be aggregated.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* control = new (std::nothrow) ControlObject;
    if (control == nullptr) return E_OUTOFMEMORY;
    // On success the count goes 1, 2, 1 and the caller holds the last reference. For an unknown
    // riid it goes 1, 0: Release deletes the control and `object` stays null.
    const HRESULT result = control->QueryInterface(riid, object);
    control->Release();
    return result;
  }
  // The lock counts on the module, not on this factory, so it outlasts the factory and needs its
  // own matching unlock.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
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
  // An identifier the factory lacks, such as IID_IDispatch, gives E_NOINTERFACE, and the Release
  // below then destroys the factory.
  const HRESULT result = factory->QueryInterface(riid, object);
  factory->Release();
  return result;
}

}  // namespace startscreen::component
