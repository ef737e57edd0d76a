#pragma once
// The operating system of the machine the host runs on: PosixSystem here, the Win32 one on
// Windows. `drives` maps a drive letter (upper case) to a folder of this machine; on Windows
// a mapped letter is substituted by its folder and every other path is the system's own.
// `ownFolders` are the folders of this machine that the host hands the control itself (the
// project, the module's folder): a path inside one of them is never substituted, also where
// it lies on a mapped letter. On POSIX a drive path is never one of this machine's.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/System.h"

namespace startscreen {

// Something the System met at a path and did not do as asked, for a host to tell.
struct FileNotice {
  enum class Kind {
    // Read as a file, but no regular file (a FIFO, a device, a socket, a folder): refused
    // without waiting on it, as a file that is not there.
    NoRegularFile,
    // A file to be created, replaced or deleted outside the folders the System may change:
    // refused as in a folder that may not be written (70).
    OutsideChanges,
  };
  Kind kind = Kind::NoRegularFile;
  std::string path;  // the path of this machine, UTF-8
  std::string what;  // NoRegularFile: what is there instead ("a FIFO", "a device", ...)
};

// What a host asks of the System beyond its drives.
struct PlatformSetup {
  std::map<char, std::string> drives;
  // When not empty, files are created, replaced and deleted only below these folders (paths
  // of this machine), whichever links lead there; every other change fails as in a folder
  // that may not be written.
  std::vector<std::string> changesOnlyBelow;
  // Told of each notice, as it happens; may be empty.
  std::function<void(const FileNotice&)> notice;
  // The host's own folders (see above), left out of the drive substitution.
  std::vector<std::string> ownFolders;
  // True: a file the System replaces is on the disk, with its new name, when the call returns.
  // False for files that are thrown away afterwards, as a scratch copy's: nothing is flushed.
  bool flush = true;
};

std::unique_ptr<System> CreatePlatformSystem(const std::map<char, std::string>& drives,
                                             const std::vector<std::string>& ownFolders = {});
std::unique_ptr<System> CreatePlatformSystemWith(const PlatformSetup& setup);

// The path of this machine that a System of CreatePlatformSystem(drives, ownFolders) opens
// for the control's `path`: a mapped drive letter replaced by its folder and, where the file
// system tells letter case apart, each name as it exists. Empty when the path names nothing
// (a drive that is not mapped, on a system without drive letters).
std::string PlatformLocalPath(const std::map<char, std::string>& drives, const std::string& path,
                              const std::vector<std::string>& ownFolders = {});

// True when StartProcess of CreatePlatformSystem(drives, ownFolders) would start a program
// for `commandLine`: the program the line names exists and may be run. Starts nothing.
bool CanStartProgram(const std::map<char, std::string>& drives, const std::string& commandLine,
                     const std::vector<std::string>& ownFolders = {});

// The local date and time of this machine, to the second: what System::Now gives, also for
// a clock that stands beside the system.
LocalDateTime LocalNow();

}  // namespace startscreen
