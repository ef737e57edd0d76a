/*
 * Turns calls on the core's service interfaces into late-bound calls on COM objects of the
 * configured classes. Each proxy packs its arguments into VARIANTs, calls the method by name and
 * reads the result as an integer code, where a negative code leaves the caller's output untouched.
 * Storage passed by reference stays in locals or with the caller until the call returns. The
 * variable and host services are created at once, while the error window is created at its first
 * report and notes each report it cannot deliver before it rethrows.
 */
#include "ocx/runtime/ServiceProxies.h"

#include <objbase.h>
#include <oleauto.h>

#include "errors/ErrorReporting.h"
#include "win32/Automation.h"
#include "win32/ServiceClasses.h"

namespace startscreen::component {

namespace {

// A new object of the service's configured class, through its dispatch interface. A class
// object of this process or an in-process server of this bitness answers at once; an
// out-of-process server is asked for only when one is registered, since the system may try
// for minutes to activate a class that has none (one registered for the other bitness only).
std::unique_ptr<LateBound> CreateConfigured(const char* service) {
  // One failure serves every way out, so the caller sees the same 429 with the service's name
  // whether the class is not configured, not registered or fails to start.
  const Failure cannotCreate{429, "ActiveX component can't create object", service};
  const std::optional<CLSID> id = ConfiguredServiceClass(service);
  if (!id) throw RuntimeError(cannotCreate);
  void* object = nullptr;
  HRESULT made = CoCreateInstance(*id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object);
  if (FAILED(made) && HasLocalServer(*id)) {
    made = CoCreateInstance(*id, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &object);
  }
  if (FAILED(made) || object == nullptr) throw RuntimeError(cannotCreate);
  // CoCreateInstance already counted a reference for this pointer; Adopt takes it over, where a
  // plain copy would add a second one that nobody releases.
  return std::make_unique<LateBound>(com::ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(object)), service);
}

VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// A text argument; the VARIANT owns the BSTR.
struct TextArgument {
  explicit TextArgument(const std::string& text) { ToVariant(Variant::String(text), value.v); }
  OwnedVariant value;
};

// A call's result code: a number (the services answer with 32-bit integers); anything else
// is a failure of the call.
int32_t ResultCode(VARIANT& result) {
  // A method that returns no value counts as 0, which callers treat as success because they only
  // test for a negative code. Other types are converted in place, so the text "5" gives 5, and
  // text that is no number raises a type mismatch.
  if (result.vt == VT_EMPTY) return 0;
  if (FAILED(VariantChangeType(&result, &result, 0, VT_I4))) Raise(ErrorCode::TypeMismatch);
  return result.lVal;
}

class VariableProxy final : public VariableService {
 public:
  explicit VariableProxy(std::unique_ptr<LateBound> object) : object_(std::move(object)) {}

  int32_t WriteVariable(const std::string& name, const Variant& value, bool byRef) override {
    TextArgument nameArgument(name);
    // The value goes by reference; with byRef it refers to storage of the caller's kind.
    OwnedVariant held;
    ToVariant(value, held.v);
    // inner is a plain VARIANT that shares the contents of held and is never cleared itself; held
    // alone frees them, so a string is not freed twice.
    VARIANT inner = held.v;
    // Empty and Null have no stored value to refer to, so they go as they are even when byRef is
    // set.
    if (byRef && held.v.vt != VT_EMPTY && held.v.vt != VT_NULL) {
      inner.vt = static_cast<VARTYPE>(held.v.vt | VT_BYREF);
      inner.byref = &held.v.iVal;  // every scalar and the BSTR start at the same place
    }
    VARIANT valueArgument;
    VariantInit(&valueArgument);
    // There are two levels: the argument refers to inner, and with byRef inner refers to the value
    // in held. A 32-bit number thus arrives as a reference to a VARIANT of type VT_I4 | VT_BYREF.
    valueArgument.vt = VT_VARIANT | VT_BYREF;
    valueArgument.pvarVal = &inner;
    // The method takes a third argument by reference, so it needs real storage here; what the
    // service writes into it is not passed on.
    LONG slot = 0;
    VARIANT slotArgument;
    VariantInit(&slotArgument);
    slotArgument.vt = VT_I4 | VT_BYREF;
    slotArgument.plVal = &slot;
    OwnedVariant result;
    object_->Call(L"WriteVariable", {nameArgument.value.v, valueArgument, slotArgument}, &result.v);
    return ResultCode(result.v);
  }

  int32_t ReadVariable(const std::string& name, Variant& value) override {
    TextArgument nameArgument(name);
    OwnedVariant read;
    VARIANT readArgument;
    VariantInit(&readArgument);
    readArgument.vt = VT_VARIANT | VT_BYREF;
    // The service writes its answer straight into read, which releases it on every way out, also
    // when the call or the conversion of the code throws.
    readArgument.pvarVal = &read.v;
    OwnedVariant result;
    object_->Call(L"ReadVariable", {nameArgument.value.v, readArgument}, &result.v);
    const int32_t code = ResultCode(result.v);
    // A negative code means there is no value to take, and the caller's variable keeps what it
    // held before.
    if (code >= 0) value = FromVariant(read.v);
    return code;
  }

 private:
  std::unique_ptr<LateBound> object_;
};

class HostProxy final : public HostService {
 public:
  explicit HostProxy(std::unique_ptr<LateBound> object) : object_(std::move(object)) {}

