#pragma once
// Automation on the Windows side of the core: Windows-1252 texts as the system's wide texts
// and BSTRs, the core's tagged values as VARIANTs, a late-bound call by name, and the failure
// a failed call is to the failure rule. The control calls the runtime's services with these,
// and a test host answers such calls with them.
#include <oaidl.h>
#include <windows.h>

#include <initializer_list>
#include <map>
#include <string>

#include "runtime/Failure.h"
#include "runtime/Variant.h"
#include "win32/com/Bstr.h"
#include "win32/com/ComPtr.h"

namespace startscreen {

std::wstring WidenCp1252(const std::string& cp1252);
// A character outside Windows-1252 becomes "?".
std::string NarrowToCp1252(const wchar_t* text, size_t length);
std::string NarrowToCp1252(const std::wstring& text);
// A new BSTR of the text; throws "Out of memory" when none can be made.
com::Bstr MakeBstr(const std::string& cp1252);
std::string FromBstr(BSTR text);

// The VARIANT of a tagged value (a BSTR for a text: the VARIANT owns it).
void ToVariant(const Variant& value, VARIANT& out);
// The tagged value a VARIANT holds, references followed; "Type mismatch" for a kind the core
// does not know.
Variant FromVariant(const VARIANT& value);

// A VARIANT that clears itself.
struct OwnedVariant {
  OwnedVariant() { VariantInit(&v); }
  ~OwnedVariant() { VariantClear(&v); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  VARIANT v;
};

// The failure of a call that gave `result`: the object's own error when it raised one
// (`info`), 438 for a name it does not know, the result itself otherwise.
RuntimeError AutomationFailure(HRESULT result, const EXCEPINFO* info, const std::string& source);

// An object called by name through its dispatch interface: GetIDsOfNames, then Invoke.
class LateBound final {
 public:
  // `source` names the object in failures.
  LateBound(com::ComPtr<IDispatch> object, std::string source);
  LateBound(const LateBound&) = delete;
  LateBound& operator=(const LateBound&) = delete;

  // Calls the method with the arguments in their order (VARIANTs the caller owns) and stores
  // its result in `result` when given; throws the failure of a failed call.
  void Call(const wchar_t* method, std::initializer_list<VARIANT> arguments,
            VARIANT* result = nullptr);

 private:
  com::ComPtr<IDispatch> object_;
  std::string source_;
  std::map<std::wstring, DISPID> ids_;
};

}  // namespace startscreen
