/*
 * Puts the runtime's C++ services behind IDispatch, so that a COM client in this process can
 * create them by class and call them by name. RegisterServiceStubs registers a ServiceFactory per
 * service; its CreateInstance runs a make function that asks the runtime for a new service and
 * wraps it in a ServiceObject with a table of methods. A call then goes through GetIDsOfNames and
 * Invoke to a lambda in that table, which converts the arguments, calls the service and writes the
 * outputs back. The lambdas share ownership of the service, so it lives at least as long as its
 * object.
 */
#include "host/container/ServiceStubs.h"

#include <oleauto.h>

#include <functional>
#include <memory>
#include <string>

#include "win32/Automation.h"
#include "win32/ServiceClasses.h"
#include "win32/com/ComObject.h"
#include "win32/com/NoTypeInfo.h"
#include "win32/com/ComPtr.h"

namespace startscreen::host {

namespace {

// A service called by name: each method takes its arguments in their order. It has no type
// information to give.
class ServiceObject final : public com::ComObject<ServiceObject, IDispatch> {
 public:
  using Method = std::function<void(VARIANT** arguments, UINT count, VARIANT* result)>;
  struct Entry {
    const wchar_t* name;
    // The exact number of arguments; Invoke refuses a call with more or fewer, so optional ones
    // cannot be left out.
    UINT arguments;
    Method method;
  };
  explicit ServiceObject(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  static com::InterfaceMap<ServiceObject> Interfaces() {
    static const com::InterfaceRow<ServiceObject> rows[] = {
        com::Row<ServiceObject, IDispatch>(IID_IUnknown), com::Row<ServiceObject, IDispatch>()};
    return rows;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return com::NoTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override { return com::NoTypeInfo(info); }
  // An id is the method's place in the table plus one, found without regard to case: for the table
  // in VariableObject, "readvariable" gives 2. Reordering a table therefore changes its ids.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_POINTER;
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      // Names after the first are those of named arguments, which the table does not hold, so they
      // stay unknown and the whole call reports it.
      if (i > 0) {
        result = DISP_E_UNKNOWNNAME;
        continue;
      }
      for (size_t e = 0; e < entries_.size(); ++e)
        if (_wcsicmp(names[0], entries_[e].name) == 0) ids[0] = static_cast<DISPID>(e + 1);
      if (ids[0] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
    }
    return result;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    // Ids start at 1, so 0, which Automation keeps for the default member, and the negative
    // reserved ids are refused.
    if (id < 1 || static_cast<size_t>(id) > entries_.size()) return DISP_E_MEMBERNOTFOUND;
    const Entry& entry = entries_[static_cast<size_t>(id) - 1];
    const UINT count = parameters != nullptr ? parameters->cArgs : 0;
    if (count != entry.arguments) return DISP_E_BADPARAMCOUNT;
    std::vector<VARIANT*> arguments(count);
    // Automation passes arguments last first. With three of them, arguments[0] is rgvarg[2] and
    // arguments[2] is rgvarg[0], so the methods can read them in their written order.
    for (UINT i = 0; i < count; ++i) arguments[i] = &parameters->rgvarg[count - 1 - i];
    // A caller that wants no result passes null; this spare variant lets the methods write one
    // without a check.
    OwnedVariant ignored;
    try {
      entry.method(arguments.data(), count, result != nullptr ? result : &ignored.v);
    } catch (...) {
      return E_FAIL;
    }
    return S_OK;
  }

 private:
  std::vector<Entry> entries_;
};

void SetLong(VARIANT* result, int32_t value) {
  // Frees what the variant held before, so it must be initialized on entry.
  VariantClear(result);
  result->vt = VT_I4;
  result->lVal = value;
}

// The VARIANT a by-reference argument points to, or the argument itself.
VARIANT* Target(VARIANT* argument) {
  // Script callers often pass a variable as a reference to a whole VARIANT; one such level is
  // taken off here, while a typed reference such as VT_I4 | VT_BYREF is returned as it is.
  return argument->vt == (VT_VARIANT | VT_BYREF) ? argument->pvarVal : argument;
}

std::string Text(VARIANT* argument) { return FromVariant(*argument).text(); }

// Makes a new service object for each creation.
class ServiceFactory final : public com::ComObject<ServiceFactory, IClassFactory> {
 public:
  explicit ServiceFactory(std::function<com::ComPtr<IDispatch>()> make) : make_(std::move(make)) {}

