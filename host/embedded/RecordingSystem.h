#pragma once
// The operating system as the control sees it, with a trace record of every effect: program
// starts, window lookups, file copies and deletions, pauses; and a list of every file write
// with its outcome.
#include <vector>

#include "host/embedded/Desktop.h"
#include "host/embedded/FileWrites.h"
#include "host/embedded/Trace.h"
#include "runtime/SystemWrapper.h"

namespace startscreen::host {

class RecordingSystem final : public SystemWrapper {
 public:
  RecordingSystem(SimulatedDesktop& desktop, Trace& trace) : SystemWrapper(static_cast<System*>(&desktop)), desktop_(desktop), trace_(trace) {}

  void StartProcess(const std::string& commandLine, int showState) override;
  WindowHandle FindWindow(const std::string& title) override;
  void ShowWindow(WindowHandle window, int command) override;
  void SetActiveWindow(WindowHandle window) override;
  void CopyFile(const std::string& from, const std::string& to) override;
  void DeleteFile(const std::string& path) override;
  bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                                 const std::string& path) override;
  // Several entries stay one write of the platform; each is noted with its outcome.
  bool WritePrivateProfileEntries(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                  const std::string& path) override;
  void ReplaceFile(const std::string& path, const std::string& content) override;
  void Sleep(uint32_t ms) override;

  // The file writes so far, in order.
  const std::vector<FileWrite>& writes() const { return writes_; }

 private:
  SimulatedDesktop& desktop_;
  Trace& trace_;
  std::vector<FileWrite> writes_;
};

}  // namespace startscreen::host
