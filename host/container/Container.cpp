// The container's run: its frame window, the control hosted in the system's host window or
// in the container's own site, the events delivered to it, and everything released in
// reverse.
#include "host/container/Container.h"

#include "win32/WindowsApi.h"

#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "host/container/MessageBoxes.h"
#include "host/container/Observer.h"
#include "host/container/OwnSite.h"
#include "host/container/ScreenCapture.h"
#include "host/container/ServiceStubs.h"
#include "hosting/Utf8Path.h"
#include "ocx/component/ComponentIds.h"
#include "ocx/control/Identifiers.h"
#include "ocx/runtime/TestHostIdl.h"
#include "ocx/runtime/WindowsRuntime.h"
#include "runtime/Cp1252.h"
#include "win32/Automation.h"
#include "win32/com/ComPtr.h"
#include "win32/com/GuidText.h"
#include "win32/Win32System.h"

namespace startscreen::host {

namespace {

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

// The system's message for an error code, of no file in particular.
std::string SystemMessage(DWORD error) {
  std::string message = Win32Failure(error).failure().detail.systemMessage;
  if (const size_t insert = message.find("%1"); insert != std::string::npos) message.replace(insert, 2, "the file");
  return message;
}

// The module file registered as the class's in-process server, as the registry names it.
std::string RegisteredServer(const CLSID& id) {
  const std::wstring key = L"CLSID\\" + WidenCp1252(com::GuidText(id)) + L"\\InprocServer32";
  wchar_t path[MAX_PATH * 2] = {};
  DWORD size = sizeof(path);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &size) != ERROR_SUCCESS)
    return "?";
  return Utf8ToCp1252(Utf8Of(std::filesystem::path(path)));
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
    // The steps in their order, each failure said as the step's own.
    if (!MakeFrame()) {
      err_ << "startscreen: the container's window cannot be made: it needs a display (under Wine, an X "
              "display in DISPLAY)\n";
      return false;
    }
    if (!RegisterServiceStubs(host_, cookies_, err_) || !RegisterObserver(host_, cookies_, err_)) return false;
    std::wstring classText;
    if (!run.modulePath.empty()) {
      if (!RegisterModule(run.modulePath)) return false;
      classText = WidenCp1252(com::GuidText(component::kClassId));
    } else {
      if (!ModuleRegistered()) return false;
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
    const char* stayOpen = std::getenv(kBoxesStayOpenVariable);
    confirmer_ = std::make_unique<MessageBoxConfirmer>(stayOpen != nullptr && *stayOpen != '\0');
    // The time allowed runs from the control's creation on, as the embedded clock's does, also
    // while a message box is open: at the deadline every box is confirmed, an open one too.
    if (run.defaultRun) {
      deadline_ = NowMs() + run.maxMs;
      deadlineOf_ = confirmer_.get();
      deadlineTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(std::min<int64_t>(run.maxMs, USER_TIMER_MAXIMUM)),
                                &AtDeadline);
    }
    com::ComPtr<IUnknown> control;
    RECT client = {};
    GetClientRect(frame_, &client);
    if (run.ownSite) {
      site_ = MakeOwnSite(frame_, run.userMode);
      ownObject_ = HostInOwnSite(component::kClassId, frame_, site_.get());
      control = com::ComPtr<IUnknown>(ownObject_.get());
    } else {
      hostWindow_ = CreateWindowExW(0, L"AtlAxWin", classText.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                    client.bottom, frame_, nullptr, GetModuleHandleA(nullptr), nullptr);
      if (hostWindow_ != nullptr) getControl_(hostWindow_, control.Put());
    }
    if (!control) {
      err_ << "startscreen: the control could not be created in the "
           << (run.ownSite ? "container's own site" : "system's ActiveX host window") << "\n";
      return false;
    }
    testHost_ = control.As<IStartScreenTestHost>();
    inPlace_ = control.As<IOleInPlaceObject>();
    if (inPlace_) inPlace_->GetWindow(&controlWindow_);
    if (!testHost_ || controlWindow_ == nullptr) {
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
      Pump(std::max<int64_t>(deadline_ - NowMs(), 0), [&] { return host_.mainPictureRequested(); });
    } else {
      for (const HostEvent& e : run.events) {
        if (terminated_) break;
        switch (e.kind) {
          case HostEvent::Kind::Show: Show(); break;
          case HostEvent::Kind::Click: Click(e.name); break;
          case HostEvent::Kind::Tick: Tick(e.name, e.number); break;
          case HostEvent::Kind::Wait: Pump(e.number); break;
          case HostEvent::Kind::Resize: Resize(e.width, e.height); break;
          case HostEvent::Kind::State: testHost_->RecordState(); break;
          case HostEvent::Kind::Terminate: Terminate(run.screenshot); break;
        }
      }
    }
    Terminate(run.screenshot);
  }

 private:
  using GetControl = HRESULT(WINAPI*)(HWND, IUnknown**);

  static void CALLBACK AtDeadline(HWND, UINT, UINT_PTR, DWORD) {
    if (deadlineOf_ != nullptr) deadlineOf_->ConfirmAll();
  }

  // The frame window, as large as the screen; false when no window can be made, as without a
  // display.
  bool MakeFrame() {
    WNDCLASSA frameClass = {};
    frameClass.lpfnWndProc = &FrameProcedure;
    frameClass.hInstance = GetModuleHandleA(nullptr);
    frameClass.lpszClassName = "StartScreenContainer";
    frameClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    RegisterClassA(&frameClass);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    frame_ = CreateWindowExA(0, "StartScreenContainer", "StartScreen container", WS_POPUP, 0, 0, width, height,
                             nullptr, nullptr, frameClass.hInstance, nullptr);
    return frame_ != nullptr;
  }

  // Whether the control's class is registered for programs of this bitness with a module the
  // system can load; says which it is not.
  bool ModuleRegistered() {
    const char* bitness = sizeof(void*) == 8 ? "64-bit" : "32-bit";
    CLSID id = {};
    com::ComPtr<IUnknown> factory;
    const HRESULT known = CLSIDFromProgID(WidenCp1252(component::kVersionIndependentProgId).c_str(), &id);
    const HRESULT made = SUCCEEDED(known) ? CoGetClassObject(id, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                                             factory.PutVoid())
                                          : known;
    if (SUCCEEDED(made)) return true;
    if (made == REGDB_E_CLASSNOTREG || made == CO_E_CLASSSTRING || made == REGDB_E_READREGDB) {
      err_ << "startscreen: " << component::kVersionIndependentProgId << " is not registered for " << bitness
           << " programs: register the " << bitness << " StartScreen.ocx with regsvr32 (register.cmd PROJECT), "
           << "or give --module\n";
    } else {
      // The system's own reason why the registered file is no module it can load, when it is one.
      const std::string server = RegisteredServer(id);
      DWORD reason = static_cast<DWORD>(HRESULT_CODE(made));
      if (HMODULE loaded = LoadLibraryW(PathOf(Cp1252ToUtf8(server)).wstring().c_str())) {
        FreeLibrary(loaded);
      } else {
        reason = GetLastError();
      }
      char code[16] = {};
      std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(made));
      err_ << "startscreen: the control could not be created: the registered StartScreen.ocx '" << server
           << "' could not be loaded (" << code << "): " << SystemMessage(reason) << "\n";
    }
    return false;
  }

  bool RegisterModule(const std::string& path) {
    module_ = LoadLibraryW(PathOf(path).wstring().c_str());
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);
    auto get = module_ ? reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject"))) : nullptr;
    com::ComPtr<IUnknown> factory;
    if (get == nullptr || FAILED(get(component::kClassId, IID_IClassFactory, factory.PutVoid()))) {
      err_ << "startscreen: '" << path << "' is no StartScreen control module\n";
      return false;
    }
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(component::kClassId, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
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
      const com::ComPtr<IViewObject> view = testHost_.As<IViewObject>();
      const Capture capture = CaptureControl(controlWindow_, view.get());
      if (!WriteBitmap(capture, screenshot))
        err_ << "startscreen: the screenshot '" << screenshot << "' could not be written\n";
      // What the control draws for a container that prints or captures it is what its
      // window shows.
      if (capture.view != capture.window)
        err_ << "startscreen: the control's drawing through IViewObject differs from its window\n";
    }
    testHost_.Reset();
    inPlace_.Reset();
    if (hostWindow_ != nullptr) DestroyWindow(hostWindow_);
    hostWindow_ = nullptr;
    if (ownObject_) {
      ownObject_->Close(OLECLOSE_NOSAVE);
      ownObject_->SetClientSite(nullptr);
      ownObject_.Reset();
    }
    site_.Reset();
    Pump(0);
  }

  void TearDown() {
    Terminate("");
    if (deadlineTimer_ != 0) KillTimer(nullptr, deadlineTimer_);
    deadlineOf_ = nullptr;
    confirmer_.reset();
    if (frame_ != nullptr) DestroyWindow(frame_);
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
  HMODULE module_ = nullptr;
  HMODULE atl_ = nullptr;
  GetControl getControl_ = nullptr;
  std::unique_ptr<MessageBoxConfirmer> confirmer_;
  HWND frame_ = nullptr;
  HWND hostWindow_ = nullptr;
  HWND controlWindow_ = nullptr;
  com::ComPtr<IStartScreenTestHost> testHost_;
  com::ComPtr<IOleInPlaceObject> inPlace_;
  com::ComPtr<IOleClientSite> site_;
  com::ComPtr<IOleObject> ownObject_;
  bool terminated_ = false;
  int64_t deadline_ = 0;
  UINT_PTR deadlineTimer_ = 0;
  // The confirmer that the running deadline confirms, for its timer.
  static inline MessageBoxConfirmer* deadlineOf_ = nullptr;
};

}  // namespace

// The screen as the module's control sees it: its pixels, at the control's twips per pixel
// whatever the DPI setting.
void UseRealScreen(HostOptions& options) {
  options.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  options.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  options.twipsPerPixel = component::kTwipsPerScreenPixel;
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
