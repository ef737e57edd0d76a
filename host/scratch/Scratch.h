#pragma once
// The scratch copies of `startscreen check`: the project and drive folders copied into a
// temporary folder that is removed again.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace startscreen::host {

// A temporary folder of its own, readable by its owner alone and removed with everything in
// it when the object goes. Its name carries the process's number, so that a later program
// can tell it from the folders of programs still running: making one first removes the
// scratch folders whose program is gone (killed before it could remove them).
class ScratchFolder final {
 public:
  // A new, empty folder below the system's temporary folder, its name starting with `prefix`.
  // Throws std::runtime_error when no temporary folder can be made.
  explicit ScratchFolder(const std::string& prefix = "startscreen-check-");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Copies `from` (a file, or a folder with everything in it) to `to` so that the copy is its
// owner's to change and holds regular files and folders only: a symbolic link is copied as
// what it leads to, folders and files get the owner's read and write rights (and a folder
// its search right) whatever the original's, so a project that can only be read is copied as
// well as any. A FIFO, a device or a socket (also at the end of a link) becomes an empty
// FIFO of its own, which a start refuses to read as it refuses the original. Throws
// std::runtime_error for a link that cannot be followed (it leads nowhere, or back into a
// folder that holds it), std::filesystem::filesystem_error for any other failure.
// `standIns`, when given, gets each such FIFO's path with what the original is ("a FIFO",
// "a device", "a socket").
void CopyWritable(const std::string& from, const std::string& to, std::map<std::string, std::string>* standIns = nullptr);

// Copies of a set of folders below a scratch folder. A folder that lies inside another one of
// the set is not copied twice: it maps into the copy of the outer one. A folder that does
// not exist maps to a path below the scratch folder that does not exist either.
class ScratchCopies final {
 public:
  // Copies every folder of `originals` (absolute, normalized paths) below `scratch`.
  // Throws std::filesystem::filesystem_error when a copy fails, std::runtime_error when one
  // of the folders holds the scratch folder.
  ScratchCopies(const std::string& scratch, const std::vector<std::string>& originals);
  // The scratch path for an original path (a folder of the set or anything inside one); the
  // path itself when it lies in none of them.
  std::string Map(const std::string& original) const;
  // The folders actually copied: scratch copy to original.
  const std::map<std::string, std::string>& roots() const { return roots_; }
  // The FIFOs that stand for files that are no regular files, with what the original is.
  const std::map<std::string, std::string>& standIns() const { return standIns_; }

 private:
  std::map<std::string, std::string> standIns_;
  std::map<std::string, std::string> roots_;      // scratch to original
  std::map<std::string, std::string> originals_;  // original to scratch, every folder of the set
};

// True when `path` is `folder` or lies inside it (both normalized, absolute).
bool IsInside(const std::string& path, const std::string& folder);

}  // namespace startscreen::host
