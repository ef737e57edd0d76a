#include "config/Environment.h"

#include "module/Module.h"
#include "errors/ErrorReporting.h"

namespace startscreen {

std::string GetDOSEnvironmentVariable(Module& module, const std::string& name) {
  Procedure proc(module, "GetDOSEnvironmentVariable");
  constexpr uint32_t kBufferSize = 4096;
  std::string result;
  proc.Step([&] {
    std::string buffer(kBufferSize, ' ');
    uint32_t length = module.system().GetEnvironmentVariable(name, buffer, kBufferSize);
    if (length >= kBufferSize) {
      // A value that does not fit the buffer is asked for again with the size it needs,
      // rather than handing back a buffer of blanks.
      buffer.assign(length, ' ');
      length = module.system().GetEnvironmentVariable(name, buffer, length);
      if (length >= buffer.size()) length = 0;
    }
    result = buffer.substr(0, length);
  });
  return result;
}

}  // namespace startscreen
