/*
 * Gives the control its system access, screen measures, pictures and message boxes on Windows. The
 * constructor looks for a test observer, then builds the platform from its folders, may put a set
 * clock around it, and lays the tracing or plain wrapper on top. Trace records go to the observer
 * as JSON in UTF-8 and are dropped when there is none. Loaded pictures are kept as COM objects in
 * a map beside the core's own Picture values, and drawing code gets borrowed pointers from that
 * map.
 */
#include "ocx/runtime/WindowsRuntime.h"

#include <objbase.h>

#include <chrono>
#include <vector>

#include "Platform.h"
#include "control/Artwork.h"
#include "runtime/Calendar.h"
#include "runtime/Failure.h"
#include "hosting/TracingSystem.h"
#include "runtime/SystemWrapper.h"
#include "runtime/Cp1252.h"
#include "ocx/runtime/ServiceProxies.h"
#include "win32/Automation.h"

namespace startscreen::component {

namespace {

using host::Json;

std::string U8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

// The folders a test host hands over (Windows-1252): "X=FOLDER" lines for the drive letters
// that stand for folders, "=FOLDER" lines for the host's own folders. Both come back in UTF-8,
// as the platform takes them.
struct HostFolders {
  std::map<char, std::string> drives;
  std::vector<std::string> own;
};

HostFolders ParseFolders(const char* text) {
  HostFolders folders;
  if (text == nullptr) return folders;
  std::string all(text);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    // For example, "x=D:\Disk" maps drive X to D:\Disk, and "=D:\Work" adds D:\Work to the host's
    // own folders. Lines of any other shape, or with nothing after the equals sign, are skipped.
    if (line.size() > 1 && line[0] == '=') folders.own.push_back(Cp1252ToUtf8(line.substr(1)));
    else if (line.size() > 2 && line[1] == '=') folders.drives[UpperCase(line.substr(0, 1))[0]] = Cp1252ToUtf8(line.substr(2));
    start = end + 1;
  }
  return folders;
}

// The system with a clock of its own: it starts at a set moment when it is made and runs on
// in real time, in whole seconds.
class ClockFromStart final : public SystemWrapper {
 public:
  // The base is initialised before the members, so it takes the raw pointer while target still
  // owns the system; target_ then keeps that system alive.
  ClockFromStart(std::unique_ptr<System> target, const LocalDateTime& start)
      : SystemWrapper(target.get()), target_(std::move(target)), start_(start),
        started_(std::chrono::steady_clock::now()) {}
  LocalDateTime Now() override {
    // The steady clock is not moved when the system time is set. Fractions are cut off, so 2.9
    // seconds after the start the clock shows two seconds more.
    const auto elapsed = std::chrono::steady_clock::now() - started_;
    return SecondsAfter(start_, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
  }

 private:
  std::unique_ptr<System> target_;
  LocalDateTime start_;
  std::chrono::steady_clock::time_point started_;
};

// The title of a window of the system, for the trace; none for no window.
std::optional<std::string> WindowTitle(WindowHandle window) {
  if (window == 0) return std::nullopt;
  // The buffer holds 511 characters and the closing zero; a longer title is cut.
  char title[512] = {};
  GetWindowTextA(reinterpret_cast<HWND>(static_cast<uintptr_t>(window)), title, sizeof(title));
  return U8(title);
}

// The screen's dots per inch in one direction (LOGPIXELSX or LOGPIXELSY).
int DotsPerInch(int direction) {
  HDC screen = GetDC(nullptr);
  // 96 stands in when there is no screen context or the device gives no positive value, so callers
  // can divide by the result.
  const int dotsPerInch = screen != nullptr ? GetDeviceCaps(screen, direction) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dotsPerInch > 0 ? dotsPerInch : 96;
}

}  // namespace

// Gives an empty pointer for empty bytes, for failed memory or stream calls and for data that OLE
// cannot read as a picture; it leaves it to the caller to raise an error.
com::ComPtr<IPicture> PictureFromBytes(const std::string& bytes) {
  if (bytes.empty()) return {};
  // A stream on global memory needs a movable block, which is why it is locked only for the copy.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (memory == nullptr) return {};
  void* at = GlobalLock(memory);
  if (at == nullptr) {
    GlobalFree(memory);
    return {};
  }
  std::copy(bytes.begin(), bytes.end(), static_cast<char*>(at));
  GlobalUnlock(memory);
  com::ComPtr<IStream> stream;
  // TRUE hands the block to the stream, which frees it on its last release. Only when no stream
  // was made must it be freed here.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.Put()))) {
    GlobalFree(memory);
    return {};
  }
  void* picture = nullptr;
  if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, &picture)))
    return {};
  return com::ComPtr<IPicture>::Adopt(static_cast<IPicture*>(picture));
}

