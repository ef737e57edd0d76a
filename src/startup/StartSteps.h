#pragma once
// The groups of steps of the start sequence that live in startup/, in the order the sequence
// runs them, and the error-window file check at the end of every start.
namespace startscreen {

class Module;

// The alarm words of each machine: "NumberOfAlarms" alarms, at least kFewestAlarms, in words
// of kAlarmsPerWord; a count that is no multiple of a word loses the alarms of its last,
// partial word.
inline constexpr int kFewestAlarms = 256;
inline constexpr int kAlarmsPerWord = 16;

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
