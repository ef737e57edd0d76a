// In-place activation: the control's window inside the container's, its rectangle, UI
// activation (the frame's active object, with the focus), and the in-place, active-object and
// control interfaces around it.
#include "ocx/control/ControlObject.h"

#include "win32/com/Guarded.h"

namespace startscreen::component {

namespace {

constexpr const char* kWindowClass = "StartScreenControlWindow";

}  // namespace

HRESULT ControlObject::Activate(IOleClientSite* site, LPCRECT position) {
  if (window_ != nullptr) {
    if (position != nullptr) Place(*position);
    if (!IsWindowVisible(window_)) ShowWindow(window_, SW_SHOWNA);
    return S_OK;
  }
  if (site == nullptr) return E_INVALIDARG;
  com::ComPtr<IOleInPlaceSite> inPlace = com::ComPtr<IOleClientSite>(site).As<IOleInPlaceSite>();
  if (!inPlace) return E_NOINTERFACE;
  if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
  inPlace->OnInPlaceActivate();
  HWND parent = nullptr;
  inPlace->GetWindow(&parent);
  com::ComPtr<IOleInPlaceFrame> frame;
  com::ComPtr<IOleInPlaceUIWindow> document;
  RECT place = {0, 0, PixelWidth(), PixelHeight()};
  RECT clip = place;
  OLEINPLACEFRAMEINFO frameInfo = {};
  frameInfo.cb = sizeof(frameInfo);
  inPlace->GetWindowContext(frame.Put(), document.Put(), &place, &clip, &frameInfo);
  HWND frameWindow = nullptr;
  if (frame) frame->GetWindow(&frameWindow);
  if (position != nullptr) place = *position;
  inPlaceSite_ = inPlace;
  frame_ = frame;
  document_ = document;
  position_ = place;
  module_.RegisterWindowClass(kWindowClass, &ControlObject::WindowProcedure);
  window_ = CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                            place.left, place.top, place.right - place.left,
                            place.bottom - place.top, parent, nullptr, module_.InstanceHandle(), this);
  if (window_ == nullptr) {
    inPlace->OnInPlaceDeactivate();
    inPlaceSite_.Reset();
    frame_.Reset();
    document_.Reset();
    return E_FAIL;
  }
  runtime_.SetOwnerWindow(frameWindow != nullptr ? frameWindow : GetAncestor(window_, GA_ROOT));
  for (WindowTimer* timer : surface_.timers()) timer->Arm();
  Place(place);
  PostMessageA(window_, kCheckVisible, 0, 0);
  return S_OK;
}

// A new in-place rectangle: the window follows it, and a new size is the resize event.
void ControlObject::Place(const RECT& position) {
  position_ = position;
  if (window_ != nullptr)
    SetWindowPos(window_, nullptr, position.left, position.top, position.right - position.left,
                 position.bottom - position.top, SWP_NOZORDER | SWP_NOACTIVATE);
  const float width = static_cast<float>(position.right - position.left) * TppX();
  const float height = static_cast<float>(position.bottom - position.top) * TppY();
  if (width == surface_.Width() && height == surface_.Height()) return;
  surface_.SetSize(width, height);
  RaiseResize();
}

// The site is told first, then the frame and the document get the control as their active
// object (it has no tools: no border space, no menus), and its window the focus.
HRESULT ControlObject::UIActivate() {
  if (uiActive_) return S_OK;
  if (!inPlaceSite_ || window_ == nullptr) return E_UNEXPECTED;
  uiActive_ = true;
  inPlaceSite_->OnUIActivate();
  auto* active = static_cast<IOleInPlaceActiveObject*>(this);
  if (frame_) {
    frame_->SetActiveObject(active, L"StartScreen");
    frame_->SetBorderSpace(nullptr);
  }
  if (document_) {
    document_->SetActiveObject(active, L"StartScreen");
    document_->SetBorderSpace(nullptr);
  }
  if (GetFocus() != window_) SetFocus(window_);
  return S_OK;
}

// --- IOleWindow, IOleInPlaceObject

HRESULT ControlObject::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return window_ != nullptr ? S_OK : E_FAIL;
}

HRESULT ControlObject::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT ControlObject::InPlaceDeactivate() {
  return com::Guarded([&]() -> HRESULT {
    if (window_ == nullptr && !inPlaceSite_) return S_OK;
    UIDeactivate();
    DestroyOwnWindow();
    if (inPlaceSite_) {
      inPlaceSite_->OnInPlaceDeactivate();
      inPlaceSite_.Reset();
    }
    frame_.Reset();
    document_.Reset();
    return S_OK;
  });
}

HRESULT ControlObject::UIDeactivate() {
  return com::Guarded([&]() -> HRESULT {
    if (!uiActive_) return S_OK;
    uiActive_ = false;
    if (frame_) frame_->SetActiveObject(nullptr, nullptr);
    if (document_) document_->SetActiveObject(nullptr, nullptr);
    if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
  });
}

HRESULT ControlObject::SetObjectRects(LPCRECT position, LPCRECT) {
  return com::Guarded([&]() -> HRESULT {
    if (position == nullptr) return E_POINTER;
    Place(*position);
    return S_OK;
  });
}

HRESULT ControlObject::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }

// --- IOleInPlaceActiveObject

HRESULT ControlObject::TranslateAccelerator(LPMSG) { return S_FALSE; }
HRESULT ControlObject::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT ControlObject::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT ControlObject::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
HRESULT ControlObject::EnableModeless(BOOL) { return S_OK; }

// --- IOleControl

HRESULT ControlObject::GetControlInfo(CONTROLINFO* info) {
  if (info == nullptr) return E_POINTER;
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}

HRESULT ControlObject::OnMnemonic(LPMSG) { return S_OK; }

// The user mode is read from the site whenever it is needed; a control that waited in a
// design environment is initialized once the user mode has become true.
HRESULT ControlObject::OnAmbientPropertyChange(DISPID property) {
  return com::Guarded([&]() -> HRESULT {
    if (property == DISPID_AMBIENT_USERMODE || property == DISPID_UNKNOWN) InitializeWhenSited();
    return S_OK;
  });
}

HRESULT ControlObject::FreezeEvents(BOOL) { return S_OK; }

}  // namespace startscreen::component
