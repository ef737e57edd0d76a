#pragma once
// An owning interface pointer: it holds one reference of the interface, or none, and gives it
// up when it is reset, assigned or destroyed. Copies take a reference of their own.
#include <unknwn.h>

#include <utility>

namespace startscreen::com {

template <class Interface>
class ComPtr final {
 public:
  ComPtr() = default;
  // Takes a reference of its own to `pointer`, which the caller keeps.
  explicit ComPtr(Interface* pointer) : pointer_(pointer) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  // Takes over the caller's reference to `pointer`.
  static ComPtr Adopt(Interface* pointer) {
    ComPtr owned;
    owned.pointer_ = pointer;
    return owned;
  }
  ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  void Reset() {
    if (pointer_ != nullptr) std::exchange(pointer_, nullptr)->Release();
  }
  // The slot for a call that hands out a new reference (an out-parameter); what the pointer
  // held is released first.
  Interface** Put() {
    Reset();
    return &pointer_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  // Hands the reference to the caller.
  Interface* Detach() { return std::exchange(pointer_, nullptr); }
  // A new reference for the caller's out-parameter (null when none is held); E_POINTER for
  // no out-parameter.
  HRESULT CopyTo(Interface** out) const {
    if (out == nullptr) return E_POINTER;
    *out = pointer_;
    if (pointer_ != nullptr) pointer_->AddRef();
    return S_OK;
  }

  // The object's interface `Other`, asked for by `iid`; empty when the object has none.
  template <class Other>
  ComPtr<Other> As(REFIID iid = __uuidof(Other)) const {
    void* found = nullptr;
    if (pointer_ == nullptr || FAILED(pointer_->QueryInterface(iid, &found))) return {};
    return ComPtr<Other>::Adopt(static_cast<Other*>(found));
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace startscreen::com
