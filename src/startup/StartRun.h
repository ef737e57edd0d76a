#pragma once
// The data of one run of the start sequence, shared by its groups of steps: the control,
// the failure handler of "UserControl_Show", the five machine names and the countdown.
#include <array>
#include <cstdint>
#include <string>

#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"

namespace startscreen {

struct StartRun {
  StartRun(StartScreen& c, Procedure& p) : control(c), module(c.module()), proc(p) {}

  StartScreen& control;
  Module& module;
  Procedure& proc;  // every step reports under "UserControl_Show"

  // Entry n of the machine names, for n from 1 to 5; any other n throws "Subscript out of
  // range".
  std::string& MachineName(int n);

  std::array<std::string, 5> MachineNames;
  int32_t Countdown = 0;
  int16_t SymbolSelector = 0;  // the symbol set of this start, for the navigator rows too
};

// --- The groups of steps, in the order the sequence runs them.
void TransferMachineParameters(StartRun& run);  // machine count, machines, passwords, languages, project entries
void TransferClientPresets(StartRun& run);      // the six presets of C:\KelmarPresets.ini
void ShowDesignLogo(StartRun& run);             // the supplier's logo, when a supplier is named
void StartDocumentationProgram(StartRun& run);  // WithDocumentation and RTFD
void WriteFphFlag(StartRun& run);               // C:\Brandchange\fph.log
void StartDataInterface(StartRun& run);         // WithDataInterface
void WriteSafetyInstructionFlag(StartRun& run); // WithSafetyInstruction
void StartLineDisplay(StartRun& run);           // the line display block
void ApplySymbolSet(StartRun& run);             // BrekkaSym against BrekkaSymAlt
void ApplyNavigator(StartRun& run);             // the Navigator folder
void WriteBdeBackground(StartRun& run);         // HinterBDEGr
void ApplyHelpBackground(StartRun& run);        // HinterHilfeGr, help sources, help text editor
void ApplyDetailBackground(StartRun& run);      // HinterDetailGr
void WriteOnlineHelpFlag(StartRun& run);        // WithOnlineHelp
void WriteDowntimeTimers(StartRun& run);        // ManualDowntimeTimer for every machine
void InitializeAlarmWords(StartRun& run);       // set, pause one second, clear
void WriteStartRecord(StartRun& run);           // StartTime, StartDate, VisuFault in Info.ini

// Started by the help background step when the help sources changed.
void StartHelpTextEditor(StartRun& run);

}  // namespace startscreen
