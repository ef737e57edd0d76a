#pragma once
// The companion programs and the flag files of the start sequence: each group is one stretch
// of steps of "UserControl_Show", run in the order the sequence lists them.
namespace startscreen {

struct StartRun;

void StartDocumentationProgram(StartRun& run);  // WithDocumentation and RTFD
void WriteFphFlag(StartRun& run);               // C:\Brandchange\fph.log
void StartDataInterface(StartRun& run);         // WithDataInterface
void WriteSafetyInstructionFlag(StartRun& run); // WithSafetyInstruction
void StartLineDisplay(StartRun& run);           // the line display block
void WriteOnlineHelpFlag(StartRun& run);        // WithOnlineHelp

// Started by the help background step when the help sources changed.
void StartHelpTextEditor(StartRun& run);

}  // namespace startscreen
