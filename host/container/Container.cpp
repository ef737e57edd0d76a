#include "host/container/Container.h"

#include "win32/WindowsApi.h"

#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "hosting/JsonRead.h"
#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"
#include "win32/Automation.h"
#include "win32/ServiceClasses.h"
#include "ocx/component/ComponentIds.h"
#include "ocx/control/TestHost.h"

namespace startscreen::host {

namespace {

using component::IStartScreenObserver;
using component::IStartScreenTestHost;

// --- COM objects of the container

// Reference counting and QueryInterface for an object with one interface besides IUnknown.
template <class Interface>
class Single : public Interface {
 public:
  explicit Single(const IID& iid) : iid_(iid) {}
  virtual ~Single() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const long left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  const IID& iid_;
  long references_ = 1;
};

// An IDispatch called by name only: it has no type information to give.
class ByName : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
  }
};

// A service called by name: each method takes its arguments in their order.
class ServiceObject final : public Single<ByName> {
 public:
  using Method = std::function<void(VARIANT** arguments, UINT count, VARIANT* result)>;
  struct Entry {
    const wchar_t* name;
    UINT arguments;
    Method method;
  };
  explicit ServiceObject(std::vector<Entry> entries) : Single(IID_IDispatch), entries_(std::move(entries)) {}

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_POINTER;
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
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
    if (id < 1 || static_cast<size_t>(id) > entries_.size()) return DISP_E_MEMBERNOTFOUND;
    const Entry& entry = entries_[static_cast<size_t>(id) - 1];
    const UINT count = parameters != nullptr ? parameters->cArgs : 0;
    if (count != entry.arguments) return DISP_E_BADPARAMCOUNT;
    std::vector<VARIANT*> arguments(count);
    for (UINT i = 0; i < count; ++i) arguments[i] = &parameters->rgvarg[count - 1 - i];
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
  VariantClear(result);
  result->vt = VT_I4;
  result->lVal = value;
}

// The VARIANT a by-reference argument points to, or the argument itself.
VARIANT* Target(VARIANT* argument) {
  return argument->vt == (VT_VARIANT | VT_BYREF) ? argument->pvarVal : argument;
}

std::string Text(VARIANT* argument) { return FromVariant(*argument).text(); }

// Makes a new service object for each creation.
class ServiceFactory final : public Single<IClassFactory> {
 public:
  explicit ServiceFactory(std::function<IDispatch*()> make) : Single(IID_IClassFactory), make_(std::move(make)) {}
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    IDispatch* made = nullptr;
    try {
      made = make_();
    } catch (...) {
      return E_FAIL;
    }
    const HRESULT result = made->QueryInterface(riid, object);
    made->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  std::function<IDispatch*()> make_;
};

IDispatch* VariableObject(std::shared_ptr<VariableService> service) {
  return new ServiceObject({
      {L"WriteVariable", 3,
       [service](VARIANT** a, UINT, VARIANT* result) {
         VARIANT* value = Target(a[1]);
         const bool byRef = (value->vt & VT_BYREF) != 0;
         const int32_t code = service->WriteVariable(Text(a[0]), FromVariant(*value), byRef);
         if (a[2]->vt == (VT_I4 | VT_BYREF)) *a[2]->plVal = code;
         SetLong(result, code);
       }},
      {L"ReadVariable", 2,
       [service](VARIANT** a, UINT, VARIANT* result) {
         Variant value;
         const int32_t code = service->ReadVariable(Text(a[0]), value);
         if (code >= 0 && a[1]->vt == (VT_VARIANT | VT_BYREF)) {
           VariantClear(a[1]->pvarVal);
           ToVariant(value, *a[1]->pvarVal);
         }
         SetLong(result, code);
       }},
  });
}

IDispatch* HostObject(std::shared_ptr<HostService> service) {
  return new ServiceObject({
      {L"ShowPicture", 1,
       [service](VARIANT** a, UINT, VARIANT* result) {
         SetLong(result, service->ShowPicture(FromVariant(*a[0]).integer()));
       }},
      {L"ResolvePath", 2,
       [service](VARIANT** a, UINT, VARIANT* result) {
         std::string path;
         const int32_t code = service->ResolvePath(Text(a[0]), path);
         if (code >= 0 && a[1]->vt == (VT_BSTR | VT_BYREF)) {
           SysFreeString(*a[1]->pbstrVal);
           *a[1]->pbstrVal = MakeBstr(path);
         }
         SetLong(result, code);
       }},
      {L"ReportDisplayTooSmall", 0,
       [service](VARIANT**, UINT, VARIANT* result) { SetLong(result, service->ReportDisplayTooSmall()); }},
  });
}