WindowsRuntime::WindowsRuntime(std::string modulePath) : modulePath_(std::move(modulePath)) {
  // A test host in this process announces itself by its observer's class.
  void* observer = nullptr;
  if (SUCCEEDED(CoGetClassObject(__uuidof(StartScreenTestObserver), CLSCTX_INPROC_SERVER, nullptr,
                                 __uuidof(IStartScreenObserver), &observer))) {
    observer_ = com::ComPtr<IStartScreenObserver>::Adopt(static_cast<IStartScreenObserver*>(observer));
  }
  HostFolders folders;
  if (observer_) {
    const char* text = nullptr;
    if (SUCCEEDED(observer_->Drives(&text))) folders = ParseFolders(text);
  }
  // The folder above the module's holds the companion programs: a path of this machine,
  // unless it is a drive's root.
  const std::string folder = ModuleFolder();
  // For a module folder C:\Apps\Bin this adds C:\Apps. For C:\Bin the character before the cut is
  // a colon, so nothing is added and the drive's root does not count as an own folder.
  const size_t cut = folder.find_last_of("\\/");
  if (cut != std::string::npos && cut > 0 && folder[cut - 1] != ':' && folder[cut - 1] != '\\')
    folders.own.push_back(Cp1252ToUtf8(folder.substr(0, cut)));
  platform_ = CreatePlatformSystem(folders.drives, folders.own);
  SYSTEMTIME start = {};
  // The test is for S_OK itself, so another success code such as S_FALSE leaves the real clock in
  // place.
  if (observer_ && observer_->StartTime(&start) == S_OK)
    platform_ = std::make_unique<ClockFromStart>(
        std::move(platform_), LocalDateTime{start.wYear, start.wMonth, start.wDay, start.wHour, start.wMinute, start.wSecond});
  // The wrapper holds a plain pointer to platform_, so it is made only after the clock may have
  // replaced that object, and platform_ must not change afterwards.
  if (observer_) {
    system_ = std::make_unique<host::TracingSystem>(platform_.get(), *this, &WindowTitle);
  } else {
    system_ = std::make_unique<SystemWrapper>(platform_.get());
  }
}

WindowsRuntime::~WindowsRuntime() = default;

// Gives up the COM references without releasing them: Detach empties each pointer, so neither the
// clear below nor the destructor calls into those objects. Without the observer, later records are
// dropped.
void WindowsRuntime::Abandon() {
  for (auto& [key, loaded] : pictures_) (void)loaded.picture.Detach();
  pictures_.clear();
  (void)observer_.Detach();
}

void WindowsRuntime::Wrote(const host::FileWrite& write) {
  if (!observer_) return;
  Json f = Json::Object();
  f.Set("kind", host::kFileWriteKinds[static_cast<int>(write.kind)]);
  f.Set("path", U8(write.path));
  f.Set("section", U8(write.section));
  f.Set("key", U8(write.key));
  f.Set("ok", write.ok);
  f.Set("absent", write.absent);
  f.Set("failure", write.failure);
  observer_->Wrote(f.Dump().c_str());
}

void WindowsRuntime::Record(const std::string& event, Json fields) {
  if (!observer_) return;
  observer_->Record(event.c_str(), fields.Dump().c_str());
}

std::unique_ptr<VariableService> WindowsRuntime::CreateVariableService() {
  return CreateVariableServiceObject();
}
std::unique_ptr<HostService> WindowsRuntime::CreateHostService() { return CreateHostServiceObject(); }
// The window notes undelivered reports in unreported_, from which ShowUnreportedFailures takes its
// text.
std::unique_ptr<ErrorWindow> WindowsRuntime::CreateErrorWindow() { return CreateErrorWindowObject(unreported_); }

void WindowsRuntime::MessageBox(const std::string& text) {
  Json f = Json::Object();
  f.Set("text", U8(text));
  // Recorded before the box opens, since the call below does not return until the user closes it.
  Record("message_box", std::move(f));
  // The remembered window may be gone by now, so it is checked first and the thread's active
  // window is the fallback. With neither, MB_TASKMODAL blocks the thread's windows in place of an
  // owner.
  HWND owner = owner_ != nullptr && IsWindow(owner_) ? owner_ : GetActiveWindow();
  ::MessageBoxA(owner, text.c_str(), nullptr, MB_OK | (owner == nullptr ? MB_TASKMODAL : 0));
}

