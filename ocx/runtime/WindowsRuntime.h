#pragma once
// The runtime under the control on Windows, for the whole module: the services and the error
// window as COM objects of the configured classes, the system's own file, process and window
// functions, message boxes modal to the container's frame window, yielding as a message pump,
// the screen's real size and twips per pixel, and pictures through the system's picture
// loader. When a test host watches (TestHost.idl), every effect goes to it as a trace record.
#include "win32/WindowsApi.h"

#include <ocidl.h>
#include <olectl.h>

#include <map>
#include <memory>
#include <string>

#include "hosting/Json.h"
#include "hosting/TraceSink.h"
#include "runtime/Runtime.h"
#include "ocx/runtime/TestHostIdl.h"
#include "ocx/runtime/UnreportedFailures.h"
#include "win32/com/ComPtr.h"

namespace startscreen::component {

// The control counts this many twips to a pixel of the screen, whatever the screen's DPI
// setting: the start screen is laid out for a panel's pixels (1280 x 1024 of them at the
// design resolution) and checked against the screen's width in pixels, so that it fits the
// screen it checked at 96, 120, 144 or any other DPI.
inline constexpr float kTwipsPerScreenPixel = 15.0f;

class WindowsRuntime final : public Runtime, public host::TraceSink {
 public:
  // `modulePath` is the module's file as the system loaded it.
  explicit WindowsRuntime(std::string modulePath);
  ~WindowsRuntime() override;
  WindowsRuntime(const WindowsRuntime&) = delete;
  WindowsRuntime& operator=(const WindowsRuntime&) = delete;

  std::unique_ptr<VariableService> CreateVariableService() override;
  std::unique_ptr<HostService> CreateHostService() override;
  std::unique_ptr<ErrorWindow> CreateErrorWindow() override;
  System& system() override { return *system_; }
  void MessageBox(const std::string& text) override;
  void DoEvents() override;
  // The screen object: its width and its twips per pixel by the rule below.
  float ScreenWidthTwips() override;
  float ScreenTwipsPerPixelX() override;
  float ScreenTwipsPerPixelY() override;
  // The screen's real DPI setting, for the extents a container converts to pixels.
  int ScreenDotsPerInchX();
  int ScreenDotsPerInchY();
  std::string ModuleFileName() override;
  std::string ModuleFolder() override;
  PicturePtr LoadPicture(const std::string& path) override;

  // The window that message boxes are modal to: the frame of the last control activated in
  // place; none before.
  void SetOwnerWindow(HWND owner) { owner_ = owner; }

  // The system's picture of a loaded or built-in picture, for drawing; nullptr when there is
  // none. The runtime keeps the reference.
  IPicture* SystemPicture(const PicturePtr& picture);

  // The reports the error window could not take, for the control's own message box.
  UnreportedFailures& unreported() { return unreported_; }
  // Shows, in a message box of the control's own modal to the frame, the failures that
  // could not be reported since it last did; nothing when there are none.
  void ShowUnreportedFailures();

  // A trace record for the test host, when one watches; nothing otherwise.
  bool Observed() const { return static_cast<bool>(observer_); }
  void Record(const std::string& event, host::Json fields) override;
  void Wrote(const host::FileWrite& write) override;

  // At the end of the process nothing of the system may be called any more: the references
  // are given up without their release.
  void Abandon();

 private:
  struct Loaded {
    std::weak_ptr<const Picture> owner;
    com::ComPtr<IPicture> picture;
  };
  void Keep(const PicturePtr& picture, com::ComPtr<IPicture> system);

  std::string modulePath_;
  com::ComPtr<IStartScreenObserver> observer_;
  std::unique_ptr<System> platform_;  // the system's own, with the test host's drives
  std::unique_ptr<System> system_;    // what the control sees
  HWND owner_ = nullptr;
  std::map<const Picture*, Loaded> pictures_;
  UnreportedFailures unreported_;
};

// The system's picture of a picture file's bytes; empty when they are no picture it reads.
com::ComPtr<IPicture> PictureFromBytes(const std::string& bytes);

}  // namespace startscreen::component
