#pragma once
// A check report as one JSON object, for pipelines: the layout the README describes and
// docs/check-report.schema.json defines, with its version in "version".
#include "host/check/CheckReport.h"
#include "hosting/Json.h"

namespace startscreen::host {

Json CheckJson(const CheckReport& report);

}  // namespace startscreen::host
