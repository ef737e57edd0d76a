#pragma once
// The simulated desktop as the control sees it: the trace records of every effect, written by
// the one tracing system both hosts use, and a list of every file write with its outcome.
#include <vector>

#include "host/system/Desktop.h"
#include "host/embedded/Trace.h"
#include "hosting/TracingSystem.h"

namespace startscreen::host {

// The trace, and the list of file writes beside it.
class WriteList final : public TraceSink {
 public:
  explicit WriteList(Trace& trace) : trace_(trace) {}
  void Record(const std::string& event, Json fields) override { trace_.Record(event, std::move(fields)); }
  bool TakesFileAccess() const override { return trace_.TakesFileAccess(); }
  void Wrote(const FileWrite& write) override { writes_.push_back(write); }
  const std::vector<FileWrite>& writes() const { return writes_; }

 private:
  Trace& trace_;
  std::vector<FileWrite> writes_;
};

class RecordingSystem final : public TracingSystem {
 public:
  RecordingSystem(SimulatedDesktop& desktop, Trace& trace)
      : TracingSystem(static_cast<System*>(&desktop), list_,
                      [&desktop](WindowHandle window) { return desktop.TitleOf(window); }),
        list_(trace) {}

  // The file writes so far, in order.
  const std::vector<FileWrite>& writes() const { return list_.writes(); }
  // A write made beside this system, by the control's module in a container.
  void AddWrite(const FileWrite& write) { list_.Wrote(write); }

 private:
  WriteList list_;
};

}  // namespace startscreen::host
