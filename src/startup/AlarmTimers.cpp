#include "startup/StartRun.h"

namespace startscreen {
void WriteDowntimeTimers(StartRun&) {}
void InitializeAlarmWords(StartRun&) {}
void WriteStartRecord(StartRun&) {}
}  // namespace startscreen
