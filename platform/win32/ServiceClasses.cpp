/*
 * Looks up a service's configured name in the registry, turns it into a class identifier, and
 * tells whether a class has a local server.
 */
#include "win32/ServiceClasses.h"

#include <objbase.h>
#include <windows.h>

#include "win32/Automation.h"

namespace startscreen {

namespace {

std::string ReadValue(HKEY root, const char* service) {
  char text[512] = {};
  DWORD size = sizeof(text) - 1;
  // A value of another type, or one too long for the buffer, fails here and counts as not set.
  if (RegGetValueA(root, kServicesKey, service, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS) {
    return {};
  }
  return text;
}

}  // namespace

std::string ConfiguredServiceName(const char* service) {
  std::string name = ReadValue(HKEY_CURRENT_USER, service);
  // An empty value under the current user also falls through to the machine's.
  if (name.empty()) name = ReadValue(HKEY_LOCAL_MACHINE, service);
  return name;
}

std::optional<CLSID> ConfiguredServiceClass(const char* service) {
  const std::string name = ConfiguredServiceName(service);
  if (name.empty()) return std::nullopt;
  std::wstring wide = WidenCp1252(name);
  CLSID id = {};
  const HRESULT found = wide.front() == L'{' ? CLSIDFromString(wide.data(), &id)
                                             : CLSIDFromProgID(wide.c_str(), &id);
  if (FAILED(found)) return std::nullopt;
  return id;
}

bool HasLocalServer(const CLSID& id) {
  // The identifier's text with braces takes 38 characters and a terminator.
  wchar_t text[64] = {};
  if (StringFromGUID2(id, text, 64) == 0) return false;
  const std::wstring key = std::wstring(L"CLSID\\") + text + L"\\LocalServer32";
  // Each view is named explicitly, as the default one depends on this process's bitness.
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ | view, &handle) == ERROR_SUCCESS) {
      RegCloseKey(handle);
      return true;
    }
  }
  return false;
}

}  // namespace startscreen
