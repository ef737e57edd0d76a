#pragma once
// Drive letters that stand for folders, as the host's `--drive X=DIR` asks: like `subst`, a
// path that starts with a mapped letter ("C:\x", "c:/x", "C:") is rewritten to the folder
// before the system sees it; every other path stays the system's own. So do the paths inside
// the host's own folders (the project, the module's folder): those are this machine's paths
// already, also where they lie on a mapped letter, as a project on C: does.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/SystemWrapper.h"

namespace startscreen {

// The path with a mapped drive letter at its start replaced by the letter's folder; any other
// path unchanged. `drives` maps upper-case letters to folders.
std::string SubstituteDrive(const std::map<char, std::string>& drives, const std::string& path);

// The same, except that a path inside one of `ownFolders` stays as it is.
std::string SubstituteDrive(const std::map<char, std::string>& drives, const std::vector<std::string>& ownFolders,
                            const std::string& path);

// True when `path` is `folder` or lies inside it, as the system compares names: without
// regard to the letter case of A to Z, "\" and "/" alike.
bool IsInsideFolder(const std::string& path, const std::string& folder);

class DriveSubstitution final : public SystemWrapper {
 public:
  // Owns `system` and hands it every call with the paths rewritten; a path inside one of
  // `ownFolders` is passed as it is.
  DriveSubstitution(std::unique_ptr<System> system, std::map<char, std::string> drives,
                    std::vector<std::string> ownFolders = {});

  int32_t GetPrivateProfileInt(const std::string& section, const std::string& key,
                               int32_t defaultValue, const std::string& path) override;
  uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue, std::string& out,
                                   uint32_t size, const std::string& path) override;
  bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                 const std::string& value, const std::string& path) override;
  bool WritePrivateProfileEntries(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                  const std::string& path) override;
  // The program at the start of the command line, quoted or not, has its drive rewritten;
  // the arguments are passed as they are.
  void StartProcess(const std::string& commandLine, int showState) override;
  bool FileExists(const std::string& path) override;
  bool DirectoryListed(const std::string& path) override;
  void CopyFile(const std::string& from, const std::string& to) override;
  void DeleteFile(const std::string& path) override;
  int64_t FileLength(const std::string& path) override;
  std::string ReadFile(const std::string& path, int64_t offset = 0) override;
  void ReplaceFile(const std::string& path, const std::string& content) override;

 private:
  std::string Mapped(const std::string& path) const;

  std::unique_ptr<System> system_;
  std::map<char, std::string> drives_;
  std::vector<std::string> ownFolders_;
};

}  // namespace startscreen
