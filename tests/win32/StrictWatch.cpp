// What the strict container watches besides the calls into its objects: the message boxes of
// its thread, and the trace records of the control, through the observer a test host
// registers.
#include "tests/win32/StrictContainer.h"

#include "hosting/JsonRead.h"
#include "ocx/runtime/TestHostIdl.h"

namespace strict {

namespace {

std::vector<Box>& AllBoxes() {
  static std::vector<Box> boxes;
  return boxes;
}

std::string Narrow(const wchar_t* text) {
  std::string narrow;
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return narrow;
  narrow.resize(static_cast<size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  narrow.resize(static_cast<size_t>(size - 1));
  return narrow;
}

// Each message box of this thread is noted and confirmed as soon as it is active.
LRESULT CALLBACK OnActivate(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32770") {
      wchar_t text[4096] = {};
      // A message box's text is the static control 0xFFFF.
      GetDlgItemTextW(window, 0xFFFF, text, 4096);
      AllBoxes().push_back({Narrow(text), GetWindow(window, GW_OWNER), GetTickCount()});
      PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class Observer final : public IStartScreenObserver, public Counted {
 public:
  STRICT_COUNTED
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, __uuidof(IStartScreenObserver)))
      return E_NOINTERFACE;
    *object = static_cast<IStartScreenObserver*>(this);
    AddReference();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Record(const char* event, const char* fieldsJson) override {
    if (event == nullptr || fieldsJson == nullptr) return E_POINTER;
    const std::string name = event;
    if (name != "event") {
      Seen().trace.push_back(name);
      return S_OK;
    }
    const auto fields = startscreen::host::ReadJson(fieldsJson);
    if (!fields || !fields->Has("name")) return E_INVALIDARG;
    Seen().trace.push_back("event:" + fields->Get("name").AsString());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drives(const char** text) override {
    if (text == nullptr) return E_POINTER;
    *text = "";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE StartTime(SYSTEMTIME*) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Wrote(const char* fieldsJson) override { return fieldsJson == nullptr ? E_POINTER : S_OK; }
};

}  // namespace

const std::vector<Box>& Boxes() { return AllBoxes(); }

void WatchMessageBoxes() { SetWindowsHookExW(WH_CBT, &OnActivate, nullptr, GetCurrentThreadId()); }

void RegisterObserver() {
  auto* observer = new Observer;
  DWORD cookie = 0;
  Expect(CoRegisterClassObject(__uuidof(StartScreenTestObserver), observer,
                               CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
         S_OK, "the test host's observer registered");
  observer->Release();
}

}  // namespace strict
