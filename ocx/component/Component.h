#pragma once
// The in-process component: the module's own state (its count of living objects and server
// locks, the runtime under its controls and the core's module-wide state), the control class
// and its class factory.
#include "win32/WindowsApi.h"

#include <oaidl.h>

#include <memory>
#include <string>

#include "module/Module.h"
#include "ocx/control/CreateControl.h"
#include "ocx/runtime/WindowsRuntime.h"
#include "win32/com/ComPtr.h"

namespace startscreen::component {

// The module's own state, for as long as the DLL is loaded.
class ComponentModule final : public ControlModule {
 public:
  static ComponentModule& Instance();
  ComponentModule(const ComponentModule&) = delete;
  ComponentModule& operator=(const ComponentModule&) = delete;

  void SetInstance(HINSTANCE instance) { instance_ = instance; }
  HINSTANCE InstanceHandle() const override { return instance_; }
  // The full path from which the DLL was loaded; empty when it cannot be found.
  std::string ModulePath() const;

  // Objects (controls and class factories) and server locks keep the module loaded.
  void Lock() override { InterlockedIncrement(&locks_); }
  void Unlock() override { InterlockedDecrement(&locks_); }
  bool CanUnload() const { return locks_ == 0; }

  // The runtime under every control and the core's module-wide state, made for the first
  // control and kept while the module is loaded.
  WindowsRuntime& Runtime() override;
  Module& Core() override;
  // The module's type library, read from its resources; nullptr when it cannot be read.
  ITypeLib* TypeLibrary() override;
  // Registers the controls' window class once.
  void RegisterWindowClass(const char* name, WNDPROC procedure) override;

  // The DLL is unloaded: with `processEnds` the system may no longer be called, so the
  // references the module holds are given up without their release.
  void Unload(bool processEnds);

 private:
  ComponentModule() = default;
  HINSTANCE instance_ = nullptr;
  volatile LONG locks_ = 0;
  std::unique_ptr<WindowsRuntime> runtime_;
  std::unique_ptr<Module> core_;
  com::ComPtr<ITypeLib> typeLibrary_;
  bool typeLibraryRead_ = false;
  std::string windowClass_;
};

// Keeps the module loaded for as long as it lives.
class ModuleLock final {
 public:
  ModuleLock() { ComponentModule::Instance().Lock(); }
  ~ModuleLock() { ComponentModule::Instance().Unlock(); }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;
};

// A new class factory of the control class, handed out through `riid`.
HRESULT CreateClassFactory(REFIID riid, void** object);

// Writes the class's registry keys; on failure removes what was written.
HRESULT RegisterControlClass();
// Removes exactly the keys that RegisterControlClass writes; keys that are already gone
// are no failure.
HRESULT UnregisterControlClass();

}  // namespace startscreen::component
