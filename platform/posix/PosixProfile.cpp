// Profile files as the Windows profile functions read and write them.
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ProfileText.h"
#include "posix/PosixInternal.h"
#include "posix/PosixSystem.h"
#include "runtime/Cp1252.h"

namespace startscreen {
namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// True when `changed` lies a second or more before `now`.
bool SecondBefore(const struct timespec& changed, const struct timespec& now) {
  return changed.tv_sec + 1 < now.tv_sec ||
         (changed.tv_sec + 1 == now.tv_sec && changed.tv_nsec <= now.tv_nsec);
}

}  // namespace

std::optional<std::string> PosixSystem::ProfileValue(const std::string& localPath, const struct stat& found,
                                                     const std::string& section, const std::string& key) {
  if (localPath.empty()) return std::nullopt;
  const auto kept = profiles_.find(localPath);
  if (kept != profiles_.end() && kept->second.trusted && kept->second.index) {
    const KeptProfile& k = kept->second;
    // The status MapPath took of a regular file serves; a link, which stat follows, or a name
    // found only without regard to case is looked at again.
    struct stat st = found;
    const bool known = S_ISREG(st.st_mode) || calls_->Stat(localPath.c_str(), &st) == 0;
    if (known && st.st_dev == k.device && st.st_ino == k.inode && st.st_size == k.size &&
        SameTime(st.st_mtim, k.modified) && SameTime(st.st_ctim, k.changed))
      return k.index->Find(section, key);
  }
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  int err = 0;
  struct stat st {};
  std::size_t size = 0;
  if (!posix::ReadWholeFileInto(*calls_, localPath, readRoom_, size, err, &st)) {
    if (st.st_mode != 0 && !S_ISREG(st.st_mode)) NoticeNoRegularFile(localPath, st.st_mode);
    if (kept != profiles_.end()) profiles_.erase(kept);
    return std::nullopt;
  }
  const std::string_view bytes(readRoom_.data(), size);
  KeptProfile& k = profiles_[localPath];
  const bool unchanged = kept != profiles_.end() && st.st_dev == k.device && st.st_ino == k.inode &&
                         st.st_size == k.size && SameTime(st.st_mtim, k.modified) && SameTime(st.st_ctim, k.changed);
  k.device = st.st_dev;
  k.inode = st.st_ino;
  k.size = st.st_size;
  k.modified = st.st_mtim;
  k.changed = st.st_ctim;
  k.trusted = SecondBefore(st.st_mtim, now) && SecondBefore(st.st_ctim, now);
  if (k.index) {
    if (k.index->text() == bytes) return k.index->Find(section, key);
    k.index.reset();
    k.scanned = 0;
  } else if (!unchanged) {
    k.scanned = 0;
  }
  // A scan up to the entry; once the reads of the file have scanned it twice over, an index
  // costs less than the scans to come.
  std::size_t scanned = 0;
  std::optional<std::string> value = profile::FindEntry(bytes, section, key, &scanned);
  k.scanned += scanned;
  if (k.scanned >= 2 * size && size > 0) k.index = std::make_unique<profile::ProfileIndex>(std::string(bytes));
  return value;
}

int32_t PosixSystem::GetPrivateProfileInt(const std::string& section, const std::string& key,
                                          int32_t defaultValue, const std::string& path) {
  struct stat found {};
  const std::string local = MapPath(path, &found);
  const std::optional<std::string> value = ProfileValue(local, found, section, key);
  // An entry with an empty value reads as a missing one.
  if (!value || value->empty()) return defaultValue;
  return profile::LeadingInteger(*value).value;
}

uint32_t PosixSystem::GetPrivateProfileString(const std::string& section, const std::string& key,
                                              const std::string& defaultValue, std::string& out,
                                              uint32_t size, const std::string& path) {
  struct stat found {};
  const std::string local = MapPath(path, &found);
  std::optional<std::string> value = ProfileValue(local, found, section, key);
  if (!value) {
    std::string_view fallback(defaultValue);
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    value = std::string(fallback);
  }
  const std::size_t count = size == 0 ? 0 : std::min<std::size_t>(value->size(), size - 1);
  std::string copied(value->substr(0, count));  // `out` may be the default itself
  out = std::move(copied);
  return static_cast<uint32_t>(count);
}

bool PosixSystem::WritePrivateProfileString(const std::string& section, const std::string& key,
                                            const std::string& value, const std::string& path) {
  return WritePrivateProfileEntries(section, {{key, value}}, path);
}

bool PosixSystem::WritePrivateProfileEntries(
    const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries,
    const std::string& path) {
  if (entries.empty()) return true;
  const std::string local = MapPath(path);
  int err = 0;
  struct stat st {};
  std::optional<std::string> text = posix::ReadWholeFile(*calls_, local, err, &st);
  if (!text) {
    if (st.st_mode != 0 && !S_ISREG(st.st_mode)) NoticeNoRegularFile(local, st.st_mode);
    // A missing file is created; a missing folder is not, and the write fails.
    if (err != ENOENT) return false;
    text.emplace();
  }
  const std::optional<std::string> updated = profile::WriteEntries(*text, section, entries);
  if (!updated) return false;  // one refused entry: none is written
  try {
    WriteReplacing(local, [&](int fd) { WriteAll(fd, updated->data(), updated->size(), local); });
  } catch (const RuntimeError&) {
    return false;
  }
  return true;
}

}  // namespace startscreen
