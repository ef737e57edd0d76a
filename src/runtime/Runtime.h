#pragma once
// What the visualization runtime gives the module as a whole (Runtime) and each instance of
// the control (ControlSite). The embedded runtime of the host and a real runtime both stand
// behind these.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Controls.h"
#include "runtime/Services.h"
#include "runtime/System.h"

namespace startscreen {

class Runtime {
 public:
  virtual ~Runtime() = default;

  // The runtime's services and the error window, created from their class identifiers; each
  // throws RuntimeError when the object cannot be created.
  virtual std::unique_ptr<VariableService> CreateVariableService() = 0;
  virtual std::unique_ptr<HostService> CreateHostService() = 0;
  virtual std::unique_ptr<ErrorWindow> CreateErrorWindow() = 0;

  virtual System& system() = 0;

  // A modal message box with the text only and an OK button; returns when it is closed.
  virtual void MessageBox(const std::string& text) = 0;
  // Processes the pending window messages once, then returns.
  virtual void DoEvents() = 0;

  // The screen object.
  virtual float ScreenWidthTwips() = 0;
  virtual float ScreenTwipsPerPixelX() = 0;
  virtual float ScreenTwipsPerPixelY() = 0;

  // The application object: the control module's file name without folder and extension,
  // and the folder it was loaded from, without a trailing separator.
  virtual std::string ModuleFileName() = 0;
  virtual std::string ModuleFolder() = 0;

  // The picture loader: reads a picture file from a full path; throws "Invalid picture" or
  // "File not found" when it cannot.
  virtual PicturePtr LoadPicture(const std::string& path) = 0;
};

// What the runtime gives one instance of the control.
class ControlSite {
 public:
  virtual ~ControlSite() = default;

  // The ambient user-mode property: false while the control sits in a design environment.
  virtual bool AmbientUserMode() = 0;

  // The control's own size in twips. Setting a different size raises the resize event.
  virtual float Width() = 0;
  virtual float Height() = 0;
  virtual void SetWidth(float twips) = 0;
  virtual void SetHeight(float twips) = 0;

  // The child objects, created by name with their design-time settings left to the control.
  virtual std::unique_ptr<LangLabel> CreateLangLabel(const std::string& name) = 0;
  virtual std::unique_ptr<ImageControl> CreateImage(const std::string& name) = 0;
  virtual std::unique_ptr<TimerControl> CreateTimer(const std::string& name) = 0;
  virtual std::unique_ptr<LangSelect> CreateLangSelect(const std::string& name) = 0;
};

}  // namespace startscreen
