#include <windows.h>
#include <olectl.h>

#include <string>

#include "win32/component/Component.h"
#include "win32/component/ComponentIds.h"

namespace startscreen::component {

namespace {

const std::string kClassKey = std::string("CLSID\\") + kClassIdText;

// Creates the key below HKEY_CLASSES_ROOT and sets its default value (when given) and one
// named value (when given).
bool WriteKey(const std::string& key, const char* defaultValue, const char* valueName = nullptr,
              const char* value = nullptr) {
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  auto set = [handle](const char* name, const char* text) {
    return RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::char_traits<char>::length(text) + 1)) ==
           ERROR_SUCCESS;
  };
  bool written = true;
  if (defaultValue != nullptr) written = set(nullptr, defaultValue);
  if (written && valueName != nullptr) written = set(valueName, value);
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

}  // namespace

HRESULT RegisterControlClass() {
  const std::string path = ComponentModule::Instance().ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  const std::string progIdKey = kProgId;
  const bool written = WriteKey(kClassKey, kClassName) &&
                       WriteKey(kClassKey + "\\InprocServer32", path.c_str(), "ThreadingModel",
                                kThreadingModel) &&
                       WriteKey(kClassKey + "\\ProgID", kProgId) &&
                       WriteKey(kClassKey + "\\Control", nullptr) &&
                       WriteKey(progIdKey, kClassName) &&
                       WriteKey(progIdKey + "\\CLSID", kClassIdText);
  if (written) return S_OK;
  UnregisterControlClass();
  return SELFREG_E_CLASS;
}

HRESULT UnregisterControlClass() {
  bool removed = DeleteKey(kClassKey + "\\InprocServer32") && DeleteKey(kClassKey + "\\ProgID") &&
                 DeleteKey(kClassKey + "\\Control");
  // The class key goes only when nothing of someone else's is left below it; otherwise it
  // stays, and that is no failure of this class's unregistration.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kClassKey.c_str());
  // The program name goes only while it still names this class.
  const std::string progIdKey = kProgId;
  if (_stricmp(ReadDefault(progIdKey + "\\CLSID").c_str(), kClassIdText) == 0) {
    removed = DeleteKey(progIdKey + "\\CLSID") && DeleteKey(progIdKey) && removed;
  }
  return removed ? S_OK : SELFREG_E_CLASS;
}

}  // namespace startscreen::component
