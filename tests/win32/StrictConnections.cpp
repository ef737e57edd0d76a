// The strict container's checks of the control's connections: the events' connection point
// and its enumerations, the object's advise connections, and the default source interface.
#include "tests/win32/StrictSteps.h"

#include <string>

#include "ocx/control/Identifiers.h"

namespace strict {

namespace {

using startscreen::component::kEventsId;

}  // namespace

// Returns the cookie that CheckConnections and DisconnectEvents need later, or 0 when no
// connection was made. A wrong events IID is reported but still used for the lookup, so the
// following checks show what the control does with it.
DWORD ConnectEvents(Hosted& hosted, const IID& events) {
  Check(IsEqualIID(events, kEventsId), "the default source is the control's event interface");
  auto* points = hosted.Ask<IConnectionPointContainer>(IID_IConnectionPointContainer, "IConnectionPointContainer");
  if (points == nullptr) return 0;
  IConnectionPoint* point = nullptr;
  Expect(points->FindConnectionPoint(events, &point), S_OK, "FindConnectionPoint of the events");
  IConnectionPoint* notify = nullptr;
  Expect(points->FindConnectionPoint(IID_IPropertyNotifySink, &notify), CONNECT_E_NOCONNECTION,
         "FindConnectionPoint of property changes (the control has no properties)");
  // The connection point holds its own reference, so the container interface can go before point
  // is used.
  points->Release();
  DWORD cookie = 0;
  if (point == nullptr) return 0;
  IID asked = {};
  Expect(point->GetConnectionInterface(&asked), S_OK, "GetConnectionInterface");
  Check(IsEqualIID(asked, events), "the connection point is the events'");
  // The sink object is also handed out as a property notify sink, so it has more than one path to
  // IUnknown; the cast to IDispatch picks one.
  Expect(point->Advise(static_cast<IDispatch*>(hosted.events), &cookie), S_OK, "Advise of the events");
  Check(cookie != 0, "a connection's cookie is not 0");
  point->Release();
  return cookie;
}

// Expects the connection made with this cookie to be the only one, so it must run between
// connecting and DisconnectEvents.
void CheckConnections(Hosted& hosted, DWORD cookie) {
  auto* points = hosted.Ask<IConnectionPointContainer>(IID_IConnectionPointContainer, "IConnectionPointContainer");
  if (points == nullptr) return;
  IEnumConnectionPoints* all = nullptr;
  Expect(points->EnumConnectionPoints(&all), S_OK, "EnumConnectionPoints");
  points->Release();
  if (all == nullptr) return;
  IConnectionPoint* found[2] = {};
  ULONG fetched = 0;
  // Asks for one more than expected: S_FALSE with 1 fetched shows both that the point is there and
  // that no second one follows.
  Expect(all->Next(2, found, &fetched), S_FALSE, "EnumConnectionPoints::Next of 2");
  Check(fetched == 1, "one connection point");
  IEnumConnectionPoints* copy = nullptr;
  Expect(all->Clone(&copy), S_OK, "EnumConnectionPoints::Clone");
  if (copy != nullptr) copy->Release();
  // Next has used up the enumeration, so Reset must come before the skips. From the start, the
  // first Skip(1) passes the single point and the second finds nothing left.
  Expect(all->Reset(), S_OK, "EnumConnectionPoints::Reset");
  Expect(all->Skip(1), S_OK, "EnumConnectionPoints::Skip");
  Expect(all->Skip(1), S_FALSE, "EnumConnectionPoints::Skip past the end");
  all->Release();
  if (fetched != 1 || found[0] == nullptr) return;
  IEnumConnections* connections = nullptr;
  Expect(found[0]->EnumConnections(&connections), S_OK, "EnumConnections");
  found[0]->Release();
  if (connections == nullptr) return;
  CONNECTDATA data[2] = {};
  fetched = 0;
  Expect(connections->Next(2, data, &fetched), S_FALSE, "EnumConnections::Next of 2");
  Check(fetched == 1 && data[0].dwCookie == cookie, "the one connection, with its cookie");
  // Next hands over a reference in pUnk, which is released here once the sink has been compared.
  if (fetched >= 1 && data[0].pUnk != nullptr) {
    Check(SameObject(data[0].pUnk, static_cast<IDispatch*>(hosted.events)), "the connection's sink is the container's");
    data[0].pUnk->Release();
  }
  connections->Release();
}

// Finds the point again by the control's own event IID, not by the one ConnectEvents was given.
// The same cookie is then used twice: the first Unadvise must end the connection and the second
// must find it gone.
void DisconnectEvents(Hosted& hosted, DWORD cookie) {
  auto* points = hosted.Ask<IConnectionPointContainer>(IID_IConnectionPointContainer, "IConnectionPointContainer");
  if (points == nullptr) return;
  IConnectionPoint* point = nullptr;
  points->FindConnectionPoint(kEventsId, &point);
  points->Release();
  if (point == nullptr) return;
  Expect(point->Unadvise(cookie), S_OK, "Unadvise of the events");
  Expect(point->Unadvise(cookie), CONNECT_E_NOCONNECTION, "Unadvise of a connection that is gone");
  point->Release();
}

// count is the number of connections the caller holds at that moment: the form profile passes 1
// after its Advise and 0 after its Unadvise. An enumerator is demanded even for 0.
void CheckAdvises(Hosted& hosted, ULONG count) {
  IEnumSTATDATA* advises = nullptr;
  const HRESULT listed = hosted.ole->EnumAdvise(&advises);
  Check(listed == S_OK && advises != nullptr, "EnumAdvise");
  if (advises == nullptr) return;
  // Room for two, so a surplus connection shows as 2 where 1 is expected; more than 2 would still
  // read as 2.
  STATDATA data[2] = {};
  ULONG fetched = 0;
  advises->Next(2, data, &fetched);
  Check(fetched == count, "advise connections: " + std::to_string(fetched) + ", expected " + std::to_string(count));
  for (ULONG i = 0; i < fetched; ++i) {
    Check(data[i].pAdvSink != nullptr && SameObject(data[i].pAdvSink, hosted.advise), "the advise sink is the container's");
    if (data[i].pAdvSink != nullptr) data[i].pAdvSink->Release();
  }
  advises->Release();
}

// Finds the event interface as a container without IProvideClassInfo2 does, by walking the
// interfaces listed in the class's type information. The IID stays zeroed when none is found, and
// ConnectEvents then compares whatever comes back.
IID DefaultSource(Hosted& hosted) {
  IID source = {};
  auto* provide = hosted.Ask<IProvideClassInfo>(IID_IProvideClassInfo, "IProvideClassInfo");
  if (provide == nullptr) return source;
  ITypeInfo* coclass = nullptr;
  Expect(provide->GetClassInfo(&coclass), S_OK, "GetClassInfo");
  provide->Release();
  if (coclass == nullptr) return source;
  TYPEATTR* attributes = nullptr;
  if (SUCCEEDED(coclass->GetTypeAttr(&attributes))) {
    for (UINT i = 0; i < attributes->cImplTypes; ++i) {
      INT flags = 0;
      HREFTYPE reference = 0;
      ITypeInfo* implemented = nullptr;
      // Both flags must be set, because a class can also have a default interface that is not a
      // source, and sources that are not the default. The type information is fetched last in this
      // chain, so a skipped entry leaves nothing to release.
      if (FAILED(coclass->GetImplTypeFlags(i, &flags)) ||
          (flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) ||
          FAILED(coclass->GetRefTypeOfImplType(i, &reference)) ||
          FAILED(coclass->GetRefTypeInfo(reference, &implemented))) {
        continue;
      }
      TYPEATTR* sourceAttributes = nullptr;
      if (SUCCEEDED(implemented->GetTypeAttr(&sourceAttributes))) {
        // The guid is copied out before ReleaseTypeAttr, after which the attributes may no longer
        // be read. The loop runs on, so a later match would replace this one.
        source = sourceAttributes->guid;
        implemented->ReleaseTypeAttr(sourceAttributes);
      }
      implemented->Release();
    }
    // Released only after the loop, which reads cImplTypes on each pass.
    coclass->ReleaseTypeAttr(attributes);
  }
  coclass->Release();
  return source;
}


}  // namespace strict
