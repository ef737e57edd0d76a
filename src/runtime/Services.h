#pragma once
// The visualization runtime's two services and the external error window, as the control
// calls them. Result codes are negative on failure; the callers turn a negative code into
// a failure of the calling step (CheckResult in runtime/Failure.h).
#include <cstdint>
#include <string>

#include "runtime/Failure.h"
#include "runtime/Variant.h"

namespace startscreen {

// The runtime's process variables, by name.
class VariableService {
 public:
  virtual ~VariableService() = default;
  // Afterwards the variable holds the value. byRef: the value is passed as a reference to
  // the caller's storage (the runtime reads it during the call).
  virtual int32_t WriteVariable(const std::string& name, const Variant& value, bool byRef) = 0;
  // The variable's current value; on failure `value` is left unchanged.
  virtual int32_t ReadVariable(const std::string& name, Variant& value) = 0;
};

// Picture changes, project-relative paths and the end of an unusable start.
class HostService {
 public:
  virtual ~HostService() = default;
  // Asks the runtime to show the picture with this number.
  virtual int32_t ShowPicture(int32_t number) = 0;
  // The full path of a project-relative name; for the empty name the project folder itself,
  // ending with a path separator. On failure `path` is left unchanged.
  virtual int32_t ResolvePath(const std::string& name, std::string& path) = 0;
  // The screen is smaller than the configured display resolution.
  virtual int32_t ReportDisplayTooSmall() = 0;
};

// The external error window; both methods are called by name and throw RuntimeError when
// the call fails.
class ErrorWindow {
 public:
  virtual ~ErrorWindow() = default;
  virtual void ErrMessage(double& number, std::string& description, std::string& source,
                          const std::string& report, bool firstReport) = 0;
  // The same report with the failure's detail beside it (runtime/Failure.h). The window
  // itself takes only the five fields above; a host that names the file of a report
  // overrides this.
  virtual void ErrMessageWithDetail(double& number, std::string& description, std::string& source,
                                    const std::string& report, bool firstReport, const FailureDetail& detail) {
    (void)detail;
    ErrMessage(number, description, source, report, firstReport);
  }
  virtual void CloseMe() = 0;
};

}  // namespace startscreen
