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
      // The one verb a container lists in its menu: the primary one, which activates the
      // control (name, menu flags MF_STRING, verb flags OLEVERBATTRIB_ONCONTAINERMENU).
      {kClassKey + "\\Verb", "", false},
      {kClassKey + "\\Verb\\0", "&Activate,0,2"},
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

// The registry view of the module of the other bitness: on 64-bit Windows each bitness has
// its own class keys, while the program names and the type library's key are shared. On
// 32-bit Windows the flag is ignored and names the one view there is.
constexpr REGSAM kOtherView = sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
constexpr REGSAM kBothViews[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};
constexpr const char* kOwnPlatform = sizeof(void*) == 8 ? "win64" : "win32";

bool KeyExists(const std::string& key, REGSAM view) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ | view, &handle) != ERROR_SUCCESS)
    return false;
  RegCloseKey(handle);
  return true;
}

// Whether the module of the other bitness still serves the class (asked once this module's
// own class keys are gone, so that on 32-bit Windows the answer is no).
bool OtherBitnessServesClass() {
  return KeyExists(kClassKey + "\\InprocServer32", kOtherView) ||
         KeyExists(kClassKey + "\\LocalServer32", kOtherView);
}

// Deletes a key with everything below it, in one view; a key that is not there is no failure.
bool DeleteTree(const std::string& key, REGSAM view) {
  HKEY handle = nullptr;
  LSTATUS status = RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0,
                                 KEY_READ | KEY_WRITE | DELETE | view, &handle);
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) return false;
  status = RegDeleteTreeA(handle, nullptr);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return false;
  status = RegDeleteKeyExA(HKEY_CLASSES_ROOT, key.c_str(), view, 0);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool HasSubkeys(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return false;
  DWORD subkeys = 0;
  const bool read = RegQueryInfoKeyA(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(handle);
  return read && subkeys > 0;
}

// The type library's keys. This module alone owns the entry of its own bitness; the rest
// (the version's key and the keys of the two interfaces) is shared and goes with the last
// module that serves the class.
bool RemoveTypeLibrary(const LibraryIdentity& library, bool lastModule) {
  const std::string libraryText = com::GuidText(library.id);
  const std::string typeLibraryKey = "TypeLib\\" + libraryText;
  const std::string versionKey =
      typeLibraryKey + "\\" + std::to_string(library.major) + "." + std::to_string(library.minor);
  const std::string own = versionKey + "\\0\\" + kOwnPlatform;
  if (!lastModule) return DeleteKey(own);
  bool removed = true;
  // The system's unregistration, while there is one of this bitness to undo (a second
  // unregistration finds none, and the system would call that a failure).
  if (KeyExists(own, 0)) {
    const SYSKIND kind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
    removed = SUCCEEDED(UnRegisterTypeLib(library.id, library.major, library.minor, LOCALE_NEUTRAL, kind));
  }
  // What it leaves, or all of it when the library was registered by hand or half.
  removed = DeleteKey(own) && removed;
  if (!HasSubkeys(versionKey + "\\0")) {
    removed = DeleteTree(versionKey, 0) && removed;
    if (!HasSubkeys(typeLibraryKey)) removed = DeleteKey(typeLibraryKey) && removed;
  }
  for (const GUID* interfaceId : {&kDispatchId, &kEventsId}) {
    const std::string key = "Interface\\" + com::GuidText(*interfaceId);
    for (REGSAM view : kBothViews) {
      HKEY handle = nullptr;
      if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (key + "\\TypeLib").c_str(), 0, KEY_READ | view,
                        &handle) != ERROR_SUCCESS) {
        continue;
      }
      char text[64] = {};
      DWORD size = sizeof(text) - 1;
      const bool ours = RegQueryValueExA(handle, nullptr, nullptr, nullptr,
                                         reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
                        _stricmp(text, libraryText.c_str()) == 0;
      RegCloseKey(handle);
      if (ours) removed = DeleteTree(key, view) && removed;
    }
  }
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
  // The shared keys stay while the module of the other bitness still serves the class.
  const bool lastModule = !OtherBitnessServesClass();
  if (lastModule) {
    removed = RemoveProgId(kProgId, false) && removed;
    removed = RemoveProgId(kVersionIndependentProgId, true) && removed;
  }
  removed = RemoveTypeLibrary(*identity, lastModule) && removed;
  return removed ? S_OK : SELFREG_E_CLASS;
}

}  // namespace startscreen::component
