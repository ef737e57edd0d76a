#pragma once
// The runtime's services and the error window as the control reaches them: COM objects of
// the classes the installation configures (ServiceClasses.h), called by name.
#include <memory>

#include "runtime/Services.h"
#include "ocx/runtime/UnreportedFailures.h"

namespace startscreen::component {

// Each creates the object of its configured class; a class that is not configured or
// cannot be created throws 429 "ActiveX component can't create object".
std::unique_ptr<VariableService> CreateVariableServiceObject();
std::unique_ptr<HostService> CreateHostServiceObject();
// The error window makes its object at the first report it is given, so that, as long as
// no report got through, each report tries again; a report it cannot deliver is noted in
// `unreported` and throws as the failed call did.
std::unique_ptr<ErrorWindow> CreateErrorWindowObject(UnreportedFailures& unreported);

}  // namespace startscreen::component
