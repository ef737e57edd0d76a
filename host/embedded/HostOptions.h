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

#include "Platform.h"
#include "hosting/Utf8Path.h"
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
  // False: the files the start writes need not reach the disk, for a start on copies that are
  // removed afterwards. A start of the project itself flushes every file it replaces.
  bool flushWrites = true;
  // The operating system under the control; empty: the platform's own with `drives`.
  std::function<std::unique_ptr<System>()> makeSystem;
  // Wraps that System before the start uses it, to note what the start does with it; empty:
  // none.
  std::function<std::unique_ptr<System>(std::unique_ptr<System>)> wrapSystem;
};

// The folders of this machine that the host hands the control itself (UTF-8): the project
// and the folder above the module's folder, the base of the companion programs. A path inside
// them is this machine's own, never a drive path to substitute, also where it lies on a
// mapped letter (a project on C: with drive C mapped). A base that is a drive's root is left
// out: it would take the whole drive out of the mapping.
inline std::vector<std::string> OwnFolders(const HostOptions& options) {
  std::vector<std::string> folders{options.project};
  const std::filesystem::path base = PathOf(options.modulePath).parent_path().parent_path();
  if (!options.modulePath.empty() && base.has_relative_path()) folders.push_back(Utf8Of(base));
  return folders;
}

// The path of this machine that the start opens for the control's `path`, as the platform
// maps it with the options' drives and own folders (PlatformLocalPath); empty when it names
// nothing.
inline std::string LocalPathOf(const HostOptions& options, const std::string& path) {
  return PlatformLocalPath(options.drives, path, OwnFolders(options));
}

}  // namespace startscreen::host
