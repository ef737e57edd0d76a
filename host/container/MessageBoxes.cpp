#include "host/container/MessageBoxes.h"

#include <string>

namespace startscreen::host {

namespace {

LRESULT CALLBACK ConfirmMessageBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    if (std::string(name) == "#32770") PostMessageA(window, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

MessageBoxConfirmer::MessageBoxConfirmer()
    : hook_(SetWindowsHookExA(WH_CBT, &ConfirmMessageBoxes, nullptr, GetCurrentThreadId())) {}

MessageBoxConfirmer::~MessageBoxConfirmer() {
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
}

}  // namespace startscreen::host
