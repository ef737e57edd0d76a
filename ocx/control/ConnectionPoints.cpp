// IConnectionPointContainer and its one connection point, for the event interface: sinks
// advise and unadvise, and both are listed; the control raises no events of its own through
// them.
#include "ocx/control/ControlObject.h"

#include <new>

#include "ocx/control/Identifiers.h"
#include "win32/com/Enumerator.h"
#include "win32/com/Guarded.h"

namespace startscreen::component {

// Connects event sinks to the control. A container gets the single events point by enumeration or
// by interface id, hands it a sink through Advise and keeps the returned cookie, which Unadvise
// needs to drop that sink again. The point is a member of the control and forwards its reference
// counting there, so a reference to either keeps both alive.
HRESULT ControlObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
  return com::Guarded([&]() -> HRESULT {
    if (points == nullptr) return E_POINTER;
    *points = new com::Enumerator<IEnumConnectionPoints, IConnectionPoint*>({&events_});
    return S_OK;
  });
}

HRESULT ControlObject::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  if (!IsEqualIID(riid, kEventsId)) return CONNECT_E_NOCONNECTION;
  *point = &events_;
  events_.AddRef();
  return S_OK;
}

// --- The events point

HRESULT EventsPoint::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  // The control's other interfaces are not answered here; a caller reaches them through
  // GetConnectionPointContainer.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG EventsPoint::AddRef() { return control_.AddRef(); }
ULONG EventsPoint::Release() { return control_.Release(); }

HRESULT EventsPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = kEventsId;
  return S_OK;
}

HRESULT EventsPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = &control_;
  control_.AddRef();
  return S_OK;
}

HRESULT EventsPoint::Advise(IUnknown* sink, DWORD* cookie) {
  return com::Guarded([&]() -> HRESULT {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    const com::ComPtr<IUnknown> given(sink);
    // The event interface itself is preferred; a sink that offers only IDispatch is taken as well,
    // and one with neither is refused.
    com::ComPtr<IUnknown> events = given.As<IUnknown>(kEventsId);
    if (!events) events = given.As<IUnknown>(IID_IDispatch);
    if (!events) return CONNECT_E_CANNOTCONNECT;
    *cookie = ++lastCookie_;
    // Cookies start at 1 and are not reused after Unadvise: with 1 and 2 given out and 1 dropped,
    // the next is 3. A sink advised twice gets two entries.
    sinks_.emplace_back(*cookie, std::move(events));
    return S_OK;
  });
}

HRESULT EventsPoint::Unadvise(DWORD cookie) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (it->first != cookie) continue;
    // Erasing the entry releases the sink and invalidates the iterator, so the loop must end here.
    sinks_.erase(it);
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT EventsPoint::EnumConnections(IEnumConnections** connections) {
  return com::Guarded([&]() -> HRESULT {
    if (connections == nullptr) return E_POINTER;
    std::vector<CONNECTDATA> listed;
    // The list is a snapshot in the order of advising; a later Advise or Unadvise does not change
    // which entries it holds.
    for (const auto& [cookie, sink] : sinks_) listed.push_back(CONNECTDATA{sink.get(), cookie});
    *connections = new com::Enumerator<IEnumConnections, CONNECTDATA>(std::move(listed));
    return S_OK;
  });
}

}  // namespace startscreen::component
