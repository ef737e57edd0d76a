// Windows-form paths on this machine: drive letters, both separators, and names found without
// regard to letter case.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "posix/PosixInternal.h"
#include "posix/PosixSystem.h"
#include "runtime/Cp1252.h"
#include "runtime/WindowsPaths.h"

namespace startscreen {
namespace {

using posix::SystemCalls;

bool NameExists(SystemCalls& calls, const std::string& path, struct stat* status = nullptr) {
  struct stat st {};
  const bool exists = calls.Lstat(path.c_str(), &st) == 0;
  if (status != nullptr && exists) *status = st;
  return exists;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

class DirectoryHandle final {
 public:
  DirectoryHandle(SystemCalls& calls, const std::string& path)
      : calls_(calls), dir_(calls.Opendir(path.c_str())) {}
  ~DirectoryHandle() {
    if (dir_ != nullptr) calls_.Closedir(dir_);
  }
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  DIR* get() const { return dir_; }

 private:
  SystemCalls& calls_;
  DIR* dir_;
};

}  // namespace

std::string PosixSystem::ListingKey(std::string folder) {
  if (folder.empty()) return ".";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The entry of `folder` that equals `name` without regard to letter case; of several, the
// first in byte order, so that the choice does not depend on the order of the listing. None
// also when the listing fails midway, as the name cannot be told then. A folder is listed
// once for the run and its listing kept until this System writes or deletes a file in it: a
// listing that failed is not kept.
std::optional<std::string> PosixSystem::FindIgnoringCase(const std::string& folder,
                                                         const std::string& name) const {
  const std::string key = ListingKey(folder);
  auto kept = listings_.find(key);
  if (kept == listings_.end()) {
    DirectoryHandle dir(*calls_, key);
    if (dir.get() == nullptr) return std::nullopt;
    Listing listing;
    for (;;) {
      const dirent* entry = calls_->Readdir(dir.get());
      if (entry == nullptr) {
        if (errno != 0) return std::nullopt;
        break;
      }
      const std::string_view entryName(entry->d_name);
      if (entryName == "." || entryName == "..") continue;
      const auto [at, added] = listing.emplace(FoldedName(entryName), entryName);
      if (!added && entryName < at->second) at->second = std::string(entryName);
    }
    kept = listings_.emplace(key, std::move(listing)).first;
  }
  const auto found = kept->second.find(FoldedName(name));
  if (found == kept->second.end()) return std::nullopt;
  return found->second;
}

namespace {

// The folder and the name of a path of this machine.
std::pair<std::string, std::string_view> FolderAndName(const std::string& localPath) {
  const std::size_t slash = localPath.find_last_of('/');
  if (slash == std::string::npos) return {".", localPath};
  return {slash == 0 ? "/" : localPath.substr(0, slash), std::string_view(localPath).substr(slash + 1)};
}

}  // namespace

void PosixSystem::ForgetListingOf(const std::string& localPath) {
  listings_.erase(ListingKey(FolderAndName(localPath).first));
}

void PosixSystem::ListingGains(const std::string& localPath) {
  const auto [folder, name] = FolderAndName(localPath);
  const auto kept = listings_.find(ListingKey(folder));
  if (kept == listings_.end()) return;
  const auto [at, added] = kept->second.emplace(FoldedName(name), name);
  if (!added && name < at->second) at->second = std::string(name);
}

void PosixSystem::MapDrive(char letter, const std::string& folder) {
  if (!IsDriveLetter(letter)) return;
  drives_[UpperDriveLetter(letter)] = folder;
}

std::string PosixSystem::MapPath(const std::string& path, struct stat* status) const {
  if (status != nullptr) *status = {};
  // A name cannot hold a zero byte; cutting it there would name another file.
  if (path.find('\0') != std::string::npos) return {};
  std::string_view rest(path);
  std::string base;
  if (const char letter = DriveOf(rest); letter != '\0') {
    const auto drive = drives_.find(letter);
    if (drive == drives_.end()) return {};
    base = drive->second.empty() ? "." : drive->second;
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsPathSeparator(rest.front())) {
    base.assign(1, '/');
  }
  const bool trailingSeparator = !rest.empty() && IsPathSeparator(rest.back());

  std::vector<std::string> names;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
    if (end > 0) {
      std::string name(rest.substr(0, end));
      names.push_back(IsUtf8(name) ? std::move(name) : Cp1252ToUtf8(name));
    }
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
  }
  const auto finish = [&](std::string mapped) {
    if (trailingSeparator && !mapped.empty() && mapped.back() != '/') mapped += '/';
    return mapped;
  };

  // The common case: the path exists with the letters as written.
  std::string asWritten = base;
  for (const std::string& name : names) asWritten = Joined(asWritten, name);
  if (names.empty() || NameExists(*calls_, asWritten, status)) return finish(std::move(asWritten));

  // The folders that exist as written are found from the end: most often the folder is there
  // and only the last name differs in case or does not exist, and a look-up of each folder
  // from the root would cost a call per folder.
  std::size_t i = names.size() - 1;
  std::vector<std::string> folders(names.size());  // folders[k]: base and names 0..k-1 joined
  folders[0] = base;
  for (std::size_t k = 1; k < names.size(); ++k) folders[k] = Joined(folders[k - 1], names[k - 1]);
  while (i > 0 && !NameExists(*calls_, folders[i])) --i;
  std::string mapped = folders[i];
  const std::size_t firstMissing = i;  // folders[i] + names[i] does not exist as written
  for (; i < names.size(); ++i) {
    const std::string candidate = Joined(mapped, names[i]);
    if (i != firstMissing && NameExists(*calls_, candidate)) {
      mapped = candidate;
      continue;
    }
    const std::optional<std::string> match = FindIgnoringCase(mapped, names[i]);
    if (!match) break;
    mapped = Joined(mapped, *match);
  }
  // Below a name that does not exist nothing exists: the rest stays as written.
  for (; i < names.size(); ++i) mapped = Joined(mapped, names[i]);
  return finish(std::move(mapped));
}

}  // namespace startscreen
