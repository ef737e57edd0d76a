#pragma once
// Snapshots of the files below a set of folders, and what changed between two of them: which
// files a start created, changed or deleted.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace startscreen::host {

// The size and a hash of the content of every file below a set of folders, by path.
struct FileState {
  uintmax_t size = 0;
  uint64_t hash = 0;
  bool operator==(const FileState&) const = default;
};
using Snapshot = std::map<std::string, FileState>;
Snapshot TakeSnapshot(const std::vector<std::string>& folders);

struct FileChange {
  enum class Kind { Created, Changed, Deleted } kind;
  std::string path;
};
std::vector<FileChange> Compare(const Snapshot& before, const Snapshot& after);

}  // namespace startscreen::host
