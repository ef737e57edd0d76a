#pragma once
// The one base of the COM objects of the module and of its test container: a reference count,
// and QueryInterface from the object's interface map.
//
// A class derives from ComObject<Self, Interfaces...> and names in a static member function
// `Interfaces()` every identifier it answers to, with the base that answers it:
//
//   static com::InterfaceMap<Self> Interfaces() {
//     static const com::InterfaceRow<Self> rows[] = {
//         com::Row<Self, IOleObject>(IID_IUnknown), com::Row<Self, IOleObject>(),
//         com::Row<Self, IOleInPlaceObject>(IID_IOleWindow), com::Row<Self, IOleInPlaceObject>()};
//     return rows;
//   }
//
// An object starts with one reference, its maker's, and deletes itself when the last one goes.
#include <unknwn.h>
#include <winbase.h>

#include <span>

namespace startscreen::com {

// One row of an interface map: an interface identifier, and how the object hands out the
// interface that answers to it.
template <class Self>
struct InterfaceRow {
  const IID* iid;
  void* (*give)(Self& self);
};

template <class Self>
using InterfaceMap = std::span<const InterfaceRow<Self>>;

// The row that answers `iid` (by default the interface's own identifier) with the object's
// base `Interface`.
template <class Self, class Interface>
InterfaceRow<Self> Row(const IID& iid = __uuidof(Interface)) {
  return {&iid, [](Self& self) -> void* { return static_cast<Interface*>(&self); }};
}

// QueryInterface through `map`: the interface with a new reference (taken by `addRef`), or
// E_NOINTERFACE and null.
template <class Self, class AddRef>
HRESULT FindInterface(InterfaceMap<Self> map, Self& self, REFIID riid, void** object, AddRef addRef) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  for (const InterfaceRow<Self>& row : map) {
    if (!IsEqualIID(riid, *row.iid)) continue;
    *object = row.give(self);
    addRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

template <class Self, class... Bases>
class ComObject : public Bases... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    return FindInterface<Self>(Self::Interfaces(), static_cast<Self&>(*this), riid, object,
                               [this] { AddRef(); });
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  volatile LONG references_ = 1;
};

}  // namespace startscreen::com
