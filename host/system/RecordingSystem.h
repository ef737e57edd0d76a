#pragma once
// The simulated desktop as the control sees it: the trace records of every effect, written by
// the one tracing system both hosts use, and a list of every file write with its outcome.
#include <vector>

#include "host/system/Desktop.h"
#include "host/system/FileWrites.h"
#include "host/embedded/Trace.h"
#include "hosting/TracingSystem.h"

namespace startscreen::host {

class RecordingSystem final : public TracingSystem {
 public:
  RecordingSystem(SimulatedDesktop& desktop, Trace& trace)
      : TracingSystem(static_cast<System*>(&desktop), trace,
                      [&desktop](WindowHandle window) { return desktop.TitleOf(window); }) {}

  void CopyFile(const std::string& from, const std::string& to) override;
  void DeleteFile(const std::string& path) override;
  bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                                 const std::string& path) override;
  // Several entries stay one write of the platform; each is noted with its outcome.
  bool WritePrivateProfileEntries(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                  const std::string& path) override;
  void ReplaceFile(const std::string& path, const std::string& content) override;

  // The file writes so far, in order.
  const std::vector<FileWrite>& writes() const { return writes_; }

 private:
  std::vector<FileWrite> writes_;
};

}  // namespace startscreen::host
