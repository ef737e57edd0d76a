#pragma once
// What a start did, gathered from its trace records as they come: counters and short lists
// for a person, never the records themselves, so a start of any size is summarized in little
// memory. Texts are UTF-8, as the trace carries them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/summary/MessageCause.h"
#include "host/embedded/Trace.h"

namespace startscreen::host {

// The counters and short lists of one start.
class StartSummary final : public TraceObserver {
 public:
  struct Program {
    std::string command;
    int show = 0;
    bool ok = false;
  };
  struct Problem {
    bool messageBox = false;
    std::string text;     // the message, or the error report's description
    std::string during;   // the handler that was running
    int64_t number = 0;   // error reports
    std::string source, procedure;
  };

  void OnRecord(const Json& record) override;
  // Every kind but the timers', which the summary does not tell.
  bool Wants(std::string_view event) const override { return event != "timer"; }
  // The writes, more than nine in ten of a start's records, come without their record.
  bool TakesWrites() const override { return true; }
  void OnWrite(int64_t t, const WriteEvent& write) override;

  // The lists keep their first entries only; the counters count everything.
  static constexpr size_t kListed = 40;

  bool initialized = false, resolutionOk = false, displayTooSmall = false;
  std::string resolutionText, moduleName, tempFolder;
  double scaleX = 0, scaleY = 0;
  int machineCount = 0, showRetries = 0;
  bool startDone = false;
  int shows = 0;
  uint64_t writes = 0, refusedWrites = 0, alarmWrites = 0, reads = 0;
  std::vector<std::string> machineNames;  // machines 1 to 5 as written
  std::string supplier, language;
  std::vector<Program> programs;
  uint64_t programCount = 0, programFailures = 0;
  std::vector<std::string> copied;  // targets put in place
  uint64_t copies = 0, copiesFailed = 0, deletes = 0, deletesFailed = 0;
  bool errorWindowFileRemoved = false;  // ErrorWin.dat, not a temporary picture copy
  uint64_t pictureLoads = 0, pictureFailures = 0;
  uint64_t messageBoxes = 0, errorReports = 0;
  std::vector<Problem> problems;
  int64_t pausedMs = 0;
  std::optional<int64_t> handOverMs;
  std::string currentHandler;

 private:
  void NoteProblem(Problem p);
  template <class Value>
  void NoteWrite(const std::string& name, bool utf8, int64_t result, Value&& valueOf);

  // True when `name` goes on from alarmStem_, which is eight bytes or longer.
  bool SharesAlarmStem(const std::string& name) const;

  std::string alarmStem_;  // the last alarm name up to and with "_T_zyk_fehler<"
};

}  // namespace startscreen::host
