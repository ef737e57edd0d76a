// The four exports of a self-registering in-process component, and the module's own state.
// No exception leaves an export: each returns an HRESULT.
#include "win32/WindowsApi.h"
#include <ole2.h>
#include <olectl.h>

#include <new>
#include <string>

#include "ocx/component/Component.h"
#include "ocx/control/Identifiers.h"
#include "win32/com/Guarded.h"

namespace startscreen::component {

ComponentModule& ComponentModule::Instance() {
  // Made on first use, at the latest when DllMain hands over the instance handle, on which the
  // module path, type library and window class depend.
  static ComponentModule module;
  return module;
}

std::string ComponentModule::ModulePath() const {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameA(instance_, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A cut path is reported with the full buffer size, so only a smaller length is a whole path:
    // with 260 characters of room, a result of 260 means cut, and the next try has 520.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

WindowsRuntime& ComponentModule::Runtime() {
  if (!runtime_) runtime_ = std::make_unique<WindowsRuntime>(ModulePath());
  return *runtime_;
}

Module& ComponentModule::Core() {
  // The core is built on the runtime, so asking for the core first makes the runtime too.
  if (!core_) core_ = std::make_unique<Module>(Runtime());
  return *core_;
}

ITypeLib* ComponentModule::TypeLibrary() {
  if (!typeLibraryRead_) {
    // Set before the attempt, so a failed load is not repeated and later calls return nullptr at
    // once.
    typeLibraryRead_ = true;
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(instance_, path.data(), static_cast<DWORD>(path.size()));
    if (length > 0 && length < path.size()) {
      path.resize(length);
      // REGKIND_NONE loads the library without registering it, which is left to
      // RegisterControlClass. After a failure the pointer is emptied without a Release.
      if (FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, typeLibrary_.Put()))) (void)typeLibrary_.Detach();
    }
  }
  return typeLibrary_.get();
}

void ComponentModule::RegisterWindowClass(const char* name, WNDPROC procedure) {
  if (!windowClass_.empty()) return;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance_;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  // A class that exists already counts as registered. After any other failure the name stays
  // empty, so the next call tries again.
  if (RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
    windowClass_ = name;
}

void ComponentModule::Unload(bool processEnds) {
  if (processEnds) {
    // Released objects of other modules may be gone already.
    if (runtime_) runtime_->Abandon();
    (void)core_.release();
    (void)runtime_.release();
    (void)typeLibrary_.Detach();
    return;
  }
  // The core goes before the runtime it was built on.
  core_.reset();
  runtime_.reset();
  typeLibrary_.Reset();
  // The class's window procedure lies in this DLL, and Windows does not remove a DLL's window
  // classes when it is unloaded.
  if (!windowClass_.empty()) UnregisterClassA(windowClass_.c_str(), instance_);
  windowClass_.clear();
}

}  // namespace startscreen::component

using startscreen::com::Guarded;
using startscreen::component::ComponentModule;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    ComponentModule::Instance().SetInstance(instance);
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    try {
      // At detach, a non-null `reserved` means that the process is ending; null means that the DLL
      // was freed or its loading failed.
      ComponentModule::Instance().Unload(reserved != nullptr);
    } catch (...) {
    }
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* object) {
  return Guarded([&]() -> HRESULT {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(rclsid, startscreen::component::kClassId)) return CLASS_E_CLASSNOTAVAILABLE;
    return startscreen::component::CreateClassFactory(riid, object);
  });
}

// A single living object or server lock is enough for S_FALSE.
STDAPI DllCanUnloadNow() { return ComponentModule::Instance().CanUnload() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  return Guarded([] { return startscreen::component::RegisterControlClass(); });
}

STDAPI DllUnregisterServer() {
  return Guarded([] { return startscreen::component::UnregisterControlClass(); });
}