  static com::InterfaceMap<ServiceFactory> Interfaces() {
    static const com::InterfaceRow<ServiceFactory> rows[] = {
        com::Row<ServiceFactory, IClassFactory>(IID_IUnknown), com::Row<ServiceFactory, IClassFactory>()};
    return rows;
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Aggregation is refused, since the service object has no support for an outer object.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    com::ComPtr<IDispatch> made;
    try {
      made = make_();
    } catch (...) {
      return E_FAIL;
    }
    // `made` drops its reference on return, which leaves the caller's as the only one from here.
    // If the interface is not supported, the new object goes away with it.
    return made->QueryInterface(riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  std::function<com::ComPtr<IDispatch>()> make_;
};

com::ComPtr<IDispatch> NewService(std::vector<ServiceObject::Entry> entries) {
  return com::ComPtr<IDispatch>::Adopt(new ServiceObject(std::move(entries)));
}

com::ComPtr<IDispatch> VariableObject(std::shared_ptr<VariableService> service) {
  return NewService({
      {L"WriteVariable", 3,
       [service](VARIANT** a, UINT, VARIANT* result) {
         VARIANT* value = Target(a[1]);
         // Tested after the unwrapping: a reference to a VARIANT that holds a plain long counts as
         // by value, a direct reference to a long as by reference.
         const bool byRef = (value->vt & VT_BYREF) != 0;
         const int32_t code = service->WriteVariable(Text(a[0]), FromVariant(*value), byRef);
         // The code goes to the third argument only when that is a reference to a long; it is the
         // return value in either case.
         if (a[2]->vt == (VT_I4 | VT_BYREF)) *a[2]->plVal = code;
         SetLong(result, code);
       }},
      {L"ReadVariable", 2,
       [service](VARIANT** a, UINT, VARIANT* result) {
         Variant value;
         const int32_t code = service->ReadVariable(Text(a[0]), value);
         // On a negative code, or when the argument is not a reference to a VARIANT, the caller's
         // variable keeps its old value.
         if (code >= 0 && a[1]->vt == (VT_VARIANT | VT_BYREF)) {
           VariantClear(a[1]->pvarVal);
           ToVariant(value, *a[1]->pvarVal);
         }
         SetLong(result, code);
       }},
  });
}

com::ComPtr<IDispatch> HostObject(std::shared_ptr<HostService> service) {
  return NewService({
      {L"ShowPicture", 1,
       [service](VARIANT** a, UINT, VARIANT* result) {
         SetLong(result, service->ShowPicture(FromVariant(*a[0]).integer()));
       }},
      {L"ResolvePath", 2,
       [service](VARIANT** a, UINT, VARIANT* result) {
         std::string path;
         const int32_t code = service->ResolvePath(Text(a[0]), path);
         if (code >= 0 && a[1]->vt == (VT_BSTR | VT_BYREF)) {
           // The new string is made before the old one is freed, so a throw here leaves the
           // caller's string whole. Detach then hands ownership to the caller.
           com::Bstr resolved = MakeBstr(path);
           SysFreeString(*a[1]->pbstrVal);
           *a[1]->pbstrVal = resolved.Detach();
         }
         SetLong(result, code);
       }},
      {L"ReportDisplayTooSmall", 0,
       [service](VARIANT**, UINT, VARIANT* result) { SetLong(result, service->ReportDisplayTooSmall()); }},
  });
}

com::ComPtr<IDispatch> ErrorWindowObject(std::shared_ptr<ErrorWindow> window) {
  // Neither method has a code to report, so both leave the result as it came.
  return NewService({
      {L"ErrMessage", 5,
       [window](VARIANT** a, UINT, VARIANT*) {
         double number = FromVariant(*a[0]).AsDouble();
         std::string description = Text(a[1]);
         std::string source = Text(a[2]);
         window->ErrMessage(number, description, source, Text(a[3]), FromVariant(*a[4]).boolean());
       }},
      {L"CloseMe", 0, [window](VARIANT**, UINT, VARIANT*) { window->CloseMe(); }},
  });
}

bool Register(const char* service, std::function<com::ComPtr<IDispatch>()> make,
              std::vector<DWORD>& cookies, std::ostream& err) {
  const std::optional<CLSID> id = ConfiguredServiceClass(service);
  if (!id) {
    err << "startscreen: no class is configured for the " << service << " (value " << service
        << " under HKEY_CURRENT_USER\\" << kServicesKey << ", see the README)\n";
    return false;
  }
  // COM keeps its own reference to the factory until the registration is revoked, so it outlives
  // this local pointer.
  const auto factory = com::ComPtr<IClassFactory>::Adopt(new ServiceFactory(std::move(make)));
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(*id, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
    err << "startscreen: the " << service << " could not be registered for this process\n";
    return false;
  }
  cookies.push_back(cookie);
  return true;
}

}  // namespace

bool RegisterServiceStubs(EmbeddedHost& host, std::vector<DWORD>& cookies, std::ostream& err) {
  // The make functions keep this bare pointer and run at each later creation, so the host's module
  // must outlive the registrations.
  Runtime* runtime = &host.module().runtime();
  // The first failure stops the chain. Cookies of registrations already made stay in `cookies`, so
  // the caller has to revoke them even when the answer is false.
  return Register(kVariableServiceValue,
                  [runtime] { return VariableObject(std::shared_ptr<VariableService>(runtime->CreateVariableService())); },
                  cookies, err) &&
         Register(kHostServiceValue,
                  [runtime] { return HostObject(std::shared_ptr<HostService>(runtime->CreateHostService())); },
                  cookies, err) &&
         Register(kErrorWindowValue,
                  [runtime] { return ErrorWindowObject(std::shared_ptr<ErrorWindow>(runtime->CreateErrorWindow())); },
                  cookies, err);
}

}  // namespace startscreen::host
