#pragma once
// The message boxes of the container's thread. As the embedded runtime does, the container
// confirms each box at once: it is answered as soon as it is made, before it appears, so the
// start never waits on one. For a test of the container's deadline, boxes may stay open instead, as for an
// operator who does not answer them, until the deadline confirms them all.
#include "win32/WindowsApi.h"

#include <vector>

namespace startscreen::host {

class MessageBoxConfirmer final {
 public:
  // `stayOpen`: the boxes stay open until ConfirmAll.
  explicit MessageBoxConfirmer(bool stayOpen = false);
  ~MessageBoxConfirmer();
  MessageBoxConfirmer(const MessageBoxConfirmer&) = delete;
  MessageBoxConfirmer& operator=(const MessageBoxConfirmer&) = delete;

  // Confirms the boxes that are open, and from now on each box at once.
  void ConfirmAll();

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK Initialized(int code, WPARAM wParam, LPARAM lParam);

  HHOOK hook_ = nullptr;
  HHOOK initHook_ = nullptr;
  bool atOnce_ = true;
  std::vector<HWND> open_;
};

}  // namespace startscreen::host
