#pragma once
// The sections of the report page that make it a record of the commissioning: what was
// checked and by which program, the change of each file the start changed, the picture
// variants it did not find, the values it transferred, and the files it read with their
// SHA-256.
#include <string>

#include "host/check/CheckReport.h"

namespace startscreen::host::report {

// The program, the time, the project and the screen of the check.
std::string RecordSection(const CheckReport& r, int screenWidth, int screenHeight);
std::string ChangesSection(const CheckReport& r);
std::string VariantsSection(const CheckReport& r);
std::string ValuesSection(const CheckReport& r);
std::string FilesReadSection(const CheckReport& r);

}  // namespace startscreen::host::report