IDispatch* ErrorWindowObject(std::shared_ptr<ErrorWindow> window) {
  return new ServiceObject({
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

// The test host's observer: every record of the control goes to the host's trace.
class Observer final : public Single<IStartScreenObserver> {
 public:
  Observer(EmbeddedHost& host, std::string drives)
      : Single(component::kObserverInterfaceId), host_(host), drives_(std::move(drives)) {}
  HRESULT STDMETHODCALLTYPE Record(const char* event, const char* fieldsJson) override {
    if (event == nullptr || fieldsJson == nullptr) return E_POINTER;
    try {
      std::optional<Json> fields = ReadJson(fieldsJson);
      if (!fields || fields->kind() != Json::Kind::Object) return E_INVALIDARG;
      host_.trace().Add(event, std::move(*fields));
    } catch (...) {
      return E_FAIL;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drives(const char** text) override {
    if (text == nullptr) return E_POINTER;
    *text = drives_.c_str();
    return S_OK;
  }

 private:
  EmbeddedHost& host_;
  std::string drives_;
};


// The container's own site: a client site and in-place site in the frame window, whose
// ambient properties say the user mode.
class OwnSite final : public IOleClientSite, public IOleInPlaceSite, public ByName {
 public:
  OwnSite(HWND window, bool userMode) : window_(window), userMode_(userMode) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) *object = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite)) *object = static_cast<IOleInPlaceSite*>(this);
    else if (IsEqualIID(riid, IID_IDispatch)) *object = static_cast<IDispatch*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const long left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    if (container != nullptr) *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
  // IOleWindow, IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame != nullptr) *frame = nullptr;
    if (document != nullptr) *document = nullptr;
    RECT client = {};
    GetClientRect(window_, &client);
    if (position != nullptr) *position = client;
    if (clip != nullptr) *clip = client;
    if (info != nullptr) {
      info->fMDIApp = FALSE;
      info->hwndFrame = window_;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }
  // IDispatch: the ambient properties.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    if (ids != nullptr)
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    if ((flags & DISPATCH_PROPERTYGET) == 0 || result == nullptr) return DISP_E_MEMBERNOTFOUND;
    VariantInit(result);
    switch (id) {
      case DISPID_AMBIENT_USERMODE:
        result->vt = VT_BOOL;
        result->boolVal = userMode_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
      case DISPID_AMBIENT_UIDEAD:
        result->vt = VT_BOOL;
        result->boolVal = VARIANT_FALSE;
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  HWND window_;
  bool userMode_;
  long references_ = 1;
};

// --- The container's window and its run

// Confirms each message box of this thread as soon as it is active.
LRESULT CALLBACK ConfirmMessageBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    if (std::string(name) == "#32770") PostMessageA(window, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Delivers this thread's window messages for `ms` of real time, or until `done` holds.
void Pump(int64_t ms, const std::function<bool()>& done = [] { return false; }) {
  const int64_t end = NowMs() + ms;
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
      if (done()) return;
    }
    if (done()) return;
    const int64_t left = end - NowMs();
    if (left <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left < 50 ? left : 50), QS_ALLINPUT);
  }
}

// The pixels of a bitmap as 24-bit rows, bottom row first, and its header.
std::string Pixels(HDC dc, HBITMAP bitmap, int width, int height, BITMAPINFOHEADER& info) {
  info = {};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  std::string pixels(stride * static_cast<size_t>(height), '\0');
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  if (lines != height) pixels.clear();
  return pixels;
}

// The control's window as drawn, and the same control drawn through its IViewObject into a
// bitmap; empty when a capture failed.
struct Capture {
  std::string window, view;
  BITMAPINFOHEADER info = {};
};

Capture CaptureControl(HWND window, IViewObject* view) {
  Capture capture;
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return capture;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  HGDIOBJ former = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  SelectObject(memory, former);
  capture.window = Pixels(memory, bitmap, width, height, capture.info);
  if (view != nullptr) {
    former = SelectObject(memory, bitmap);
    const RECTL bounds = {0, 0, width, height};
    const HRESULT drawn = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &bounds,
                                     nullptr, nullptr, 0);
    SelectObject(memory, former);
    BITMAPINFOHEADER info;
    if (SUCCEEDED(drawn)) capture.view = Pixels(memory, bitmap, width, height, info);
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return capture;
}

bool WriteBitmap(const Capture& capture, const std::string& path) {
  if (capture.window.empty()) return false;
  BITMAPINFOHEADER info = capture.info;
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + capture.window.size());
  info.biSizeImage = static_cast<DWORD>(capture.window.size());
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  out.write(capture.window.data(), static_cast<std::streamsize>(capture.window.size()));
  return static_cast<bool>(out.flush());
}

LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Everything the container holds, released in reverse.
class Container {
 public:
  Container(EmbeddedHost& host, std::ostream& err) : host_(host), err_(err) {}
  ~Container() { TearDown(); }
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  bool SetUp(const ContainerRun& run) {
    if (!RegisterServices() || !RegisterObserver()) return false;
    std::wstring classText;
    if (!run.modulePath.empty()) {
      if (!RegisterModule(run.modulePath)) return false;
      classText = WidenCp1252(component::kClassIdText);
    } else {
      classText = WidenCp1252(component::kVersionIndependentProgId);
    }
    atl_ = LoadLibraryA("atl.dll");
    using Init = BOOL(WINAPI*)();
    auto init = atl_ ? reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(atl_, "AtlAxWinInit"))) : nullptr;
    getControl_ = atl_ ? reinterpret_cast<GetControl>(reinterpret_cast<void*>(GetProcAddress(atl_, "AtlAxGetControl"))) : nullptr;
    if (init == nullptr || getControl_ == nullptr || !init()) {
      err_ << "startscreen: the system's ActiveX host window (atl.dll, AtlAxWin) is not available\n";
      return false;
    }
    for (const std::string& title : host_.options().windows) {
      HWND other = CreateWindowExA(0, "STATIC", Utf8ToCp1252(title).c_str(), WS_POPUP, 0, 0, 10, 10,
                                   nullptr, nullptr, nullptr, nullptr);
      if (other != nullptr) others_.push_back(other);
    }
    WNDCLASSA frameClass = {};
    frameClass.lpfnWndProc = &FrameProcedure;
    frameClass.hInstance = GetModuleHandleA(nullptr);
    frameClass.lpszClassName = "StartScreenContainer";
    frameClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    RegisterClassA(&frameClass);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    frame_ = CreateWindowExA(0, "StartScreenContainer", "StartScreen container", WS_POPUP, 0, 0,
                             width, height, nullptr, nullptr, frameClass.hInstance, nullptr);
    hook_ = SetWindowsHookExA(WH_CBT, &ConfirmMessageBoxes, nullptr, GetCurrentThreadId());
    IUnknown* control = nullptr;
    if (frame_ != nullptr && run.ownSite) {
      control = HostInOwnSite(run.userMode);
    } else if (frame_ != nullptr) {
      hostWindow_ = CreateWindowExW(0, L"AtlAxWin", classText.c_str(), WS_CHILD | WS_VISIBLE, 0, 0,
                                    width, height, frame_, nullptr, frameClass.hInstance, nullptr);
      if (hostWindow_ != nullptr) getControl_(hostWindow_, &control);
    }
    if (control == nullptr) {
      err_ << "startscreen: the control could not be hosted (is StartScreen.ocx registered, or --module given?)\n";
      return false;
    }
    control->QueryInterface(component::kTestHostInterfaceId, reinterpret_cast<void**>(&testHost_));
    control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace_));
    control->Release();
    if (inPlace_ != nullptr) inPlace_->GetWindow(&controlWindow_);
    if (testHost_ == nullptr || controlWindow_ == nullptr) {
      err_ << "startscreen: the hosted control is no StartScreen control active in place\n";
      return false;
    }
    if (const char* omitted = std::getenv(kDrawingFaultVariable); omitted != nullptr && *omitted != '\0')
      testHost_->OmitFromDrawing(omitted);
    Pump(0);
    return true;
  }

  void Run(const ContainerRun& run) {
    if (run.defaultRun) {
      Show();
      Pump(run.maxMs, [&] { return host_.mainPictureRequested(); });
    } else {
      for (const ContainerEvent& e : run.events) {
        if (terminated_) break;
        if (e.kind == "show") Show();
        else if (e.kind == "click") Click(e.name);
        else if (e.kind == "tick") Tick(e.name, e.number);
        else if (e.kind == "wait") Pump(e.number);
        else if (e.kind == "resize") Resize(e.width, e.height);
        else if (e.kind == "state") testHost_->RecordState();
        else if (e.kind == "terminate") Terminate(run.screenshot);
      }
    }
    Terminate(run.screenshot);
  }

 private:
  using GetControl = HRESULT(WINAPI*)(HWND, IUnknown**);

  bool Register(const char* service, IDispatch* (*make)(EmbeddedHost&)) {
    const std::optional<CLSID> id = ConfiguredServiceClass(service);
    if (!id) {
      err_ << "startscreen: no class is configured for the " << service << " (value " << service
           << " under HKEY_CURRENT_USER\\" << kServicesKey << ", see the README)\n";
      return false;
    }
    EmbeddedHost* host = &host_;
    auto* factory = new ServiceFactory([host, make] { return make(*host); });
    DWORD cookie = 0;
    const HRESULT registered = CoRegisterClassObject(*id, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    factory->Release();
    if (FAILED(registered)) {
      err_ << "startscreen: the " << service << " could not be registered for this process\n";
      return false;
    }
    cookies_.push_back(cookie);
    return true;
  }

  // The control in the container's own site, created, given the site and activated in place
  // in the frame window, as a container with ambient properties does it.
  IUnknown* HostInOwnSite(bool userMode) {
    CLSID id = component::kClassId;
    IOleObject* object = nullptr;
    if (FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&object))))
      return nullptr;
    site_ = new OwnSite(frame_, userMode);
    object->SetClientSite(site_);
    IPersistStreamInit* persist = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
      persist->InitNew();
      persist->Release();
    }
    object->SetHostNames(L"startscreen", nullptr);
    RECT client = {};
    GetClientRect(frame_, &client);
    if (FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, frame_, &client))) {
      object->SetClientSite(nullptr);
      object->Release();
      return nullptr;
    }
    ownObject_ = object;
    ownObject_->AddRef();
    return object;
  }

  bool RegisterServices() {
    return Register(kVariableServiceValue, [](EmbeddedHost& h) {
             return VariableObject(std::shared_ptr<VariableService>(h.module().runtime().CreateVariableService()));
           }) &&
           Register(kHostServiceValue, [](EmbeddedHost& h) {
             return HostObject(std::shared_ptr<HostService>(h.module().runtime().CreateHostService()));
           }) &&
           Register(kErrorWindowValue, [](EmbeddedHost& h) {
             return ErrorWindowObject(std::shared_ptr<ErrorWindow>(h.module().runtime().CreateErrorWindow()));
           });
  }

  bool RegisterObserver() {
    std::string drives;
    for (const auto& [letter, folder] : host_.options().drives)
      drives += std::string(1, letter) + "=" + Utf8ToCp1252(folder) + "\n";
    for (const std::string& folder : OwnFolders(host_.options())) drives += "=" + Utf8ToCp1252(folder) + "\n";
    auto* observer = new Observer(host_, drives);
    DWORD cookie = 0;
    const HRESULT registered = CoRegisterClassObject(component::kTestObserverClassId, observer,
                                                     CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    observer->Release();
    if (FAILED(registered)) {
      err_ << "startscreen: the container's observer could not be registered\n";
      return false;
    }
    cookies_.push_back(cookie);
    return true;
  }

  bool RegisterModule(const std::string& path) {
    module_ = LoadLibraryW(PathOf(path).wstring().c_str());
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);
    auto get = module_ ? reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject"))) : nullptr;
    IUnknown* factory = nullptr;
    if (get == nullptr || FAILED(get(component::kClassId, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
      err_ << "startscreen: '" << path << "' is no StartScreen control module\n";
      return false;
    }
    DWORD cookie = 0;
    const HRESULT registered = CoRegisterClassObject(component::kClassId, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    factory->Release();
    if (FAILED(registered)) {
      err_ << "startscreen: the module's class could not be registered for this process\n";
      return false;
    }
    cookies_.push_back(cookie);
    return true;
  }

  // The control becomes visible: the frame is shown the first time, the control's window is
  // hidden and shown again after that.
  void Show() {
    if (!IsWindowVisible(frame_)) {
      ShowWindow(frame_, SW_SHOWNOACTIVATE);
      UpdateWindow(frame_);
    } else {
      ShowWindow(controlWindow_, SW_HIDE);
      Pump(0);
      ShowWindow(controlWindow_, SW_SHOWNA);
    }
    Pump(0);
  }

  void Click(const std::string& name) {
    RECT box = {};
    if (FAILED(testHost_->ObjectRect(name.c_str(), &box))) return;
    const LPARAM at = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    PostMessageA(controlWindow_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(controlWindow_, WM_LBUTTONUP, 0, at);
    Pump(0);
  }

  void Tick(const std::string& timer, int64_t count) {
    testHost_->Tick(Utf8ToCp1252(timer).c_str(), static_cast<int>(count));
    Pump(0);
  }

  void Resize(float widthTwips, float heightTwips) {
    const float tppX = host_.options().twipsPerPixel;
    const int width = static_cast<int>(widthTwips / tppX + 0.5f);
    const int height = static_cast<int>(heightTwips / tppX + 0.5f);
    if (hostWindow_ != nullptr) {
      // The host window hands its new size on to the control's in-place rectangle.
      SetWindowPos(hostWindow_, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    } else {
      // The own site gives the new rectangle itself.
      const RECT box = {0, 0, width, height};
      inPlace_->SetObjectRects(&box, &box);
    }
    Pump(0);
  }

  void Terminate(const std::string& screenshot) {
    if (terminated_) return;
    terminated_ = true;
    if (!screenshot.empty()) {
      IViewObject* view = nullptr;
      if (testHost_ != nullptr) testHost_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view));
      const Capture capture = CaptureControl(controlWindow_, view);
      if (view != nullptr) view->Release();
      if (!WriteBitmap(capture, screenshot))
        err_ << "startscreen: the screenshot '" << screenshot << "' could not be written\n";
      // What the control draws for a container that prints or captures it is what its
      // window shows.
      if (capture.view != capture.window)
        err_ << "startscreen: the control's drawing through IViewObject differs from its window\n";
    }
    if (testHost_ != nullptr) testHost_->Release();
    testHost_ = nullptr;
    if (inPlace_ != nullptr) inPlace_->Release();
    inPlace_ = nullptr;
    if (hostWindow_ != nullptr) DestroyWindow(hostWindow_);
    hostWindow_ = nullptr;
    if (ownObject_ != nullptr) {
      ownObject_->Close(OLECLOSE_NOSAVE);
      ownObject_->SetClientSite(nullptr);
      ownObject_->Release();
      ownObject_ = nullptr;
    }
    if (site_ != nullptr) site_->Release();
    site_ = nullptr;
    Pump(0);
  }

  void TearDown() {
    Terminate("");
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    if (frame_ != nullptr) DestroyWindow(frame_);
    for (HWND other : others_) DestroyWindow(other);
    for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
    CoFreeUnusedLibraries();
    if (module_ != nullptr) {
      // Once its last object is released, the module may be unloaded.
      using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
      auto canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(GetProcAddress(module_, "DllCanUnloadNow")));
      if (canUnload != nullptr && canUnload() != S_OK)
        err_ << "startscreen: the module is still in use after the control was released\n";
      FreeLibrary(module_);
    }
  }

  EmbeddedHost& host_;
  std::ostream& err_;
  std::vector<DWORD> cookies_;
  std::vector<HWND> others_;
  HMODULE module_ = nullptr;
  HMODULE atl_ = nullptr;
  GetControl getControl_ = nullptr;
  HHOOK hook_ = nullptr;
  HWND frame_ = nullptr;
  HWND hostWindow_ = nullptr;
  HWND controlWindow_ = nullptr;
  IStartScreenTestHost* testHost_ = nullptr;
  IOleInPlaceObject* inPlace_ = nullptr;
  OwnSite* site_ = nullptr;
  IOleObject* ownObject_ = nullptr;
  bool terminated_ = false;
};

}  // namespace

void UseRealScreen(HostOptions& options) {
  options.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  options.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  const int dotsPerInch = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  options.twipsPerPixel = 1440.0f / static_cast<float>(dotsPerInch > 0 ? dotsPerInch : 96);
}

bool RunInContainer(EmbeddedHost& host, const ContainerRun& run, std::ostream& err) {
  if (FAILED(OleInitialize(nullptr))) {
    err << "startscreen: OLE could not be initialized\n";
    return false;
  }
  bool ok = false;
  {
    Container container(host, err);
    ok = container.SetUp(run);
    if (ok) container.Run(run);
  }
  OleUninitialize();
  return ok;
}

}  // namespace startscreen::host
