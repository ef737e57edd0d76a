/*
 * Finds changes by comparing two walks over the same paths: the constructor keeps the first in
 * before_, and Changes takes a fresh one and compares the maps. File contents are not read; an
 * entry holds only the metadata StateOf gets. The guard must therefore exist before anything that
 * may touch the originals starts. Describe calls Changes itself, so it walks the trees again.
 */
#include "host/scratch/Originals.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "hosting/Utf8Path.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

OriginalsGuard::Entry StateOf(const fs::path& path) {
  OriginalsGuard::Entry e;
#ifdef _WIN32
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) return e;
  e.type = fs::is_directory(status) ? 'd' : fs::is_regular_file(status) ? 'f' : 's';
  e.mode = static_cast<uint32_t>(status.permissions());
  if (e.type == 'f') {
    e.size = fs::file_size(path, ec);
    e.modified = fs::last_write_time(path, ec).time_since_epoch().count();
  }
#else
  struct stat st {};
  // stat follows links, so a link is recorded as what it leads to. A path it fails on, such as a
  // link to nowhere, keeps type ? and is still an entry to compare.
  if (::stat(path.c_str(), &st) != 0) return e;
  e.type = S_ISDIR(st.st_mode) ? 'd' : S_ISREG(st.st_mode) ? 'f' : 's';
  e.mode = st.st_mode;
  e.device = st.st_dev;
  e.inode = st.st_ino;
  // A folder's times change with the names in it, which are entries of their own.
  if (e.type != 'd') {
    e.size = static_cast<uint64_t>(st.st_size);
    e.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The change time moves even when a file is rewritten and its modification time put back.
    // Seconds and nanoseconds make one number: 2 s and 5 ns give 2000000005.
    e.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  }
#endif
  return e;
}

// What tells a folder from every other: its device and inode where the system has them, its
// real path elsewhere; empty when it cannot be told.
std::string IdentityOf(const fs::path& path, const OriginalsGuard::Entry& e) {
  if (e.inode != 0) return std::to_string(e.device) + ":" + std::to_string(e.inode);
  std::error_code ec;
  const fs::path real = CanonicalPath(path, ec);
  return ec ? std::string() : Utf8Of(real);
}

// Every entry below `path`, links followed; a folder that a link leads back into is not
// entered again.
void Walk(const fs::path& path, std::map<std::string, OriginalsGuard::Entry>& into, std::vector<std::string>& within) {
  const OriginalsGuard::Entry e = StateOf(path);
  into[Utf8Of(path)] = e;
  if (e.type != 'd') return;
  const std::string real = IdentityOf(path, e);
  // The list holds only the folders on the way down to this one. A link back to one of them is
  // recorded but not entered, while a folder reached by two separate links is walked under both
  // paths.
  if (real.empty() || std::find(within.begin(), within.end(), real) != within.end()) return;
  within.push_back(real);
  std::error_code ec;
  for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    Walk(it->path(), into, within);
  within.pop_back();
}

}  // namespace

OriginalsGuard::OriginalsGuard(std::vector<std::string> originals) : originals_(std::move(originals)) {
  before_ = Take();
}

std::map<std::string, OriginalsGuard::Entry> OriginalsGuard::Take() const {
  std::map<std::string, Entry> all;
  for (const std::string& original : originals_) {
    std::vector<std::string> within;
    std::error_code ec;
    // symlink_status does not follow a final link, so an original that is a broken link is still
    // recorded. One that does not exist gets no entry and counts as created if it appears later.
    if (fs::exists(fs::symlink_status(PathOf(original), ec))) Walk(PathOf(original), all, within);
  }
  return all;
}

std::vector<FileChange> OriginalsGuard::Changes() const {
  const std::map<std::string, Entry> now = Take();
  std::vector<FileChange> changes;
  for (const auto& [path, entry] : now) {
    const auto it = before_.find(path);
    if (it == before_.end()) changes.push_back({FileChange::Kind::Created, path});
    else if (!(it->second == entry)) changes.push_back({FileChange::Kind::Changed, path});
  }
  for (const auto& [path, entry] : before_)
    if (!now.count(path)) changes.push_back({FileChange::Kind::Deleted, path});
  // Deletions were appended last, so the sort brings all changes into path order.
  std::sort(changes.begin(), changes.end(), [](const FileChange& a, const FileChange& b) { return a.path < b.path; });
  return changes;
}

std::string OriginalsGuard::Describe() const {
  const std::vector<FileChange> changes = Changes();
  if (changes.empty()) return "";
  std::string text = "the originals changed:";
  size_t shown = 0;
  for (const FileChange& c : changes) {
    // Ten changes are named and the rest counted: with 12, the eleventh turn adds "and 2 more" and
    // stops.
    if (++shown > 10) {
      text += " and " + std::to_string(changes.size() - 10) + " more";
      break;
    }
    const char* kind = c.kind == FileChange::Kind::Created ? "created" : c.kind == FileChange::Kind::Changed ? "changed" : "deleted";
    text += std::string(shown == 1 ? " " : ", ") + c.path + " (" + kind + ")";
  }
  return text;
}

}  // namespace startscreen::host
