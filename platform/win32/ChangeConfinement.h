#pragma once
// A System whose files are created, replaced and deleted only below given folders, whichever
// links or junctions lead there: every other change fails as in a folder that may not be
// written (70), and is told as a notice.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform.h"
#include "runtime/SystemWrapper.h"

namespace startscreen {

class ChangeConfinement final : public SystemWrapper {
 public:
  // Owns `system`; `folders` are paths of this machine (UTF-8).
  ChangeConfinement(std::unique_ptr<System> system, const std::vector<std::string>& folders,
                    std::function<void(const FileNotice&)> notice);

  bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                 const std::string& value, const std::string& path) override;
  bool WritePrivateProfileEntries(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                  const std::string& path) override;
  void CopyFile(const std::string& from, const std::string& to) override;
  void DeleteFile(const std::string& path) override;
  void ReplaceFile(const std::string& path, const std::string& content) override;

 private:
  // True when the folder of `path` (Windows-1252) lies below one of the folders; tells of it
  // otherwise.
  bool Allowed(const std::string& path);
  void Refuse(const std::string& path);

  std::unique_ptr<System> system_;
  std::vector<std::wstring> folders_;  // final paths, without the "\\?\" prefix
  std::function<void(const FileNotice&)> notice_;
};

}  // namespace startscreen
