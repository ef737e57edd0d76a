// The control's events as the object raises them: the trace record, then the handler; and
// after the outermost one, the failures that no error window could take.
#include "ocx/control/ControlObject.h"

#include <new>

#include "control/Roster.h"
#include "hosting/Json.h"
#include "runtime/Cp1252.h"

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

bool ControlObject::RaiseTimer(const std::string& name) {
  const Child* timer = FindChild(name);
  if (timer == nullptr || timer->kind != ChildKind::Timer) return false;
  // A control that was never initialized has no handler to run.
  if (control_ && initialized_) Raise(Cp1252ToUtf8(timer->handler).c_str(), [&] { timer->raise(*control_, timer->member); });
  return true;
}

}  // namespace startscreen::component
