#pragma once
// The desktop the control runs on: the platform's files and processes, with the host's own
// top-level windows, environment and clock in place of the machine's.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/embedded/Clock.h"
#include "runtime/SystemWrapper.h"

namespace startscreen::host {

class SimulatedDesktop final : public SystemWrapper {
 public:
  // Says whether a command line would start a program, without starting it.
  using ProgramCheck = std::function<bool(const std::string& commandLine)>;

  // `windows`: the titles of the top-level windows (UTF-8); `environment`: variables the
  // control sees instead of the process's own (Windows-1252), an empty one hidden;
  // `programCheck`: when given, programs are not started and a start is answered by it.
  SimulatedDesktop(System& platform, HostClock& clock, std::vector<std::string> windows,
                   std::map<std::string, std::optional<std::string>> environment, ProgramCheck programCheck)
      : SystemWrapper(&platform),
        clock_(clock),
        windows_(std::move(windows)),
        environment_(std::move(environment)),
        programCheck_(std::move(programCheck)) {}

  // With a program check, nothing runs: a program that could be started counts as started,
  // one that could not fails as the platform's start fails.
  void StartProcess(const std::string& commandLine, int showState) override;
  // Titles are matched without regard to letter case, as the window manager matches them;
  // a window's handle is its place in the list, from 1.
  WindowHandle FindWindow(const std::string& title) override;
  // A window of the list is shown or activated; nothing happens on the desktop itself.
  void ShowWindow(WindowHandle, int) override {}
  void SetActiveWindow(WindowHandle) override {}
  uint32_t GetEnvironmentVariable(const std::string& name, std::string& out, uint32_t size) override;
  // Profile writes pass unchanged: several entries stay one write of the platform.
  bool WritePrivateProfileEntries(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                  const std::string& path) override {
    return target().WritePrivateProfileEntries(section, entries, path);
  }
  LocalDateTime Now() override { return clock_.Now(); }
  // Lets the host's time pass.
  void Sleep(uint32_t ms) override { clock_.AdvanceTo(clock_.ElapsedMs() + ms); }

  // The title of a window handle (UTF-8); none for a handle of no window.
  std::optional<std::string> TitleOf(WindowHandle window) const;

 private:
  HostClock& clock_;
  std::vector<std::string> windows_;
  std::map<std::string, std::optional<std::string>> environment_;
  ProgramCheck programCheck_;
};

}  // namespace startscreen::host
