// IQuickActivate: the container's whole handshake in one call. The control connects the
// container's sinks first (the view's advise sink and the event sink; it has no properties to
// notify of), then takes the site, which initializes it at run time, and answers what the
// container would otherwise ask one by one.
#include "ocx/control/ControlObject.h"

#include <cstddef>

#include "win32/com/Guarded.h"

namespace startscreen::component {

HRESULT ControlObject::QuickActivate(QACONTAINER* container, QACONTROL* control) {
  return com::Guarded([&]() -> HRESULT {
    if (container == nullptr || control == nullptr) return E_POINTER;
    // A container's structure holds at least the members up to its ambient flags.
    if (container->cbSize < offsetof(QACONTAINER, colorFore) || control->cbSize < sizeof(QACONTROL))
      return E_INVALIDARG;
    quickUserMode_ = (container->dwAmbientFlags & QACONTAINER_USERMODE) != 0 ? 1 : 0;
    if (container->pAdviseSink != nullptr) SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);
    control->dwEventCookie = 0;
    if (container->pUnkEventSink != nullptr && FAILED(events_.Advise(container->pUnkEventSink, &control->dwEventCookie)))
      control->dwEventCookie = 0;
    control->dwPropNotifyCookie = 0;
    control->dwMiscStatus = kMiscStatus;
    control->dwViewStatus = VIEWSTATUS_OPAQUE;
    control->dwPointerActivationPolicy = 0;
    return SetClientSite(container->pClientSite);
  });
}

HRESULT ControlObject::SetContentExtent(LPSIZEL size) { return SetExtent(DVASPECT_CONTENT, size); }
HRESULT ControlObject::GetContentExtent(LPSIZEL size) { return GetExtent(DVASPECT_CONTENT, size); }

}  // namespace startscreen::component
