#pragma once
// What the embedded runtime is told about the machine it stands for: the project, the drives,
// the screen, the desktop, the clock, and what it keeps of a start.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "module/ResolutionClasses.h"
#include "runtime/System.h"

namespace startscreen::host {

struct HostOptions {
  std::string project;                        // the project folder, a path of this machine
  std::map<char, std::string> drives;         // upper-case drive letter to folder
  std::string modulePath;                     // empty: project/Bin/StartScreen.ocx
  int screenWidth = kDesignResolution.width;  // pixels: a screen of the design's size
  int screenHeight = kDesignResolution.height;
  float twipsPerPixel = 15;
  std::vector<std::string> windows;           // titles of existing top-level windows (UTF-8)
  std::map<std::string, std::string> texts;   // language table texts by key (UTF-8)
  std::set<std::string> rejectWrites;         // variable names whose writes are refused (UTF-8)
  std::optional<LocalDateTime> now;           // the clock at creation; empty: the system's
  bool realtime = false;
  bool userMode = true;
  bool showSecrets = false;
  bool failErrorWindow = false;               // the error window cannot be created
  // Start companion programs as real processes. Without, a start is answered as the platform
  // would answer it (a failure when the program is missing or cannot be run) and nothing runs.
  bool startPrograms = true;
  // Keep every trace record and message box in memory for records(), Of() and
  // messageBoxes(). Tests keep them; the startscreen program does not and observes the
  // records as they come, so that a start of any size runs in little memory.
  bool retainRecords = true;
  // Environment variables the control sees instead of the process's own (Windows-1252);
  // an empty optional hides the variable.
  std::map<std::string, std::optional<std::string>> environment;
  // Asked between events, between ticks and during real pauses: true ends the start there
  // (the control is still destroyed). Empty: a start always runs to its end.
  std::function<bool()> stopRequested;
  // When not empty, the start creates, replaces and deletes files only below these folders
  // (paths of this machine): every other change fails as in a folder that may not be written.
  std::vector<std::string> changesOnlyBelow;
  // The operating system under the control; empty: the platform's own with `drives`.
  std::function<std::unique_ptr<System>()> makeSystem;
  // Wraps that System before the start uses it, to note what the start does with it; empty:
  // none.
  std::function<std::unique_ptr<System>(std::unique_ptr<System>)> wrapSystem;
};

}  // namespace startscreen::host
