#pragma once
// The visualization runtime as the control calls it: the process variables, the host
// service, the error window, message boxes, the screen, the module's file and the picture
// loader. Every call leaves its trace record.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/embedded/HostOptions.h"
#include "host/embedded/Trace.h"
#include "host/embedded/VariableStore.h"
#include "runtime/Runtime.h"

namespace startscreen::host {

class HostRuntime final : public startscreen::Runtime {
 public:
  using VariableStore = host::VariableStore;
  // `files` reads the pictures; `system` is the operating system the control sees.
  HostRuntime(const HostOptions& options, Trace& trace, System& files, System& system, std::string projectRoot);

  std::unique_ptr<VariableService> CreateVariableService() override;
  std::unique_ptr<HostService> CreateHostService() override;
  std::unique_ptr<ErrorWindow> CreateErrorWindow() override;
  System& system() override { return system_; }
  void MessageBox(const std::string& text) override;
  void DoEvents() override;
  float ScreenWidthTwips() override;
  float ScreenTwipsPerPixelX() override { return options_.twipsPerPixel; }
  float ScreenTwipsPerPixelY() override { return options_.twipsPerPixel; }
  std::string ModuleFileName() override;
  std::string ModuleFolder() override;
  PicturePtr LoadPicture(const std::string& path) override;

  // The process variables (names and texts in Windows-1252), by name: a start writes tens of
  // thousands.
  const VariableStore& variables() const { return variables_; }
  // The texts of the message boxes shown so far, in Windows-1252 (empty unless records are
  // retained).
  const std::vector<std::string>& messageBoxes() const { return messageBoxes_; }
  bool mainPictureRequested() const { return mainPictureRequested_; }
  // The project root as ResolvePath gives it: the project folder and a separator.
  const std::string& projectRoot() const { return projectRoot_; }

 private:
  class Variables;
  class Services;
  class Window;

  const HostOptions& options_;
  Trace& trace_;
  System& files_;
  System& system_;
  std::string projectRoot_;
  VariableStore variables_;
  std::vector<std::string> messageBoxes_;
  bool mainPictureRequested_ = false;
};

}  // namespace startscreen::host
