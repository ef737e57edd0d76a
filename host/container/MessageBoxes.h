#pragma once
// The message boxes of the container's thread, confirmed as soon as each is active, as an
// operator would: the start never waits on one.
#include "win32/WindowsApi.h"

namespace startscreen::host {

class MessageBoxConfirmer final {
 public:
  MessageBoxConfirmer();
  ~MessageBoxConfirmer();
  MessageBoxConfirmer(const MessageBoxConfirmer&) = delete;
  MessageBoxConfirmer& operator=(const MessageBoxConfirmer&) = delete;

 private:
  HHOOK hook_ = nullptr;
};

}  // namespace startscreen::host