  int32_t ShowPicture(int32_t number) override {
    OwnedVariant result;
    object_->Call(L"ShowPicture", {Long(number)}, &result.v);
    return ResultCode(result.v);
  }
  int32_t ResolvePath(const std::string& name, std::string& path) override {
    TextArgument nameArgument(name);
    com::Bstr resolved;
    VARIANT pathArgument;
    VariantInit(&pathArgument);
    pathArgument.vt = VT_BSTR | VT_BYREF;
    // The service may put a new string in this place; resolved owns whatever is there after the
    // call and frees it.
    pathArgument.pbstrVal = resolved.InOut();
    OwnedVariant result;
    object_->Call(L"ResolvePath", {nameArgument.value.v, pathArgument}, &result.v);
    const std::string text = FromBstr(resolved.get());
    const int32_t code = ResultCode(result.v);
    if (code >= 0) path = text;
    return code;
  }
  int32_t ReportDisplayTooSmall() override {
    OwnedVariant result;
    object_->Call(L"ReportDisplayTooSmall", {}, &result.v);
    return ResultCode(result.v);
  }

 private:
  std::unique_ptr<LateBound> object_;
};

class ErrorWindowProxy final : public ErrorWindow {
 public:
  explicit ErrorWindowProxy(std::unique_ptr<LateBound> object) : object_(std::move(object)) {}

  void ErrMessage(double& number, std::string& description, std::string& source,
                  const std::string& report, bool firstReport) override {
    com::Bstr descriptionText = MakeBstr(description);
    com::Bstr sourceText = MakeBstr(source);
    VARIANT numberArgument, descriptionArgument, sourceArgument, firstArgument;
    VariantInit(&numberArgument);
    numberArgument.vt = VT_R8 | VT_BYREF;
    // This points at the caller's own double, so a number the service changes is seen by the
    // caller directly.
    numberArgument.pdblVal = &number;
    VariantInit(&descriptionArgument);
    descriptionArgument.vt = VT_BSTR | VT_BYREF;
    descriptionArgument.pbstrVal = descriptionText.InOut();
    VariantInit(&sourceArgument);
    sourceArgument.vt = VT_BSTR | VT_BYREF;
    sourceArgument.pbstrVal = sourceText.InOut();
    VariantInit(&firstArgument);
    firstArgument.vt = VT_BOOL;
    // An automation Boolean is -1 for true and 0 for false, so the C++ bool is mapped rather than
    // copied.
    firstArgument.boolVal = firstReport ? VARIANT_TRUE : VARIANT_FALSE;
    // The argument list copies only the VARIANT, not its string, so this object has to live until
    // Call returns.
    TextArgument reportArgument(report);
    object_->Call(L"ErrMessage", {numberArgument, descriptionArgument, sourceArgument,
                                  reportArgument.value.v, firstArgument});
  }
  void CloseMe() override { object_->Call(L"CloseMe", {}); }

 private:
  std::unique_ptr<LateBound> object_;
};

// The error window as the core reaches it.
class ReachedErrorWindow final : public ErrorWindow {
 public:
  explicit ReachedErrorWindow(UnreportedFailures& unreported) : unreported_(unreported) {}

  void ErrMessage(double& number, std::string& description, std::string& source, const std::string& report,
                  bool firstReport) override {
    ErrMessageWithDetail(number, description, source, report, firstReport, {});
  }
  void ErrMessageWithDetail(double& number, std::string& description, std::string& source,
                            const std::string& report, bool firstReport, const FailureDetail& detail) override {
    // Number, description and source are references that the window may change during the call.
    // The copy is taken first so that a note holds the failure as it was reported.
    const Failure carried{static_cast<int32_t>(number), description, source, detail};
    try {
      // If creation throws, window_ stays empty and the next report tries again. An object once
      // made is kept for later reports.
      if (!window_) window_ = std::make_unique<ErrorWindowProxy>(CreateConfigured(kErrorWindowValue));
      window_->ErrMessageWithDetail(number, description, source, report, firstReport, detail);
    } catch (...) {
      // The first argument is the failure that was being reported, the last one the reason it
      // could not be delivered. The exception is then passed on, so a caller still learns that the
      // report failed.
      unreported_.Note(carried, ReportedProcedure(report), CurrentFailure(std::current_exception()));
      throw;
    }
  }
  void CloseMe() override {
    // Without a delivered or attempted report there is no window to close, and none is created
    // just for that.
    if (window_) window_->CloseMe();
  }

 private:
  UnreportedFailures& unreported_;
  std::unique_ptr<ErrorWindow> window_;
};

}  // namespace

std::unique_ptr<VariableService> CreateVariableServiceObject() {
  return std::make_unique<VariableProxy>(CreateConfigured(kVariableServiceValue));
}

std::unique_ptr<HostService> CreateHostServiceObject() {
  return std::make_unique<HostProxy>(CreateConfigured(kHostServiceValue));
}

// No COM object is made here, so this succeeds even where the class is not configured. The window
// keeps a reference to `unreported`, which must outlive it.
std::unique_ptr<ErrorWindow> CreateErrorWindowObject(UnreportedFailures& unreported) {
  return std::make_unique<ReachedErrorWindow>(unreported);
}

}  // namespace startscreen::component