void WindowsRuntime::ShowUnreportedFailures() {
  // Taking the text marks the failures as listed, so it has to be shown now; a later call will not
  // give them again.
  const std::string text = unreported_.TakeText();
  if (text.empty()) return;
  Json f = Json::Object();
  f.Set("text", U8(text));
  Record("message_box", std::move(f));
  HWND owner = owner_ != nullptr && IsWindow(owner_) ? owner_ : GetActiveWindow();
  // The wide call shows Windows-1252 characters correctly whatever the system's own ANSI code page
  // is.
  const std::wstring wide = WidenCp1252(text);
  ::MessageBoxW(owner, wide.c_str(), L"StartScreen", MB_OK | MB_ICONWARNING | (owner == nullptr ? MB_TASKMODAL : 0));
}

void WindowsRuntime::DoEvents() {
  Record("yield", Json::Object());
  MSG message;
  // Runs until the queue is empty. The dispatched handlers may call back into the control before
  // this returns, so callers must expect its state to have changed.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // WM_QUIT was taken out of the queue here, so it is posted again for the outer message loop,
      // which would otherwise never end.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

float WindowsRuntime::ScreenWidthTwips() {
  return static_cast<float>(GetSystemMetrics(SM_CXSCREEN)) * ScreenTwipsPerPixelX();
}
// Twips per pixel is a fixed factor and does not follow the screen's real resolution, which the
// two dots-per-inch methods ask of the device.
float WindowsRuntime::ScreenTwipsPerPixelX() { return kTwipsPerScreenPixel; }
float WindowsRuntime::ScreenTwipsPerPixelY() { return kTwipsPerScreenPixel; }
int WindowsRuntime::ScreenDotsPerInchX() { return DotsPerInch(LOGPIXELSX); }
int WindowsRuntime::ScreenDotsPerInchY() { return DotsPerInch(LOGPIXELSY); }

std::string WindowsRuntime::ModuleFileName() {
  const size_t slash = modulePath_.find_last_of("\\/");
  std::string name = slash == std::string::npos ? modulePath_ : modulePath_.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // Only the last extension goes: C:\Apps\Start.v2.ocx gives Start.v2.
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string WindowsRuntime::ModuleFolder() {
  const size_t slash = modulePath_.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : modulePath_.substr(0, slash);
}

PicturePtr WindowsRuntime::LoadPicture(const std::string& path) {
  auto note = [&](bool ok) {
    Json f = Json::Object();
    f.Set("path", U8(path));
    f.Set("ok", ok);
    Record("picture_load", std::move(f));
  };
  com::ComPtr<IPicture> system;
  try {
    // Read through platform_ and not the wrapper system_; the load gets its own record from note,
    // also when reading or decoding fails, and the exception then goes on to the caller.
    system = PictureFromBytes(platform_->ReadFile(path));
    if (!system) Raise(ErrorCode::InvalidPicture);
  } catch (...) {
    note(false);
    throw;
  }
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  system->get_Width(&width);
  system->get_Height(&height);
  // HIMETRIC (1/100 mm) to pixels at 96 dots per inch, as the picture's file holds them.
  auto pixels = [](long himetric) { return static_cast<int>((himetric * 96 + 1270) / 2540); };
  // Adding 1270, half the divisor, rounds to the nearest pixel. A bitmap 640 pixels wide measures
  // 16933 HIMETRIC, which gives 640 here, where plain division would give 639.
  auto picture = std::make_shared<const Picture>(Picture{path, pixels(width), pixels(height)});
  Keep(picture, std::move(system));
  note(true);
  return picture;
}

void WindowsRuntime::Keep(const PicturePtr& picture, com::ComPtr<IPicture> system) {
  // Pictures that the core has let go are dropped here, whenever another one is kept; there is no
  // other regular clean-up.
  std::erase_if(pictures_, [](const auto& entry) { return entry.second.owner.expired(); });
  pictures_[picture.get()] = Loaded{picture, std::move(system)};
}

// The pointer is borrowed: the map holds the reference, so the caller must not release it and
// should keep the PicturePtr while using it.
IPicture* WindowsRuntime::SystemPicture(const PicturePtr& picture) {
  if (!picture) return nullptr;
  const auto it = pictures_.find(picture.get());
  // The map is keyed by address, and a new Picture may get the address of a destroyed one.
  // Comparing the weak owner keeps an old entry from being drawn for it.
  if (it != pictures_.end() && it->second.owner.lock() == picture) return it->second.picture.get();
  // The built-in bitmaps are read the first time they are drawn.
  std::string bytes;
  if (picture == BuiltInLogo()) bytes = LogoBitmap();
  else if (picture == BuiltInMakerLogo()) bytes = MakerLogoBitmap();
  // For a picture that is neither kept nor built in, bytes is empty, so this gives no picture and
  // the result is null.
  com::ComPtr<IPicture> system = PictureFromBytes(bytes);
  if (!system) return nullptr;
  IPicture* drawn = system.get();
  Keep(picture, std::move(system));
  return drawn;
}

}  // namespace startscreen::component
