#pragma once
// A folder another user can reach, with a copy of the program of its own: a test that runs
// the program as that user (root passes over read-only rights, so as root the program runs as
// "nobody") needs the program and its fixture where the user may read them, also when the
// checkout or TMPDIR lies below a private folder.
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/RunProgram.h"

namespace startscreen::testing {

class ReaderWorld final {
 public:
  ReaderWorld() {
    std::string pattern = (Base() / "startscreen-reader-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    namespace fs = std::filesystem;
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(root_ / "bin");
    fs::copy_file(STARTSCREEN_BINARY, program());
    fs::permissions(program(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(temp());
    fs::permissions(temp(), fs::perms::all);
  }
  ~ReaderWorld() {
    std::error_code ec;
    if (root_.empty()) return;
    // Whatever the reader left behind is the owner's to remove; a read-only folder first gets
    // its rights back.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink(ec) && it->is_directory(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  ReaderWorld(const ReaderWorld&) = delete;
  ReaderWorld& operator=(const ReaderWorld&) = delete;

  bool ready() const { return !root_.empty(); }
  // The folder for the fixture: readable and searchable by every user.
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path program() const { return root_ / "bin" / "startscreen"; }

  // Runs the copy of the program as the reader, with a temporary folder of the reader's own;
  // standard output and error go to files in the world.
  ProgramResult Run(const std::vector<std::string>& args) const {
    ProgramSetup setup;
    setup.output = (root_ / "reader-stdout").string();
    setup.error = (root_ / "reader-stderr").string();
    setup.environment["TMPDIR"] = temp().string();
    setup.asNobody = true;
    std::vector<std::string> argv{program().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramResult r;
    const pid_t pid = StartProgram(std::move(argv), setup);
    if (pid > 0) r.status = WaitForProgram(pid);
    r.out = SlurpFile(setup.output);
    r.err = SlurpFile(setup.error);
    return r;
  }

 private:
  std::filesystem::path temp() const { return root_ / "tmp"; }

  // True when every folder from the root down to `folder` may be searched by others.
  static bool ReachableByOthers(const std::filesystem::path& folder) {
    std::filesystem::path at;
    for (const auto& part : std::filesystem::absolute(folder)) {
      at /= part;
      struct stat st {};
      if (::stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_IXOTH) == 0) return false;
    }
    return true;
  }
  // TMPDIR when others can reach it, else the first of the system's shared temporary folders
  // that they can.
  static std::filesystem::path Base() {
    std::vector<std::filesystem::path> candidates;
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) candidates.emplace_back(tmpdir);
    candidates.emplace_back("/tmp");
    candidates.emplace_back("/var/tmp");
    for (const auto& c : candidates)
      if (ReachableByOthers(c)) return c;
    return "/tmp";
  }

  std::filesystem::path root_;
};

}  // namespace startscreen::testing
