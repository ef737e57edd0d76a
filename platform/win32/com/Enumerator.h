#pragma once
// An enumerator of a COM collection (IEnumConnectionPoints, IEnumConnections, ...) over a
// copy of its items, with Next, Skip, Reset and Clone as the enumerator interfaces document
// them. It holds a reference to each item's object and hands out a new one with each item.
//
//   Enumerator<IEnumConnectionPoints, IConnectionPoint*>   items are interface pointers;
//   Enumerator<IEnumConnections, CONNECTDATA>              items hold one in `pUnk`.
#include <ocidl.h>

#include <new>
#include <utility>
#include <vector>

#include "win32/com/ComObject.h"

namespace startscreen::com {

inline IUnknown* ObjectOf(IUnknown* item) { return item; }
inline IUnknown* ObjectOf(const CONNECTDATA& item) { return item.pUnk; }

template <class Interface, class Item>
class Enumerator final : public ComObject<Enumerator<Interface, Item>, Interface> {
 public:
  // A new enumerator (with its maker's one reference) at the first of `items`.
  explicit Enumerator(std::vector<Item> items, size_t at = 0) : items_(std::move(items)), at_(at) {
    for (const Item& item : items_)
      if (IUnknown* object = ObjectOf(item)) object->AddRef();
  }

  static InterfaceMap<Enumerator> Interfaces() {
    static const InterfaceRow<Enumerator> rows[] = {Row<Enumerator, Interface>(IID_IUnknown),
                                                    Row<Enumerator, Interface>()};
    return rows;
  }

  // S_OK when all `count` items were given, S_FALSE when the end came first; the number
  // given may be left out only when one item is asked for.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* items, ULONG* fetched) override {
    if (items == nullptr || (fetched == nullptr && count != 1)) return E_POINTER;
    ULONG given = 0;
    for (; given < count && at_ < items_.size(); ++given, ++at_) {
      items[given] = items_[at_];
      if (IUnknown* object = ObjectOf(items[given])) object->AddRef();
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const size_t left = items_.size() - at_;
    at_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    at_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(Interface** copy) override {
    if (copy == nullptr) return E_POINTER;
    *copy = new (std::nothrow) Enumerator(items_, at_);
    return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ~Enumerator() override {
    for (const Item& item : items_)
      if (IUnknown* object = ObjectOf(item)) object->Release();
  }

  std::vector<Item> items_;
  size_t at_;
};

}  // namespace startscreen::com
