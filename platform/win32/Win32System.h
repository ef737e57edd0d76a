#pragma once
// The operating system's services on Windows. Paths, command lines and environment values
// go through the wide functions of kernel32, each byte of the control's Windows-1252 text as
// its own character, whatever code page the system runs in. Profile entries are read by the
// system's profile functions, so their rules are the system's rules; an entry is written by
// the profile editor that every platform shares, and the file replaced as a whole: written to
// a temporary file beside it (named by common/TemporaryNames.h), flushed and renamed over it.
// A failing call throws the RuntimeError that Win32Failure makes of the system's last error.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "Platform.h"
#include "runtime/Failure.h"
#include "runtime/System.h"

namespace startscreen {

// The failure the platform raises for a system error code: 53 "File not found",
// 76 "Path not found", 70 "Permission denied", 75 "Path/File access error" for the rest;
// its detail is `path` and the system's message for the code.
RuntimeError Win32Failure(uint32_t systemError, const std::string& path = {});

class Win32System final : public System {
 public:
  Win32System();
  Win32System(const Win32System&) = delete;
  Win32System& operator=(const Win32System&) = delete;

  // Told of each file read as a file that is no file on a disk (a pipe, a device), which is
  // refused as a file that is not there.
  void OnNotice(std::function<void(const FileNotice&)> notice) { notice_ = std::move(notice); }
  // False: a file written anew or copied is not flushed to the disk before it takes its name (for
  // files that are thrown away afterwards).
  void FlushReplacements(bool flush) { flush_ = flush; }

  int32_t GetPrivateProfileInt(const std::string& section, const std::string& key,
                               int32_t defaultValue, const std::string& path) override;
  uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue, std::string& out,
                                   uint32_t size, const std::string& path) override;
  bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                 const std::string& value, const std::string& path) override;
  // All the entries in one replacement of the file, or none.
  bool WritePrivateProfileEntries(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                  const std::string& path) override;
  uint32_t GetEnvironmentVariable(const std::string& name, std::string& out,
                                  uint32_t size) override;
  void StartProcess(const std::string& commandLine, int showState) override;
  WindowHandle FindWindow(const std::string& title) override;
  void ShowWindow(WindowHandle window, int command) override;
  void SetActiveWindow(WindowHandle window) override;
  bool FileExists(const std::string& path) override;
  bool DirectoryListed(const std::string& path) override;
  void CopyFile(const std::string& from, const std::string& to) override;
  void DeleteFile(const std::string& path) override;
  int64_t FileLength(const std::string& path) override;
  std::string ReadFile(const std::string& path, int64_t offset = 0) override;
  void ReplaceFile(const std::string& path, const std::string& content) override;
  LocalDateTime Now() override;
  void Sleep(uint32_t ms) override;

 private:
  // Writes `path` anew through `fill`, which writes the content to the handle it is given or
  // throws: a temporary file beside `path`, flushed, closed and renamed over it; removed
  // again when any step fails. The first replacement in each folder removes the temporary
  // files there that writers killed midway left behind before this System was made.
  void WriteReplacing(const std::string& path, const std::function<void(void* file)>& fill);

  std::function<void(const FileNotice&)> notice_;
  uint64_t started_;  // when this System was made, as the system's file times count
  uint64_t temporaryCount_ = 0;
  std::set<std::string> swept_;
  bool flush_ = true;
};

}  // namespace startscreen
