#pragma once
// The startscreen program's help texts and version.

namespace startscreen::host {

extern const char* const kVersionText;
extern const char* const kProgramHelp;  // startscreen --help
extern const char* const kRunHelp;      // startscreen run --help
extern const char* const kCheckHelp;    // startscreen check --help
extern const char* const kPreviewHelp;  // startscreen preview --help

}  // namespace startscreen::host
