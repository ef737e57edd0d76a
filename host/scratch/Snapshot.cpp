/*
 * Walks folders and reduces each regular file it reaches to its size and a hash of its bytes,
 * keyed by path. Compare then works on two such maps alone and does not touch the disk. File times
 * play no part, so a file rewritten with the same bytes counts as unchanged.
 */
#include "host/scratch/Snapshot.h"
#include "hosting/Utf8Path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace startscreen::host {

namespace fs = std::filesystem;

namespace {

FileState StateOf(const fs::path& file) {
  FileState s;
  std::ifstream in(file, std::ios::binary);
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  char buffer[65536];
  while (in) {
    // The last read comes up short and ends the loop, so gcount, not the buffer's size, tells how
    // many bytes are real.
    in.read(buffer, sizeof buffer);
    const std::streamsize got = in.gcount();
    for (std::streamsize i = 0; i < got; ++i) {
      h ^= static_cast<unsigned char>(buffer[i]);
      h *= 1099511628211ull;
    }
    s.size += static_cast<uintmax_t>(got);
  }
  s.hash = h;
  return s;
}

}  // namespace

Snapshot TakeSnapshot(const std::vector<std::string>& folders) {
  Snapshot snapshot;
  for (const std::string& folder : folders) {
    std::error_code ec;
    // A folder that is missing adds nothing; if it was there in an earlier snapshot, Compare
    // reports its files as deleted.
    if (!fs::is_directory(PathOf(folder), ec)) continue;
    for (auto it = fs::recursive_directory_iterator(PathOf(folder), fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code fileEc;
      if (it->is_regular_file(fileEc)) snapshot[Utf8Of(it->path())] = StateOf(it->path());
    }
  }
  return snapshot;
}

std::vector<FileChange> Compare(const Snapshot& before, const Snapshot& after) {
  std::vector<FileChange> changes;
  for (const auto& [path, state] : after) {
    const auto it = before.find(path);
    if (it == before.end()) changes.push_back({FileChange::Kind::Created, path});
    else if (!(it->second == state)) changes.push_back({FileChange::Kind::Changed, path});
  }
  for (const auto& [path, state] : before)
    if (!after.count(path)) changes.push_back({FileChange::Kind::Deleted, path});
  // Deletions were appended after the rest; sorting puts them among the others by path.
  std::sort(changes.begin(), changes.end(), [](const FileChange& a, const FileChange& b) { return a.path < b.path; });
  return changes;
}

}  // namespace startscreen::host
