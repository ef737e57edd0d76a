#pragma once
// The originals of a start on scratch copies, as they stood before it: every file and folder
// below them, links followed, by its kind, size, times and identity, so that afterwards any
// change to them is found, whoever made it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/scratch/Snapshot.h"

namespace startscreen::host {

class OriginalsGuard final {
 public:
  // Takes the state of every path of `originals` (files or folders, paths of this machine)
  // and of everything below them.
  explicit OriginalsGuard(std::vector<std::string> originals);
  // What differs now from then, by path.
  std::vector<FileChange> Changes() const;
  // The changes for a person, "" when there are none: "the originals changed: PATH (changed),
  // ...".
  std::string Describe() const;

  struct Entry {
    char type = '?';  // f file, d folder, s anything else, ? cannot be told
    uint64_t size = 0, device = 0, inode = 0;
    int64_t modified = 0, changed = 0;  // nanoseconds
    uint32_t mode = 0;
    bool operator==(const Entry&) const = default;
  };

 private:
  std::map<std::string, Entry> Take() const;

  std::vector<std::string> originals_;
  std::map<std::string, Entry> before_;
};

}  // namespace startscreen::host
