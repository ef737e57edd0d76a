#pragma once
// The companion programs and the flag files of the start sequence: each group is one stretch
// of steps of "UserControl_Show", run in the order the sequence lists them.
#include <array>
#include <string>

#include "config/ProjectOptions.h"

namespace startscreen {

struct StartRun;

// A companion program: what the launcher starts, how, when, and which window stands for it.
struct CompanionProgram {
  const char* name;         // as a person calls it
  const char* command;      // below the program base folder; the help text editor's below the project root
  const char* arguments;    // after the quoted program
  int showState;            // the initial window state
  // The switches that must all be on for the start to start it, the line display's two
  // first; empty places are null.
  std::array<const KeyFacts*, 3> enabledBy;
  // Instead of switches: the picture option whose change starts it.
  const PictureOption* startedByChangeOf;
  const char* windowTitle;  // while a window of this title is open it is not started; nullptr: no lookup
};

inline constexpr CompanionProgram kDocumentationProgram{
    "documentation program", "\\Program\\Tools\\Communication.exe", "", 0, {&kWithDocumentation, &kRtfd, nullptr},
    nullptr, nullptr};
inline constexpr CompanionProgram kDataInterface{
    "data interface", "\\Program\\DataInterface\\DataInterface.exe", "", 1, {&kWithDataInterface, nullptr, nullptr},
    nullptr, "DataInterFace"};
inline constexpr CompanionProgram kRemoteControlHost{
    "remote control host", "\\Program\\LineDisplay\\DXHHost.exe", "", 2, {&kWithLineDisplay, &kRtfld, &kRtfw},
    nullptr, "DXH - Kelmar Remote Control - Host"};
inline constexpr CompanionProgram kLineDisplayClient{
    "line display client", "\\Program\\LineDisplay\\KelmarLineDisplayClient.exe", "", 6,
    {&kWithLineDisplay, &kRtfld, &kWithLineDisplayClient}, nullptr, "LineDisplayClient"};
inline constexpr CompanionProgram kLineDisplay{
    "line display", "\\Program\\LineDisplay\\LineDisplay.exe", "", 1, {&kWithLineDisplay, &kRtfld, nullptr},
    nullptr, "LineDisplay"};
inline constexpr CompanionProgram kHelpTextEditor{
    "help text editor", "Program\\Tools\\HelpTextEditor.exe", " /HTML /Alarms /Warnings /MaterialChange", 0,
    {nullptr, nullptr, nullptr}, &kHelpBackground, nullptr};

// Every companion program, in the order a start meets them.
inline constexpr const CompanionProgram* kCompanionPrograms[] = {
    &kDocumentationProgram, &kDataInterface, &kRemoteControlHost, &kLineDisplayClient, &kLineDisplay, &kHelpTextEditor};

// What enables the program, as a person reads it: "WithLineDisplay and RTFLD, and RTFW",
// "HinterHilfeGr other than HinterHilfeGrAlt".
std::string EnabledBy(const CompanionProgram& program);

void StartDocumentationProgram(StartRun& run);  // WithDocumentation and RTFD
void WriteFphFlag(StartRun& run);               // C:\Brandchange\fph.log
void StartDataInterface(StartRun& run);         // WithDataInterface
void WriteSafetyInstructionFlag(StartRun& run); // WithSafetyInstruction
void StartLineDisplay(StartRun& run);           // the line display block
void WriteOnlineHelpFlag(StartRun& run);        // WithOnlineHelp

// Started by the help background step when the help sources changed.
void StartHelpTextEditor(StartRun& run);

}  // namespace startscreen
