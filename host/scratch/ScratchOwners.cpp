#include "host/scratch/ScratchOwners.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>
#include <system_error>

#include "hosting/Utf8Path.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFamily = "startscreen-";

uint64_t OwnNumber() {
#ifdef _WIN32
  return ::GetCurrentProcessId();
#else
  return static_cast<uint64_t>(::getpid());
#endif
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The owner's process number in a scratch folder's name; none for any other name.
std::optional<uint64_t> OwnerOf(std::string_view name) {
  if (!name.starts_with(kFamily)) return std::nullopt;
  const size_t last = name.rfind('-');
  if (last == std::string_view::npos || last < kFamily.size() || !AllDigits(name.substr(last + 1))) return std::nullopt;
  const size_t before = name.rfind('-', last - 1);
  if (before == std::string_view::npos || before + 1 < kFamily.size()) return std::nullopt;
  const std::string_view digits = name.substr(before + 1, last - before - 1);
  if (!AllDigits(digits) || digits.size() > 10) return std::nullopt;
  uint64_t number = 0;
  for (const char c : digits) number = number * 10 + static_cast<uint64_t>(c - '0');
  return number;
}

// True unless the process is known to be gone: a process that runs, or one that may not be
// asked about, counts as running.
bool Runs(uint64_t number) {
#ifdef _WIN32
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(number));
  if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool running = !::GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
#else
  if (number == 0 || number > static_cast<uint64_t>(INT32_MAX)) return true;
  return ::kill(static_cast<pid_t>(number), 0) == 0 || errno != ESRCH;
#endif
}

// True when `folder` is a folder of this user and no link.
bool OwnFolder(const fs::path& folder) {
#ifdef _WIN32
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(folder, ec));
#else
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
#endif
}

}  // namespace

std::string ScratchFolderName(const std::string& prefix, const std::string& unique) {
  return prefix + std::to_string(OwnNumber()) + "-" + unique;
}

void RemoveOrphanedScratchFolders(const std::string& base) {
  static bool swept = false;
  if (swept) return;
  swept = true;
  // The system's temporary folder may hold many names of others: each is told by its name
  // alone, before anything else is asked of it.
  std::vector<fs::path> orphans;
#ifdef _WIN32
  std::error_code ec;
  for (auto it = fs::directory_iterator(PathOf(base), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::optional<uint64_t> owner = OwnerOf(Utf8Of(it->path().filename()));
    if (owner && *owner != OwnNumber() && !Runs(*owner) && OwnFolder(it->path())) orphans.push_back(it->path());
  }
#else
  DIR* folder = ::opendir(base.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    const std::optional<uint64_t> owner = OwnerOf(entry->d_name);
    if (!owner || *owner == OwnNumber() || Runs(*owner)) continue;
    const fs::path path = PathOf(base) / PathOf(entry->d_name);
    if (OwnFolder(path)) orphans.push_back(path);
  }
  ::closedir(folder);
#endif
  for (const fs::path& orphan : orphans) {
    std::error_code removeEc;
    fs::permissions(orphan, fs::perms::owner_all, fs::perm_options::add, removeEc);
    fs::remove_all(orphan, removeEc);
  }
}

}  // namespace startscreen::host
