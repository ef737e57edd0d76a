#pragma once
// The module-wide state, shared by every instance of the control for as long as the module
// is loaded: the display geometry, the in-memory INI document, the error window with its
// report count, and the runtime's two services (each created on first use).
#include <cstdint>
#include <memory>
#include <string>

#include "module/DisplayGeometry.h"
#include "module/IniTables.h"
#include "runtime/EntryObserver.h"
#include "runtime/Runtime.h"

namespace startscreen {

class Procedure;

class Module {
 public:
  explicit Module(Runtime& runtime);
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  Runtime& runtime() { return runtime_; }
  System& system() { return runtime_.system(); }

  // Created on first use; a failed creation throws and is tried again at the next use.
  VariableService& Variables();
  HostService& Host();

  // The service calls as the control makes them: a negative result code throws the failure
  // of the calling step (runtime/Failure.h), and a failed read or resolution changes nothing.
  void WriteVariable(const std::string& name, const Variant& value, bool byRef = false);
  void ReadVariable(const std::string& name, Variant& value);
  std::string ResolvePath(const std::string& name);
  void ResolvePath(const std::string& name, std::string& target);
  void ShowPicture(int32_t number);

  DisplayGeometry geometry;
  IniDocument ini;

  // The error window: created by the first delivered report, released at termination.
  std::unique_ptr<ErrorWindow> errorWindow;
  int16_t errorCount = 0;

  // The procedure whose failure handler is armed innermost (each procedure arms its own and
  // disarms it on leaving), and the observer of the entries read and written; none by default.
  const Procedure* innermostProcedure = nullptr;
  EntryObserver* entryObserver = nullptr;

 private:
  Runtime& runtime_;
  std::unique_ptr<VariableService> variables_;
  std::unique_ptr<HostService> host_;
};

}  // namespace startscreen
