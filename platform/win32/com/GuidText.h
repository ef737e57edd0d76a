#pragma once
// A GUID as the registry writes it: "{F4244FBD-884B-4E0A-B4AB-3446133E3EDC}", upper case,
// in braces.
#include <guiddef.h>

#include <cstdio>
#include <string>

namespace startscreen::com {

inline std::string GuidText(const GUID& id) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

}  // namespace startscreen::com
