// IViewObject2: the control drawn into a device context the container gives, and the advise
// sink told when the drawing changes.
#include "ocx/control/ControlObject.h"

#include "ocx/control/Painter.h"
#include "win32/com/Guarded.h"

namespace startscreen::component {

HRESULT ControlObject::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                            LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                            ULONG_PTR) {
  return com::Guarded([&]() -> HRESULT {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (dc == nullptr) return E_INVALIDARG;
    RECT box = {0, 0, PixelWidth(), PixelHeight()};
    // The container's rectangle replaces the natural one, while the control's own pixel size is
    // still passed on beside it. Without bounds the control is drawn at its own size from the
    // origin.
    if (bounds != nullptr) box = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    PaintControl(dc, box, PixelWidth(), PixelHeight(), Face(), runtime_, omitted_);
    return S_OK;
  });
}

HRESULT ControlObject::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** set) {
  // The caller's pointer is cleared so that it never reads a stale palette; S_FALSE says that
  // there is no colour set to give.
  if (set != nullptr) *set = nullptr;
  return S_FALSE;
}

HRESULT ControlObject::Freeze(DWORD, LONG, void*, DWORD* freeze) {
  if (freeze != nullptr) *freeze = 0;
  return E_NOTIMPL;
}

HRESULT ControlObject::Unfreeze(DWORD) { return E_NOTIMPL; }

HRESULT ControlObject::SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* sink) {
  // One sink is held at a time: a new call replaces the last one, and a null sink ends the
  // notices.
  viewSink_ = com::ComPtr<IAdviseSink>(sink);
  viewAspects_ = aspects;
  viewAdvf_ = advf;
  return S_OK;
}

HRESULT ControlObject::GetAdvise(DWORD* aspects, DWORD* advf, IAdviseSink** sink) {
  if (aspects != nullptr) *aspects = viewAspects_;
  if (advf != nullptr) *advf = viewAdvf_;
  if (sink != nullptr) viewSink_.CopyTo(sink);
  return S_OK;
}

HRESULT ControlObject::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
  // The view's extent is that of the object, so the index and the target device play no part.
  return GetExtent(aspect, size);
}

}  // namespace startscreen::component
