// The files of a scratch copy: each byte of every size, the original's rights with the owner's
// read and write added, from a folder on the same file system and from one on another (where
// the kernel cannot share the bytes and they are read and written instead).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/scratch/Scratch.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using startscreen::host::CopyWritable;
using startscreen::host::ScratchFolder;
using startscreen::testing::SlurpFile;

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(ScratchCopy, EachFileIsCopiedWholeWithItsRightsAndTheOwnersWriteRight) {
  const ScratchFolder target("startscreen-copy-test-");
  std::vector<fs::path> sources{target.path()};
  // A memory file system, when there is one, is another file system than the disk's.
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) sources.emplace_back("/dev/shm");
  struct Case {
    size_t size;
    mode_t mode;
  };
  int n = 0;
  for (const fs::path& base : sources) {
    const fs::path from = base / ("startscreen-copy-source-" + std::to_string(::getpid()));
    fs::create_directory(from);
    for (const Case c : {Case{0, 0644}, Case{1, 0444}, Case{65536 + 17, 0755}, Case{3 * 1024 * 1024 + 5, 0400}}) {
      SCOPED_TRACE(base.string() + " " + std::to_string(c.size));
      std::string bytes(c.size, '\0');
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
      const fs::path file = from / ("f" + std::to_string(n));
      std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
      const fs::path copy = fs::path(target.path()) / ("copy" + std::to_string(n++));
      CopyWritable(file.string(), copy.string());
      EXPECT_TRUE(SlurpFile(copy) == bytes);
      EXPECT_EQ(ModeOf(copy), c.mode | S_IRUSR | S_IWUSR);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copy)));
    }
    fs::remove_all(from);
  }
  // A file whose system reports no size and gives no bytes to the kernel's copy still arrives whole.
  const fs::path proc = fs::path(target.path()) / "version";
  CopyWritable("/proc/version", proc.string());
  EXPECT_FALSE(SlurpFile(proc).empty());
  EXPECT_EQ(SlurpFile(proc), SlurpFile("/proc/version"));
  // A copy never replaces what is there.
  const fs::path file = fs::path(target.path()) / "copy0";
  EXPECT_THROW(CopyWritable(file.string(), (fs::path(target.path()) / "copy1").string()), fs::filesystem_error);
}

}  // namespace
