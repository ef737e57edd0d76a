#pragma once
// One event of the host's list (`--events`): what the runtime does to the control next.
#include <cstdint>
#include <string>

namespace startscreen::host {

struct HostEvent {
  enum class Kind { Show, Click, Tick, Wait, Resize, State, Terminate };
  Kind kind = Kind::Show;
  std::string name;   // click: the object; tick: the timer (UTF-8)
  int64_t number = 1; // tick: the count; wait: milliseconds
  float width = 0, height = 0;  // resize: twips
};

}  // namespace startscreen::host
