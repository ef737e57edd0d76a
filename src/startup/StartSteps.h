#pragma once
// The groups of steps of the start sequence that live in startup/, in the order the sequence
// runs them, and the error-window file check at the end of every start.
namespace startscreen {

class Module;
struct StartRun;

void TransferMachineParameters(StartRun& run);  // machine count, machines, passwords, languages, project entries
void TransferClientPresets(StartRun& run);      // the six presets of C:\KelmarPresets.ini
void WriteDowntimeTimers(StartRun& run);        // ManualDowntimeTimer for every machine
void InitializeAlarmWords(StartRun& run);       // set, pause one second, clear
void WriteStartRecord(StartRun& run);           // StartTime, StartDate, VisuFault in Info.ini

// At the end of every start: deletes ErrorWin.dat in the TEMPVISU folder (or C:\Temp).
// Has no handler of its own: a failure reaches the caller.
void ErrorWindowFileCheck(Module& module);

}  // namespace startscreen
