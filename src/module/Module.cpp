/*
 * Passes variable, path and picture calls on to the runtime's two services and turns failing
 * result codes into exceptions for the calling step to report. The module owns both services, so
 * later calls reuse the same objects.
 */
#include "module/Module.h"

#include "runtime/Failure.h"

namespace startscreen {

Module::Module(Runtime& runtime) : runtime_(runtime) {}

VariableService& Module::Variables() {
  if (!variables_) variables_ = runtime_.CreateVariableService();
  return *variables_;
}

HostService& Module::Host() {
  if (!host_) host_ = runtime_.CreateHostService();
  return *host_;
}

void Module::WriteVariable(const std::string& name, const Variant& value, bool byRef) {
  // A start writes tens of thousands of variables: a taken write goes no further.
  if (const int32_t result = Variables().WriteVariable(name, value, byRef); result < 0)
    CheckResult(result, "WriteVariable", "IVariableService");
}

void Module::ReadVariable(const std::string& name, Variant& value) {
  // The service works on a copy. CheckResult throws before the copy is assigned back, so a failed
  // read cannot leave a partial result with the caller.
  Variant read = value;
  CheckResult(Variables().ReadVariable(name, read), "ReadVariable", "IVariableService");
  value = read;
}

std::string Module::ResolvePath(const std::string& name) {
  std::string path;
  ResolvePath(name, path);
  return path;
}

void Module::ResolvePath(const std::string& name, std::string& target) {
  // The service is handed the target's present text, and its answer replaces the target only after
  // the check.
  std::string path = target;
  CheckResult(Host().ResolvePath(name, path), "ResolvePath", "IHostService");
  target = path;
}

void Module::ShowPicture(int32_t number) {
  CheckResult(Host().ShowPicture(number), "ShowPicture", "IHostService");
}

}  // namespace startscreen
