#pragma once
// The operating system as the control sees it in a host that watches it: every call goes on
// to the system below, and each effect that no service call shows is a trace record of the
// sink's (program starts, window look-ups, shows and activations, file copies and deletions,
// pauses), and each file write with its outcome goes to the sink's Wrote. A sink that takes
// them also hears of each file and folder the control tests, reads and replaces and each
// environment variable it reads. The embedded runtime, the Windows
// module watched by a test host and `keys` all see the control through it.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosting/TraceSink.h"
#include "runtime/SystemWrapper.h"

namespace startscreen::host {

class TracingSystem : public SystemWrapper {
 public:
  // The title of a window the system knows (UTF-8); none for one it does not know, which is
  // then neither shown nor activated.
  using WindowTitle = std::function<std::optional<std::string>(WindowHandle window)>;

  TracingSystem(System* target, TraceSink& sink, WindowTitle title)
      : SystemWrapper(target), sink_(sink), title_(std::move(title)) {}

  void StartProcess(const std::string& commandLine, int showState) override;
  WindowHandle FindWindow(const std::string& title) override;
  void ShowWindow(WindowHandle window, int command) override;
  void SetActiveWindow(WindowHandle window) override;
  void CopyFile(const std::string& from, const std::string& to) override;
  void DeleteFile(const std::string& path) override;
  bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                                 const std::string& path) override;
  // Several entries stay one write of the system; each is noted with its outcome.
  bool WritePrivateProfileEntries(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                  const std::string& path) override;
  void Sleep(uint32_t ms) override;
  bool FileExists(const std::string& path) override;
  bool DirectoryListed(const std::string& path) override;
  int64_t FileLength(const std::string& path) override;
  std::string ReadFile(const std::string& path, int64_t offset = 0) override;
  void ReplaceFile(const std::string& path, const std::string& content) override;
  uint32_t GetEnvironmentVariable(const std::string& name, std::string& out, uint32_t size) override;

 protected:
  TraceSink& sink() { return sink_; }

 private:
  // A record of what the control only tests or reads, for a sink that takes them.
  void Access(const char* event, const std::string& path);

  TraceSink& sink_;
  WindowTitle title_;
};

}  // namespace startscreen::host
