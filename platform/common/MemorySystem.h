#pragma once
// A System whose files and folders live in memory, and which hands everything else (the
// environment, processes and windows, the clock and the pause) to another System, its base.
// It keeps the contract of runtime/System.h as a platform does, on files that a test or a
// host puts there (Put, MakeFolder, SetReadOnly) and reads back (Contents, List).
//
// Paths are Windows-form: a drive letter and a colon in front ("C:\Parameter\Info.ini"), or
// none (the names below one more root), "\" or "/" between the names; names are compared
// without regard to letter case (FoldedName of runtime/Cp1252.h) and keep the letters they
// were made with. Each drive's root folder and the root without a drive are always there.
// There are no hidden or system files. A program is started by the base, from the base's
// own files.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/SystemWrapper.h"

namespace startscreen {

class MemorySystem final : public SystemWrapper {
 public:
  // `base` takes every call that is not about files, and must outlive this System.
  explicit MemorySystem(System* base);

  // --- Filling and reading back, for the one who set the system up.
  // Creates or replaces a file with `content`, making the folders on its way; false when a
  // file stands where a folder must be.
  bool Put(const std::string& path, std::string content);
  // Makes the folder and the folders on its way; false when a file stands in the way.
  bool MakeFolder(const std::string& path);
  // A read-only file cannot be written, replaced or deleted; false when there is no file.
  bool SetReadOnly(const std::string& path, bool readOnly);
  // The content of a file; none when there is no file at the path.
  std::optional<std::string> Contents(const std::string& path) const;
  // The names in a folder, as they were made; empty for a folder that is not there.
  std::vector<std::string> List(const std::string& path) const;

  // --- The System's files and folders.
  int32_t GetPrivateProfileInt(const std::string& section, const std::string& key, int32_t defaultValue,
                               const std::string& path) override;
  uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue, std::string& out, uint32_t size,
                                   const std::string& path) override;
  bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                                 const std::string& path) override;
  // All the entries in one replacement of the file, or none.
  bool WritePrivateProfileEntries(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                  const std::string& path) override;
  bool FileExists(const std::string& path) override;
  bool DirectoryListed(const std::string& path) override;
  void CopyFile(const std::string& from, const std::string& to) override;
  void DeleteFile(const std::string& path) override;
  int64_t FileLength(const std::string& path) override;
  std::string ReadFile(const std::string& path, int64_t offset = 0) override;
  void ReplaceFile(const std::string& path, const std::string& content) override;

 private:
  struct Node {
    bool folder = false;
    bool readOnly = false;
    std::string content;
    std::map<std::u32string, std::string> names;  // a folder's names as made, by their folded forms
  };
  // A path as its names, the drive (or none) first, each also in its folded form.
  struct Place {
    std::string text;  // as given
    std::vector<std::u32string> keys;
    std::vector<std::string> names;
  };
  static Place Parse(const std::string& path);
  // The key of the first `count` names of a place.
  static std::u32string KeyOf(const Place& place, std::size_t count);

  // The node of the first `count` names of a place, or null.
  Node* At(const Place& place, std::size_t count);
  const Node* At(const Place& place, std::size_t count) const;
  // The folder that holds the place's last name; null when it is not there or is a file.
  Node* FolderOf(const Place& place);
  // The failure of a call on a file that is not there: "File not found" when its folder is
  // there, "Path not found" when it is not.
  [[noreturn]] void Missing(const Place& place);
  // A new node for the place's last name in `folder`.
  Node& Add(Node& folder, const Place& place, bool isFolder);
  // The file a write of the place goes to, made when it is not there yet; null when its
  // folder is not there or a folder or a read-only file stands at the place.
  Node* WritableFile(const Place& place);
  std::optional<std::string> ProfileValue(const std::string& path, const std::string& section,
                                          const std::string& key);

  std::map<std::u32string, Node> nodes_;  // by the folded forms of the whole path
};

}  // namespace startscreen
