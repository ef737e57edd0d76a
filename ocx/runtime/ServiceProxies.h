#pragma once
// The runtime's services and the error window as the control reaches them: COM objects of
// the classes the installation configures (ServiceClasses.h), called by name.
#include <memory>

#include "runtime/Services.h"

namespace startscreen::component {

// Each creates the object of its configured class; a class that is not configured or
// cannot be created throws 429 "ActiveX component can't create object".
std::unique_ptr<VariableService> CreateVariableServiceObject();
std::unique_ptr<HostService> CreateHostServiceObject();
std::unique_ptr<ErrorWindow> CreateErrorWindowObject();

}  // namespace startscreen::component
