// The control's events as the object raises them: the trace record, then the handler.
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

bool ControlObject::RaiseTimer(const std::string& name) {
  const Child* timer = FindChild(name);
  if (timer == nullptr || timer->kind != ChildKind::Timer) return false;
  Raise(Cp1252ToUtf8(timer->handler).c_str(), [&] { timer->raise(*control_, timer->member); });
  return true;
}

}  // namespace startscreen::component
