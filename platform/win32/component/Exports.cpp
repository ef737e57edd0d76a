// The four exports of a self-registering in-process component.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <string>

#include "win32/component/Component.h"
#include "win32/component/ComponentIds.h"

namespace startscreen::component {

// The module object is built on the first call, so DllMain can use it whatever the order of static
// construction.
ComponentModule& ComponentModule::Instance() {
  static ComponentModule module;
  return module;
}

// Returns empty text when the lookup fails, which RegisterControlClass turns into an error. A
// result as long as the buffer means the path was cut off, so the buffer doubles, from 260 to 520
// and so on, until it fits.
std::string ComponentModule::ModulePath() const {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameA(instance_, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace startscreen::component

using startscreen::component::ComponentModule;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // ModulePath needs this handle: with a null one, GetModuleFileNameA would name the host
    // program, and registration would record that path.
    ComponentModule::Instance().SetInstance(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(rclsid, startscreen::component::kClassId)) return CLASS_E_CLASSNOTAVAILABLE;
  return startscreen::component::CreateClassFactory(riid, object);
}

STDAPI DllCanUnloadNow() { return ComponentModule::Instance().CanUnload() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() { return startscreen::component::RegisterControlClass(); }

STDAPI DllUnregisterServer() { return startscreen::component::UnregisterControlClass(); }
