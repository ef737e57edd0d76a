#pragma once
// A scratch folder of real files for the POSIX System's tests, removed again at the end.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "host/scratch/Scratch.h"

namespace startscreen::testing {

class ScratchFolder final {
 public:
  ScratchFolder() : folder_("startscreen-posix-"), root_(folder_.path()) {}
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& root() const { return root_; }
  // The path of `relative` (with "/") below the scratch folder.
  std::string Path(const std::string& relative) const {
    return relative.empty() ? root_ : root_ + "/" + relative;
  }

  // Writes `content` byte for byte, creating the folders above it.
  void Write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path path(Path(relative));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  void MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& relative) const {
    struct stat st {};
    return ::lstat(Path(relative).c_str(), &st) == 0;
  }
  // The names in a folder, hidden ones included.
  std::set<std::string> List(const std::string& relative = "") const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path(relative)))
      names.insert(entry.path().filename().string());
    return names;
  }

 private:
  host::ScratchFolder folder_;  // removed with everything in it
  std::string root_;
};

}  // namespace startscreen::testing
