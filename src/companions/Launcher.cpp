#include "startup/StartRun.h"

namespace startscreen {
void StartDocumentationProgram(StartRun&) {}
void WriteFphFlag(StartRun&) {}
void StartDataInterface(StartRun&) {}
void WriteSafetyInstructionFlag(StartRun&) {}
void StartLineDisplay(StartRun&) {}
void WriteOnlineHelpFlag(StartRun&) {}
void StartHelpTextEditor(StartRun&) {}
}  // namespace startscreen
