/*
 * Answers window, process and environment calls from what the host supplied, and passes on to the
 * wrapped platform only a start without a program check and a variable the map does not name. A
 * window handle is a list position plus one, so 0 stays free for "no window" and TitleOf takes the
 * one off again.
 */
#include "host/system/Desktop.h"

#include <algorithm>

#include "runtime/Failure.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

WindowHandle SimulatedDesktop::FindWindow(const std::string& title) {
  const auto it = std::find_if(windows_.begin(), windows_.end(),
                               [&](const std::string& w) { return EqualIgnoringCase(Utf8ToCp1252(w), title); });
  return it == windows_.end() ? 0 : static_cast<WindowHandle>(it - windows_.begin() + 1);
}

void SimulatedDesktop::StartProcess(const std::string& commandLine, int showState) {
  if (!programCheck_) return target().StartProcess(commandLine, showState);
  if (!programCheck_(commandLine)) throw RuntimeError(ErrorCode::FileNotFound);
}

uint32_t SimulatedDesktop::GetEnvironmentVariable(const std::string& name, std::string& out, uint32_t size) {
  const auto it = environment_.find(name);
  if (it == environment_.end()) return target().GetEnvironmentVariable(name, out, size);
  if (!it->second) return 0;
  const std::string& value = *it->second;
  // A buffer that is too small stays untouched and the result counts the terminating null: a value
  // of 5 characters returns 6 for size 5, but 5 for size 6.
  if (value.size() + 1 > size) return static_cast<uint32_t>(value.size() + 1);
  out.replace(0, value.size(), value);
  return static_cast<uint32_t>(value.size());
}

std::optional<std::string> SimulatedDesktop::TitleOf(WindowHandle window) const {
  if (window == 0 || window > windows_.size()) return std::nullopt;
  return windows_[window - 1];
}

}  // namespace startscreen::host
