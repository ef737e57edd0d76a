#pragma once
// The StartScreen control as its module makes it: what a control object needs of the module,
// what the control asks of its container, and the making of a new control.
#include "win32/WindowsApi.h"

#include <oaidl.h>
#include <oleidl.h>

#include "module/Module.h"
#include "ocx/runtime/WindowsRuntime.h"

namespace startscreen::component {

// What a control object needs of the module that made it.
class ControlModule {
 public:
  // A living control keeps the module loaded.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // The runtime under every control and the core's module-wide state.
  virtual WindowsRuntime& Runtime() = 0;
  virtual Module& Core() = 0;
  // The module's type library; nullptr when it cannot be read.
  virtual ITypeLib* TypeLibrary() = 0;
  virtual HINSTANCE InstanceHandle() const = 0;
  // Registers the controls' window class once.
  virtual void RegisterWindowClass(const char* name, WNDPROC procedure) = 0;

 protected:
  ~ControlModule() = default;
};

// What the control asks of its container: be active whenever visible, get the client site
// before anything else.
inline constexpr DWORD kMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
                                     OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
                                     OLEMISC_RECOMPOSEONRESIZE;

// A new control, handed out through `riid`; it is initialized once it is sited.
HRESULT CreateControlObject(ControlModule& module, REFIID riid, void** object);

}  // namespace startscreen::component
