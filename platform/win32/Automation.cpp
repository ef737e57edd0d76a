/*
 * Carries texts, values and calls between the core and COM automation. A late-bound call looks up
 * the method's number by name, keeps it for later calls, turns the arguments round and invokes the
 * object; a failing result becomes a thrown RuntimeError built by AutomationFailure. The variant
 * conversions rest on the text conversions, which go through Windows-1252 in both directions.
 * Ownership is the thing to watch: ToVariant hands a new BSTR to its VARIANT, while FromVariant
 * copies out and leaves its input as it was.
 */
#include "win32/Automation.h"

#include <oleauto.h>

#include <new>
#include <vector>

namespace startscreen {

std::wstring WidenCp1252(const std::string& cp1252) {
  if (cp1252.empty()) return {};
  // The first call only measures. As the length is passed explicitly, no terminator is counted and
  // embedded nulls survive.
  const int length = MultiByteToWideChar(1252, 0, cp1252.data(), static_cast<int>(cp1252.size()),
                                         nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(1252, 0, cp1252.data(), static_cast<int>(cp1252.size()), wide.data(),
                      length);
  return wide;
}

std::string NarrowToCp1252(const wchar_t* text, size_t length) {
  // A null pointer counts as empty text, which lets a null BSTR through; the system call would
  // reject a length of zero.
  if (text == nullptr || length == 0) return {};
  const int size = WideCharToMultiByte(1252, 0, text, static_cast<int>(length), nullptr, 0,
                                       "?", nullptr);
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(1252, 0, text, static_cast<int>(length), narrow.data(), size, "?",
                      nullptr);
  return narrow;
}

std::string NarrowToCp1252(const std::wstring& text) {
  return NarrowToCp1252(text.data(), text.size());
}

com::Bstr MakeBstr(const std::string& cp1252) {
  com::Bstr text(WidenCp1252(cp1252));
  if (!text) Raise(ErrorCode::OutOfMemory);
  return text;
}

// SysStringLen reads the stored length and gives 0 for null, so the text is not cut at an embedded
// null.
std::string FromBstr(BSTR text) { return NarrowToCp1252(text, SysStringLen(text)); }

// Whatever `out` held is overwritten without being released, so it must own nothing on entry.
void ToVariant(const Variant& value, VARIANT& out) {
  VariantInit(&out);
  switch (value.type()) {
    case VarType::Empty: break;
    case VarType::Null: out.vt = VT_NULL; break;
    case VarType::I2: out.vt = VT_I2; out.iVal = static_cast<SHORT>(value.integer()); break;
    case VarType::I4: out.vt = VT_I4; out.lVal = value.integer(); break;
    case VarType::R4: out.vt = VT_R4; out.fltVal = static_cast<FLOAT>(value.real()); break;
    case VarType::R8: out.vt = VT_R8; out.dblVal = value.real(); break;
    case VarType::Date: out.vt = VT_DATE; out.date = value.real(); break;
    // The type is set last: if MakeBstr throws, `out` is still VT_EMPTY and clearing it frees
    // nothing.
    case VarType::String: out.bstrVal = MakeBstr(value.text()).Detach(); out.vt = VT_BSTR; break;
    case VarType::Bool: out.vt = VT_BOOL; out.boolVal = value.boolean() ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VarType::UI1: out.vt = VT_UI1; out.bVal = static_cast<BYTE>(value.integer()); break;
  }
}

Variant FromVariant(const VARIANT& value) {
  // The kind is split from its flags: VT_BYREF | VT_I4 gives kind VT_I4 with ref true, and the
  // value is then read through the pointer.
  const VARTYPE kind = value.vt & VT_TYPEMASK;
  const bool ref = (value.vt & VT_BYREF) != 0;
  // Must come before the switch, since the mask drops the array flag and an array of VT_UI1 would
  // pass for a single byte.
  if ((value.vt & VT_ARRAY) != 0) Raise(ErrorCode::TypeMismatch);
  if (ref && value.byref == nullptr) Raise(ErrorCode::InvalidUseOfNull);
  switch (kind) {
    case VT_EMPTY: return Variant();
    case VT_NULL: return Variant::Null();
    case VT_I2: return Variant::I2(ref ? *value.piVal : value.iVal);
    case VT_I4: return Variant::I4(ref ? *value.plVal : value.lVal);
    case VT_R4: return Variant::R4(ref ? *value.pfltVal : value.fltVal);
    case VT_R8: return Variant::R8(ref ? *value.pdblVal : value.dblVal);
    case VT_DATE: return Variant::Date(ref ? *value.pdate : value.date);
    case VT_BSTR: return Variant::String(FromBstr(ref ? *value.pbstrVal : value.bstrVal));
    case VT_BOOL: return Variant::Bool((ref ? *value.pboolVal : value.boolVal) != VARIANT_FALSE);
    case VT_UI1: return Variant::UI1(ref ? *value.pbVal : value.bVal);
    case VT_VARIANT:
      // Follows a reference to another VARIANT, which may itself hold a reference.
      if (ref) return FromVariant(*value.pvarVal);
      break;
    default: break;
  }
  Raise(ErrorCode::TypeMismatch);
}

RuntimeError AutomationFailure(HRESULT result, const EXCEPINFO* info, const std::string& source) {
  if (result == DISP_E_EXCEPTION && info != nullptr) {
    const EXCEPINFO& filled = *info;
    Failure failure;
    // The scode wins when both are set; with scode 0 and wCode 1004 the number is 1004.
    failure.number = filled.scode != 0 ? static_cast<int32_t>(filled.scode) : filled.wCode;
    failure.description = filled.bstrDescription != nullptr ? FromBstr(filled.bstrDescription)
                                                            : DescribeError(failure.number);
    failure.source = filled.bstrSource != nullptr ? FromBstr(filled.bstrSource) : source;
    return RuntimeError(failure);
  }
  if (result == DISP_E_UNKNOWNNAME || result == DISP_E_MEMBERNOTFOUND)
    return RuntimeError(ErrorCode::PropertyNotSupported, source);
  if (result == E_OUTOFMEMORY) return RuntimeError(ErrorCode::OutOfMemory, source);
  return RuntimeError(Failure{static_cast<int32_t>(result), "Automation error", source});
}

LateBound::LateBound(com::ComPtr<IDispatch> object, std::string source)
    : object_(std::move(object)), source_(std::move(source)) {}

void LateBound::Call(const wchar_t* method, std::initializer_list<VARIANT> arguments,
                     VARIANT* result) {
  // Only names that were found are kept, so a failed lookup is tried again at the next call.
  auto known = ids_.find(method);
  if (known == ids_.end()) {
    std::wstring name(method);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT found = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(found)) throw AutomationFailure(found, nullptr, source_);
    known = ids_.emplace(name, id).first;
  }
  // Invoke takes the arguments last to first.
  std::vector<VARIANT> reversed(arguments.begin(), arguments.end());
  // Swaps the ends inwards: (a, b, c) becomes (c, b, a) and the middle one stays. These are
  // shallow copies, so nothing here clears them.
  for (size_t i = 0; i < reversed.size() / 2; ++i) std::swap(reversed[i], reversed[reversed.size() - 1 - i]);
  DISPPARAMS parameters = {reversed.empty() ? nullptr : reversed.data(), nullptr,
                           static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO info = {};
  UINT wrongArgument = 0;
  // Receives a result the caller did not ask for and releases it on leaving.
  OwnedVariant ignored;
  const HRESULT called = object_->Invoke(known->second, IID_NULL, LOCALE_USER_DEFAULT,
                                         DISPATCH_METHOD, &parameters,
                                         result != nullptr ? result : &ignored.v, &info,
                                         &wrongArgument);
  if (FAILED(called)) {
    // The object may put off filling in its error; this has to run before the strings are taken
    // over below.
    if (called == DISP_E_EXCEPTION && info.pfnDeferredFillIn != nullptr) info.pfnDeferredFillIn(&info);
    // The three strings belong to the caller of Invoke. These owners free them on leaving, after
    // AutomationFailure has copied the text it needs from `info`.
    const com::Bstr source = com::Bstr::Adopt(info.bstrSource);
    const com::Bstr description = com::Bstr::Adopt(info.bstrDescription);
    const com::Bstr helpFile = com::Bstr::Adopt(info.bstrHelpFile);
    throw AutomationFailure(called, &info, source_);
  }
}

}  // namespace startscreen
