#include "win32/WindowsApi.h"
#include <oleauto.h>
#include <olectl.h>

#include <optional>
#include <string>
#include <vector>

#include "ocx/component/Component.h"
#include "ocx/component/ComponentIds.h"
#include "ocx/control/Identifiers.h"
#include "win32/Automation.h"
#include "win32/com/GuidText.h"

namespace startscreen::component {

namespace {

const std::string kClassIdText = com::GuidText(kClassId);
const std::string kClassKey = "CLSID\\" + kClassIdText;

// The type library's identity and version, as the library itself holds them.
struct LibraryIdentity {
  GUID id;
  WORD major, minor;
};
std::optional<LibraryIdentity> ReadLibraryIdentity(ITypeLib* library) {
  TLIBATTR* attributes = nullptr;
  if (library == nullptr || FAILED(library->GetLibAttr(&attributes)) || attributes == nullptr)
    return std::nullopt;
  const LibraryIdentity identity{attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum};
  library->ReleaseTLibAttr(attributes);
  return identity;
}

// One key below HKEY_CLASSES_ROOT with its default value (when given) and one named value.
struct Key {
  Key(std::string keyPath, std::string defaultText, bool withDefault = true,
      const char* name = nullptr, std::string text = {})
      : path(std::move(keyPath)), defaultValue(std::move(defaultText)), hasDefault(withDefault),
        valueName(name), value(std::move(text)) {}
  std::string path;
  std::string defaultValue;
  bool hasDefault;
  const char* valueName;
  std::string value;
};

bool WriteKey(const Key& key) {
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  auto set = [handle](const char* name, const std::string& text) {
    return RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
  };
  bool written = true;
  if (key.hasDefault) written = set(nullptr, key.defaultValue);
  if (written && key.valueName != nullptr) written = set(key.valueName, key.value);
  RegCloseKey(handle);
  return written;
}

// Deletes one key without subkeys; a key that is not there is no failure.
bool DeleteKey(const std::string& key) {
  const LSTATUS status = RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// The default value of a key below HKEY_CLASSES_ROOT; empty when it has none.
std::string ReadDefault(const std::string& key) {
  char text[256] = {};
  LONG size = sizeof(text);
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), text, &size) != ERROR_SUCCESS) return {};
  return std::string(text);
}

// The class's keys, parents before their subkeys.
std::vector<Key> ClassKeys(const std::string& modulePath, const LibraryIdentity& library) {
  const std::string misc = std::to_string(kMiscStatus);
  const std::string version = std::to_string(library.major) + "." + std::to_string(library.minor);
  return {
      {kClassKey, kClassName},
      {kClassKey + "\\InprocServer32", modulePath, true, "ThreadingModel", kThreadingModel},
      {kClassKey + "\\ProgID", kProgId},
      {kClassKey + "\\VersionIndependentProgID", kVersionIndependentProgId},
      {kClassKey + "\\Control", "", false},
      {kClassKey + "\\MiscStatus", misc},
      {kClassKey + "\\MiscStatus\\1", misc},
      {kClassKey + "\\TypeLib", com::GuidText(library.id)},
      {kClassKey + "\\Version", version},
      {kClassKey + "\\ToolboxBitmap32", modulePath + ", " + std::to_string(kToolboxBitmap)},
  };
}

// A program name's keys: its class and, for the version-independent one, the current version.
std::vector<Key> ProgIdKeys(const std::string& progId, bool versionIndependent) {
  std::vector<Key> keys = {{progId, kClassName}, {progId + "\\CLSID", kClassIdText}};
  if (versionIndependent) keys.push_back({progId + "\\CurVer", kProgId});
  return keys;
}

// Removes a program name's keys, but only while it still names this class.
bool RemoveProgId(const std::string& progId, bool versionIndependent) {
  if (_stricmp(ReadDefault(progId + "\\CLSID").c_str(), kClassIdText.c_str()) != 0) return true;
  std::vector<Key> keys = ProgIdKeys(progId, versionIndependent);
  bool removed = true;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) removed = DeleteKey(it->path) && removed;
  return removed;
}

}  // namespace

HRESULT RegisterControlClass() {
  const std::string path = ComponentModule::Instance().ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  ITypeLib* library = ComponentModule::Instance().TypeLibrary();
  const std::optional<LibraryIdentity> identity = ReadLibraryIdentity(library);
  if (!identity) return SELFREG_E_TYPELIB;
  std::vector<Key> keys = ClassKeys(path, *identity);
  for (const Key& key : ProgIdKeys(kProgId, false)) keys.push_back(key);
  for (const Key& key : ProgIdKeys(kVersionIndependentProgId, true)) keys.push_back(key);
  bool written = true;
  for (const Key& key : keys) {
    written = WriteKey(key);
    if (!written) break;
  }
  if (!written) {
    UnregisterControlClass();
    return SELFREG_E_CLASS;
  }
  // The type library, so that containers find the class's interfaces.
  const std::wstring widePath = WidenCp1252(path);
  if (FAILED(RegisterTypeLib(library, const_cast<LPOLESTR>(widePath.c_str()), nullptr))) {
    UnregisterControlClass();
    return SELFREG_E_TYPELIB;
  }
  return S_OK;
}

HRESULT UnregisterControlClass() {
  bool removed = true;
  const std::optional<LibraryIdentity> identity =
      ReadLibraryIdentity(ComponentModule::Instance().TypeLibrary());
  if (!identity) return SELFREG_E_TYPELIB;
  const std::vector<Key> keys = ClassKeys("", *identity);
  // Subkeys first; the class key goes only when nothing of someone else's is left below it,
  // and otherwise it stays, which is no failure of this class's unregistration.
  for (auto it = keys.rbegin(); it + 1 != keys.rend(); ++it) removed = DeleteKey(it->path) && removed;
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kClassKey.c_str());
  removed = RemoveProgId(kProgId, false) && removed;
  removed = RemoveProgId(kVersionIndependentProgId, true) && removed;
  SYSKIND kind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
  const HRESULT library =
      UnRegisterTypeLib(identity->id, identity->major, identity->minor, LOCALE_NEUTRAL, kind);
  if (FAILED(library) && library != TYPE_E_REGISTRYACCESS && library != TYPE_E_LIBNOTREGISTERED)
    removed = false;
  return removed ? S_OK : SELFREG_E_CLASS;
}

}  // namespace startscreen::component
