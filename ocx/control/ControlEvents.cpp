// The control's events as the object raises them: the trace record, then the handler.
#include "ocx/control/ControlObject.h"

#include <new>

#include "hosting/Json.h"

namespace startscreen::component {

void ControlObject::Raise(const char* name, const std::function<void()>& handler) {
  host::Json fields = host::Json::Object();
  fields.Set("name", name);
  runtime_.Report("event", fields);
  try {
    handler();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
  }
}

void ControlObject::RaiseResize() {
  if (!control_ || resizeDepth_ > 8) return;
  ++resizeDepth_;
  Raise("UserControl_Resize", [&] { control_->UserControl_Resize(); });
  --resizeDepth_;
}

void ControlObject::RaiseTimer(const std::string& name) {
  if (name == "TimerLogo") {
    Raise("TimerLogo_Timer", [&] { control_->TimerLogo_Timer(); });
  } else {
    Raise("TimerN\xC3\xA4" "chstesBild_Timer", [&] { control_->TimerNächstesBild_Timer(); });
  }
}

}  // namespace startscreen::component
