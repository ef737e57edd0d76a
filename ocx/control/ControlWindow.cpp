// The control's window: its messages, its becoming visible, clicks on it and its timers, and
// its face printed into a device context the caller gives (WM_PRINTCLIENT, as PrintWindow
// asks).
#include "ocx/control/ControlObject.h"

#include "ocx/control/Painter.h"

namespace startscreen::component {

LRESULT CALLBACK ControlObject::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<ControlObject*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  LRESULT result = 0;
  bool handled = false;
  try {
    handled = self->OnMessage(message, wParam, lParam, result);
  } catch (...) {
    handled = false;
  }
  return handled ? result : DefWindowProcA(window, message, wParam, lParam);
}

void ControlObject::DestroyOwnWindow() {
  if (window_ == nullptr) return;
  HWND window = window_;
  for (WindowTimer* timer : surface_.timers()) KillTimer(window, timer->id());
  window_ = nullptr;
  visible_ = false;
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
}

// The window's visibility is looked at whenever it may have changed; each change from hidden
// to visible is the show event, once the control is initialized.
void ControlObject::CheckVisible() {
  const bool visible = window_ != nullptr && IsWindowVisible(window_);
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible || !control_ || !initialized_) return;
  Raise([](host::EventTable& e) { e.Show(); });
  ReportState();
}

// A click goes to the topmost visible child object under it, or to the surface.
void ControlObject::Click(int x, int y) {
  const Child* child = host::EventTable::ChildAt(*control_, x, y, TppX(), TppY());
  Raise([child](host::EventTable& e) { e.Click(child); });
}

bool ControlObject::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      if (control_) PaintArea(dc, paint.rcPaint, Face(), runtime_, omitted_);
      EndPaint(window_, &paint);
      if (!visible_) PostMessageA(window_, kCheckVisible, 0, 0);
      return true;
    }
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
      PostMessageA(window_, kCheckVisible, 0, 0);
      return false;
    case kCheckVisible:
      CheckVisible();
      return true;
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(window_, &client);
      if (control_)
        PaintControl(reinterpret_cast<HDC>(wParam), client, client.right, client.bottom, Face(), runtime_, omitted_);
      return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (clientSite_)
        if (const com::ComPtr<IOleControlSite> site = clientSite_.As<IOleControlSite>())
          site->OnFocus(message == WM_SETFOCUS ? TRUE : FALSE);
      return false;
    case WM_LBUTTONDOWN:
      // A click makes the control the active object of its container, as a click on any
      // control of a form does.
      UIActivate();
      pressed_ = true;
      return true;
    case WM_LBUTTONUP:
      if (pressed_) {
        pressed_ = false;
        if (control_ && initialized_) Click(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      }
      return true;
    case WM_TIMER:
      for (WindowTimer* timer : surface_.timers()) {
        if (timer->id() != wParam || !control_) continue;
        if (timer->Enabled()) RaiseTick(timer->name());
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace startscreen::component
