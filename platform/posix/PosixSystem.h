#pragma once
// The operating system's services on POSIX. Windows-form paths are mapped to this machine:
// a drive letter (either case) stands for a folder given by MapDrive, "\" and "/" both
// separate folders, and a name that does not exist with the letters as written is found
// without regard to letter case, as the Windows file system would. The profile functions
// behave as the Windows ones do. There are no top-level windows here: FindWindow finds none.
#include <map>
#include <string>

#include "runtime/System.h"

namespace startscreen {

class PosixSystem : public System {
 public:
  PosixSystem();

  // Drive letter `letter` (either case) stands for folder `folder`.
  void MapDrive(char letter, const std::string& folder);
  // The path of this machine for a Windows-form path.
  std::string MapPath(const std::string& path) const;

  int32_t GetPrivateProfileInt(const std::string& section, const std::string& key,
                               int32_t defaultValue, const std::string& path) override;
  uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue, std::string& out,
                                   uint32_t size, const std::string& path) override;
  bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                 const std::string& value, const std::string& path) override;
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
  std::map<char, std::string> drives_;  // upper-case letter to folder
};

}  // namespace startscreen
