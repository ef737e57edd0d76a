#pragma once
// The in-process component: the module's count of living objects and server locks, the
// control class and its class factory.
#include <windows.h>

#include <string>

namespace startscreen::component {

// The module's own state, for as long as the DLL is loaded.
class ComponentModule final {
 public:
  static ComponentModule& Instance();
  ComponentModule(const ComponentModule&) = delete;
  ComponentModule& operator=(const ComponentModule&) = delete;

  void SetInstance(HINSTANCE instance) { instance_ = instance; }
  // The full path from which the DLL was loaded; empty when it cannot be found.
  std::string ModulePath() const;

  // Objects (controls and class factories) and server locks keep the module loaded.
  void Lock() { InterlockedIncrement(&locks_); }
  void Unlock() { InterlockedDecrement(&locks_); }
  bool CanUnload() const { return locks_ == 0; }

 private:
  ComponentModule() = default;
  HINSTANCE instance_ = nullptr;
  volatile LONG locks_ = 0;
};

// A new class factory of the control class, handed out through `riid`.
HRESULT CreateClassFactory(REFIID riid, void** object);

// Writes the class's registry keys; on failure removes what was written.
HRESULT RegisterControlClass();
// Removes exactly the keys that RegisterControlClass writes; keys that are already gone
// are no failure.
HRESULT UnregisterControlClass();

}  // namespace startscreen::component
