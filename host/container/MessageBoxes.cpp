#include "host/container/MessageBoxes.h"

#include <algorithm>
#include <cstring>

namespace startscreen::host {

namespace {

// The confirmer of this thread, for its hook.
thread_local MessageBoxConfirmer* current = nullptr;

// The class of the system's dialogs, which a message box is: "#32770", also as its atom.
bool IsDialogClass(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return LOWORD(reinterpret_cast<ULONG_PTR>(name)) == 32770;
  return std::strcmp(name, "#32770") == 0;
}

bool IsDialog(HWND window) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof(name));
  return IsDialogClass(name);
}

}  // namespace

MessageBoxConfirmer::MessageBoxConfirmer(bool stayOpen) : atOnce_(!stayOpen) {
  current = this;
  hook_ = SetWindowsHookExA(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
  initHook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &Initialized, nullptr, GetCurrentThreadId());
}

MessageBoxConfirmer::~MessageBoxConfirmer() {
  if (initHook_ != nullptr) UnhookWindowsHookEx(initHook_);
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  if (current == this) current = nullptr;
}

void MessageBoxConfirmer::ConfirmAll() {
  atOnce_ = true;
  for (HWND box : open_)
    if (IsWindow(box)) PostMessageA(box, WM_COMMAND, IDOK, 0);
  open_.clear();
}

LRESULT CALLBACK MessageBoxConfirmer::Initialized(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  MessageBoxConfirmer* self = current;
  // A box answered as soon as it is made, before it is shown: a dialog ended while it
  // initializes never appears.
  if (code == HC_ACTION && self != nullptr && self->atOnce_ && message->message == WM_INITDIALOG &&
      IsDialog(message->hwnd))
    EndDialog(message->hwnd, IDOK);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MessageBoxConfirmer::Hook(int code, WPARAM wParam, LPARAM lParam) {
  MessageBoxConfirmer* self = current;
  const HWND window = reinterpret_cast<HWND>(wParam);
  if (self != nullptr && code == HCBT_CREATEWND && self->atOnce_) {
    // A box answered before it appears: its window is not made, and the box returns at once.
    const auto* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
    if (create->lpcs != nullptr && IsDialogClass(create->lpcs->lpszClass)) return 1;
  } else if (self != nullptr && code == HCBT_ACTIVATE && IsDialog(window)) {
    if (self->atOnce_) PostMessageA(window, WM_COMMAND, IDOK, 0);
    else if (std::find(self->open_.begin(), self->open_.end(), window) == self->open_.end()) self->open_.push_back(window);
  } else if (self != nullptr && code == HCBT_DESTROYWND) {
    std::erase(self->open_, window);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace startscreen::host
