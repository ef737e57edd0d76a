// What the POSIX System's replacements leave behind: folders flushed once after their copies,
// and the temporary files of killed writes, which the first replacement in a folder removes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "posix/PosixSystem.h"
#include "posix/SystemCalls.h"
#include "runtime/Failure.h"
#include "support/Failures.h"
#include "support/PosixScratch.h"

namespace startscreen {
namespace {

using testing::ScratchFolder;

std::vector<std::string> flushedFolders;  // the folders flushed, by their paths, in order
int RecordedFsync(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(path, target, sizeof target);
    flushedFolders.emplace_back(n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?");
  }
  return ::fsync(fd);
}

// Each copy is flushed; the folder of copies is flushed once after them, before a write of
// another kind or into another folder, or when the System ends. A replacement flushes its
// folder at once.
TEST(PosixFlushes, AFolderIsFlushedOnceAfterItsCopies) {
  ScratchFolder scratch;
  scratch.Write("Pictures/A_B.gif", "a");
  scratch.MakeFolder("Other");
  const std::string pictures = std::filesystem::canonical(scratch.Path("Pictures")).string();
  const std::string other = std::filesystem::canonical(scratch.Path("Other")).string();
  flushedFolders.clear();
  {
    PosixSystem system;
    system.MapDrive('C', scratch.root());
    system.Calls().table().fsync = &RecordedFsync;
    for (const char* to : {"C:\\Pictures\\A.gif", "C:\\Pictures\\B.gif", "C:\\Pictures\\C.gif"})
      system.CopyFile("C:\\Pictures\\A_B.gif", to);
    EXPECT_TRUE(flushedFolders.empty());
    system.CopyFile("C:\\Pictures\\A_B.gif", "C:\\Other\\A.gif");
    EXPECT_EQ(flushedFolders, std::vector<std::string>{pictures});
    system.CopyFile("C:\\Pictures\\A_B.gif", "C:\\Other\\B.gif");
    system.ReplaceFile("C:\\Pictures\\Info.ini", "x");
    EXPECT_EQ(flushedFolders, (std::vector<std::string>{pictures, other, pictures}));
    system.CopyFile("C:\\Pictures\\A_B.gif", "C:\\Other\\C.gif");
  }
  EXPECT_EQ(flushedFolders, (std::vector<std::string>{pictures, other, pictures, other}));
}

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

void SetChangeTime(const std::string& path, time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The first replacement in a folder sweeps it once for the start: every temporary file that a
// killed write left there goes, whichever file it was for; nothing else does.
TEST(PosixLeftovers, TheFirstReplacementInAFolderRemovesOnlyTheTemporaryFilesKilledWritesLeft) {
  ScratchFolder scratch;
  scratch.Write("Parameter/Info.ini", "[General]\r\n");
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getppid());
  const std::string own = std::to_string(::getpid());
  const time_t now = ::time(nullptr);
  struct Leftover {
    std::string name;
    time_t changed;
    bool removed;
  };
  const Leftover leftovers[] = {
      {".Info.ini.tmp" + ended + "-3", now - 3600, true},
      {".Info.ini.tmp" + own + "-17", now - 3600, true},  // an earlier process of this number
      {".Info.ini.tmp" + ended + "-4", now + 3600, false},   // newer than the start
      {".Info.ini.tmp" + running + "-1", now - 3600, false},  // its writer still runs
      {".Program.ini.tmp" + ended + "-1", now - 3600, true},  // another file's
      {".tmp" + ended + "-1", now - 3600, false},             // no file's
      {".Info.ini.tmp" + ended, now - 3600, false},
      {".Info.ini.tmpx" + ended + "-1", now - 3600, false},
      {".Info.ini.tmp" + ended + "-1x", now - 3600, false},
      {"Info.ini.tmp" + ended + "-1", now - 3600, false},
  };
  for (const Leftover& leftover : leftovers) {
    scratch.Write("Parameter/" + leftover.name, "half");
    SetChangeTime(scratch.Path("Parameter/" + leftover.name), leftover.changed);
  }
  scratch.MakeFolder("Parameter/.Info.ini.tmp" + ended + "-5");  // no file
  SetChangeTime(scratch.Path("Parameter/.Info.ini.tmp" + ended + "-5"), now - 3600);

  PosixSystem system;
  system.MapDrive('C', scratch.root());
  system.ReplaceFile("C:\\Parameter\\Info.ini", "[General]\r\nStartTime=1\r\n");
  std::set<std::string> expected = {"Info.ini", ".Info.ini.tmp" + ended + "-5"};
  for (const Leftover& leftover : leftovers)
    if (!leftover.removed) expected.insert(leftover.name);
  EXPECT_EQ(scratch.List("Parameter"), expected);
  EXPECT_EQ(scratch.Read("Parameter/Info.ini"), "[General]\r\nStartTime=1\r\n");

  // The folder is not swept again for a later replacement, of the same file or another.
  scratch.Write("Parameter/.Other.ini.tmp" + ended + "-1", "half");
  SetChangeTime(scratch.Path("Parameter/.Other.ini.tmp" + ended + "-1"), now - 3600);
  system.ReplaceFile("C:\\Parameter\\Info.ini", "[General]\r\n");
  system.ReplaceFile("C:\\Parameter\\Other.ini", "[General]\r\n");
  EXPECT_TRUE(std::filesystem::exists(scratch.Path("Parameter/.Other.ini.tmp" + ended + "-1")));
}

}  // namespace
}  // namespace startscreen
