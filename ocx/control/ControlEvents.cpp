// The control's events as the object raises them: the trace record, then the handler; and
// after the outermost one, the failures that no error window could take.
#include "ocx/control/ControlObject.h"

#include <new>

#include "hosting/Json.h"

namespace startscreen::component {

void ControlObject::Raise(const char* name, const std::function<void()>& handler) {
  host::Json fields = host::Json::Object();
  fields.Set("name", name);
  runtime_.Report("event", fields);
  ++eventDepth_;
  try {
    handler();
  } catch (const std::bad_alloc&) {
    --eventDepth_;
    throw;
  } catch (...) {
  }
  --eventDepth_;
  if (eventDepth_ == 0) runtime_.ShowUnreportedFailures();
}

void ControlObject::RaiseResize() {
  if (!control_ || !initialized_ || resizeDepth_ > 8) return;
  ++resizeDepth_;
  Raise("UserControl_Resize", [&] { control_->UserControl_Resize(); });
  --resizeDepth_;
}

void ControlObject::RaiseTimer(const std::string& name) {
  if (!control_ || !initialized_) return;
  if (name == "TimerLogo") {
    Raise("TimerLogo_Timer", [&] { control_->TimerLogo_Timer(); });
  } else {
    Raise("TimerN\xC3\xA4" "chstesBild_Timer", [&] { control_->TimerNächstesBild_Timer(); });
  }
}

}  // namespace startscreen::component
