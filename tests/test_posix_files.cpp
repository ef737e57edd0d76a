// Files and folders on POSIX: existence tests, copy, delete, length, reads, and whole-file
// writes that leave the old file intact when anything goes wrong.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include <cerrno>
#include <vector>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "posix/PosixSystem.h"
#include "posix/SystemCalls.h"
#include "runtime/Failure.h"
#include "support/FaultySystem.h"
#include "support/PosixScratch.h"
#include "support/Failures.h"

namespace startscreen {
namespace {

using testing::ScratchFolder;

using startscreen::testing::Code;
using startscreen::testing::FailureOf;

class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override { system_.MapDrive('C', scratch_.root()); }

  ScratchFolder scratch_;
  PosixSystem system_;
};

TEST_F(PosixFiles, FileExistsOnlyForOrdinaryFiles) {
  scratch_.Write("Brandchange/fph.log", "x");
  scratch_.MakeFolder("Temp/ErrorWin.dat");
  ASSERT_EQ(::symlink(scratch_.Path("Brandchange/fph.log").c_str(), scratch_.Path("link").c_str()),
            0);
  ASSERT_EQ(::symlink(scratch_.Path("gone").c_str(), scratch_.Path("dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo(scratch_.Path("fifo").c_str(), 0600), 0);
  EXPECT_TRUE(system_.FileExists("C:\\Brandchange\\fph.log"));
  EXPECT_TRUE(system_.FileExists("C:\\link"));
  EXPECT_FALSE(system_.FileExists("C:\\Temp\\ErrorWin.dat"));  // a folder
  EXPECT_FALSE(system_.FileExists("C:\\dangling"));
  EXPECT_FALSE(system_.FileExists("C:\\fifo"));
  EXPECT_FALSE(system_.FileExists("C:\\Brandchange\\missing.log"));
  EXPECT_FALSE(system_.FileExists(""));
}

TEST_F(PosixFiles, DirectoryListedForFoldersAndFiles) {
  scratch_.MakeFolder("proj/Navigator");
  scratch_.Write("proj/LineDisplay", "a file of that name");
  EXPECT_TRUE(system_.DirectoryListed("C:\\proj\\Navigator"));
  EXPECT_TRUE(system_.DirectoryListed("C:\\proj\\navigator\\"));
  EXPECT_TRUE(system_.DirectoryListed("C:\\proj\\LineDisplay"));
  EXPECT_FALSE(system_.DirectoryListed("C:\\proj\\LineDisplay\\"));
  EXPECT_FALSE(system_.DirectoryListed("C:\\proj\\MaterialChange"));
}

TEST_F(PosixFiles, CopyFileCopiesEveryByteAndOverwrites) {
  std::string picture;
  for (int i = 0; i < 200000; ++i) picture += static_cast<char>(i * 7);
  scratch_.Write("Standard/F_Exit_B_800.gif", picture);
  scratch_.Write("Standard/F_Exit_800.gif", "old picture");
  system_.CopyFile("C:\\Standard\\F_Exit_B_800.gif", "c:\\standard\\f_exit_800.GIF");
  EXPECT_EQ(scratch_.Read("Standard/F_Exit_800.gif"), picture);
  EXPECT_EQ(scratch_.Read("Standard/F_Exit_B_800.gif"), picture);
  system_.CopyFile("C:\\Standard\\F_Exit_B_800.gif", "C:\\Standard\\New.gif");
  EXPECT_EQ(scratch_.Read("Standard/New.gif"), picture);
  EXPECT_EQ(scratch_.List("Standard"),
            (std::set<std::string>{"F_Exit_B_800.gif", "F_Exit_800.gif", "New.gif"}));
  // A copy onto itself changes nothing.
  system_.CopyFile("C:\\Standard\\New.gif", "C:\\Standard\\NEW.gif");
  EXPECT_EQ(scratch_.Read("Standard/New.gif"), picture);
}

TEST_F(PosixFiles, ACopyKeepsTheExecutableBitOfItsSource) {
  scratch_.Write("tool.sh", "#!/bin/sh\n");
  ::chmod(scratch_.Path("tool.sh").c_str(), 0755);
  system_.CopyFile("C:\\tool.sh", "C:\\copy.sh");
  struct stat st {};
  ASSERT_EQ(::stat(scratch_.Path("copy.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(PosixFiles, DeleteFileRemovesTheFile) {
  scratch_.Write("Temp/ErrorWin.dat", "x");
  system_.DeleteFile("c:\\temp\\errorwin.dat");
  EXPECT_FALSE(scratch_.Exists("Temp/ErrorWin.dat"));
}

TEST_F(PosixFiles, ReadsFromAByteOffsetToTheEnd) {
  std::string log;
  for (int i = 0; i < 180001; ++i) log += static_cast<char>('a' + i % 26);
  scratch_.Write("Pics.Log", log);
  EXPECT_EQ(system_.FileLength("C:\\Pics.Log"), 180001);
  EXPECT_EQ(system_.ReadFile("C:\\Pics.Log"), log);
  EXPECT_EQ(system_.ReadFile("C:\\Pics.Log", 80000), log.substr(80000));
  EXPECT_EQ(system_.ReadFile("C:\\Pics.Log", 180001), "");
  EXPECT_EQ(system_.ReadFile("C:\\Pics.Log", 500000), "");
  scratch_.Write("empty", "");
  EXPECT_EQ(system_.FileLength("C:\\empty"), 0);
  EXPECT_EQ(system_.ReadFile("C:\\empty"), "");
}

TEST_F(PosixFiles, ReplaceFileWritesTheWholeContent) {
  system_.ReplaceFile("C:\\PicChange.Log", "LastEntry=01.02.2000 00:00:00\r\n");
  EXPECT_EQ(scratch_.Read("PicChange.Log"), "LastEntry=01.02.2000 00:00:00\r\n");
  scratch_.Write("PicChange.Log", std::string(10000, 'x'));
  ::chmod(scratch_.Path("PicChange.Log").c_str(), 0604);
  system_.ReplaceFile("C:\\PicChange.Log", "short");
  EXPECT_EQ(scratch_.Read("PicChange.Log"), "short");
  struct stat st {};
  ASSERT_EQ(::stat(scratch_.Path("PicChange.Log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  system_.ReplaceFile("C:\\PicChange.Log", "");
  EXPECT_EQ(scratch_.Read("PicChange.Log"), "");
  EXPECT_EQ(scratch_.List(), std::set<std::string>{"PicChange.Log"});
}

TEST_F(PosixFiles, ReplacingThroughALinkReplacesTheFileItPointsTo) {
  scratch_.Write("real/Program.ini", "old");
  ASSERT_EQ(
      ::symlink(scratch_.Path("real/Program.ini").c_str(), scratch_.Path("Program.ini").c_str()),
      0);
  system_.ReplaceFile("C:\\Program.ini", "new");
  struct stat st {};
  ASSERT_EQ(::lstat(scratch_.Path("Program.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(scratch_.Read("real/Program.ini"), "new");
}

// Writes at most 4096 bytes a call, as a write to a pipe or a nearly full disk may, so that a
// larger write takes several calls and a later one can fail after the first reached the disk.
ssize_t ShortWrite(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size < 4096 ? size : 4096);
}

TEST(PosixWriteFailures, LeaveTheOldFileIntactAndNoTemporaryFile) {
  using posix::Call;
  struct WriteCall {
    const char* name;
    std::function<void(PosixSystem&)> call;
  };
  const WriteCall calls[] = {
      {"ReplaceFile",
       [](PosixSystem& s) { s.ReplaceFile("C:\\Program.ini", std::string(5000, 'n')); }},
      {"CopyFile",
       [](PosixSystem& s) { s.CopyFile("C:\\source\\Program.ini", "C:\\Program.ini"); }},
      {"WritePrivateProfileString",
       [](PosixSystem& s) {
         if (!s.WritePrivateProfileString("Project", "Key", std::string(5000, 'n'),
                                          "C:\\Program.ini"))
           throw RuntimeError(ErrorCode::PathFileAccessError);
       }},
  };
  struct Failure {
    Call call;
    int nth;  // of the calls of `call` in the write
    int err;
    ErrorCode code;
  };
  const Failure failures[] = {
      {Call::Write, 1, ENOSPC, ErrorCode::PathFileAccessError},
      {Call::Write, 2, ENOSPC, ErrorCode::PathFileAccessError},  // after a part was written
      {Call::Write, 1, EIO, ErrorCode::PathFileAccessError},
      {Call::Fchmod, 1, EIO, ErrorCode::PathFileAccessError},
      {Call::Fsync, 1, EIO, ErrorCode::PathFileAccessError},
      {Call::Rename, 1, EIO, ErrorCode::PathFileAccessError},
      {Call::Rename, 1, EACCES, ErrorCode::PermissionDenied},
      {Call::Rename, 1, EROFS, ErrorCode::PermissionDenied},
      {Call::Rename, 1, EBUSY, ErrorCode::PermissionDenied},
  };
  const std::string old = "[Project]\r\nKey=old\r\n; a comment\n";
  for (const WriteCall& call : calls) {
    for (const Failure& failure : failures) {
      SCOPED_TRACE(std::string(call.name) + " failing at " + std::string(NameOf(failure.call)) +
                   " number " + std::to_string(failure.nth) + " with errno " +
                   std::to_string(failure.err));
      ScratchFolder scratch;
      scratch.Write("Program.ini", old);
      scratch.Write("source/Program.ini", std::string(300000, 's'));
      PosixSystem system;
      system.MapDrive('C', scratch.root());
      system.Calls().table().write = &ShortWrite;
      system.Calls().FailAt({failure.call}, failure.nth, failure.err);
      const int32_t number = FailureOf([&] { call.call(system); });
      EXPECT_EQ(system.Calls().Failures(), 1);
      if (std::string(call.name) == "WritePrivateProfileString")
        EXPECT_NE(number, 0);
      else
        EXPECT_EQ(number, Code(failure.code));
      EXPECT_EQ(scratch.Read("Program.ini"), old);
      EXPECT_EQ(scratch.List(), (std::set<std::string>{"Program.ini", "source"}));
    }
  }
}

TEST(PosixWriteFailures, ANewFileThatFailsIsNotLeftHalfWritten) {
  ScratchFolder scratch;
  PosixSystem system;
  system.MapDrive('C', scratch.root());
  system.Calls().table().write = &ShortWrite;
  system.Calls().FailAt({posix::Call::Write}, 2, ENOSPC);
  EXPECT_EQ(FailureOf([&] { system.ReplaceFile("C:\\Pics.Tmp", std::string(10000, 'x')); }),
            Code(ErrorCode::PathFileAccessError));
  EXPECT_TRUE(scratch.List().empty());
}

// A failing close still releases its descriptor, so a write whose closing fails leaks none,
// and a read that cannot be finished reports the failure the platform raises.
TEST(PosixCallFailures, AreCountedOnceOrFromThenOn) {
  using posix::Call;
  ScratchFolder scratch;
  scratch.Write("Pics.Log", std::string(200000, 'p'));
  PosixSystem system;
  system.MapDrive('C', scratch.root());
  posix::SystemCalls& calls = system.Calls();

  // Once: the second read of the three a 200000-byte file takes fails, the next read works.
  calls.FailAt({Call::Read, Call::Pread}, 2, EIO);
  EXPECT_EQ(FailureOf([&] { system.ReadFile("C:\\Pics.Log"); }),
            Code(ErrorCode::PathFileAccessError));
  EXPECT_EQ(calls.Count(Call::Pread), 2);
  EXPECT_EQ(system.ReadFile("C:\\Pics.Log").size(), 200000u);
  EXPECT_EQ(calls.Failures(), 1);

  // From then on: every later call of the set fails too, until healed.
  // Calls outside the set are not counted for the fault.
  calls.FailAt({Call::Stat}, 2, EIO, true);
  EXPECT_EQ(system.FileLength("C:\\Pics.Log"), 200000);
  EXPECT_TRUE(system.DirectoryListed("C:\\Pics.Log"));  // lstat
  EXPECT_NE(FailureOf([&] { system.FileLength("C:\\Pics.Log"); }), 0);
  EXPECT_NE(FailureOf([&] { system.FileLength("C:\\Pics.Log"); }), 0);
  EXPECT_EQ(calls.Failures(), 1 + 2);
  calls.Heal();
  EXPECT_EQ(system.FileLength("C:\\Pics.Log"), 200000);

  // A close that fails still releases its descriptor: after many failing writes the
  // process has as many descriptors free as before.
  const int before = ::dup(0);
  ASSERT_GE(before, 0);
  ::close(before);
  calls.FailFromNow({Call::Close}, EIO);
  for (int i = 0; i < 50; ++i)
    EXPECT_NE(FailureOf([&] { system.ReplaceFile("C:\\Info.ini", "x"); }), 0);
  calls.Heal();
  const int after = ::dup(0);
  ::close(after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(scratch.List(), std::set<std::string>{"Pics.Log"});
}

// A name that exists only in other letters is found by listing its folder; a listing that
// fails finds nothing rather than a name it may have missed, and is not kept.
TEST(PosixCallFailures, ANameWhoseListingFailsIsNotFound) {
  using posix::Call;
  ScratchFolder scratch;
  scratch.Write("Parameter/Program.ini", "[Project]\r\n");
  for (const Call call : {Call::Opendir, Call::Readdir}) {
    SCOPED_TRACE(std::string(NameOf(call)));
    PosixSystem system;
    system.MapDrive('C', scratch.root());
    system.Calls().FailFromNow({call}, EIO);
    EXPECT_FALSE(system.FileExists("C:\\PARAMETER\\program.ini"));
    EXPECT_TRUE(system.FileExists("C:\\Parameter\\Program.ini"));  // no listing needed
    system.Calls().Heal();
    EXPECT_TRUE(system.FileExists("C:\\PARAMETER\\program.ini"));
  }
}

// A folder is listed once for the run; the System's own writes and deletions in it make it
// listed again, so that a name it created or removed is seen as it is now.
TEST(PosixCallFailures, AFolderIsListedOnceUntilTheSystemChangesIt) {
  using posix::Call;
  ScratchFolder scratch;
  scratch.Write("Parameter/Program.ini", "[Project]\r\n");
  PosixSystem system;
  system.MapDrive('C', scratch.root());
  const auto listings = [&] { return system.Calls().Count(Call::Opendir); };
  EXPECT_TRUE(system.FileExists("C:\\PARAMETER\\program.ini"));
  const int once = listings();
  EXPECT_TRUE(system.FileExists("c:\\parameter\\PROGRAM.INI"));
  EXPECT_FALSE(system.FileExists("C:\\PARAMETER\\info.ini"));
  EXPECT_EQ(listings(), once) << "a kept listing is listed again";

  struct Change {
    const char* name;
    std::function<void()> make;
    const char* path;
    bool exists;
  };
  const Change changes[] = {
      {"a profile entry creates a file", [&] { system.WritePrivateProfileString("General", "K", "1", "C:\\Parameter\\Info.ini"); },
       "C:\\PARAMETER\\INFO.INI", true},
      {"a deletion removes it", [&] { system.DeleteFile("C:\\Parameter\\Info.ini"); }, "C:\\PARAMETER\\INFO.INI", false},
      {"a copy creates one", [&] { system.CopyFile("C:\\Parameter\\Program.ini", "C:\\Parameter\\Copy.ini"); },
       "c:\\parameter\\copy.INI", true},
      {"a replacement creates one", [&] { system.ReplaceFile("C:\\Parameter\\New.ini", "x"); }, "C:\\PARAMETER\\NEW.ini", true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_EQ(system.FileExists(c.path), c.exists);
  }
}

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

// A program start that the kernel refuses is "File not found", and leaves no descriptor open.
TEST(PosixCallFailures, AProgramStartThatTheKernelRefusesIsFileNotFound) {
  using posix::Call;
  ScratchFolder scratch;
  scratch.Write("tool.sh", "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(::chmod(scratch.Path("tool.sh").c_str(), 0755), 0);
  PosixSystem system;
  system.MapDrive('C', scratch.root());
  for (const Call call : {Call::Fork, Call::Spawn}) {
    SCOPED_TRACE(std::string(NameOf(call)));
    const int before = ::dup(0);
    ::close(before);
    system.Calls().FailAt({call}, 1, EAGAIN);
    EXPECT_EQ(FailureOf([&] { system.StartProcess("C:\\tool.sh", 1); }),
              Code(ErrorCode::FileNotFound));
    const int after = ::dup(0);
    ::close(after);
    EXPECT_EQ(after, before);
  }
  system.Calls().Heal();
  EXPECT_EQ(FailureOf([&] { system.StartProcess("C:\\tool.sh", 1); }), 0);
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

class FaultyPosix : public PosixFiles {
 protected:
  FaultySystem faulty_{&system_};
};

TEST_F(FaultyPosix, FailsTheNthCallOnceOrFromThenOn) {
  using Op = FaultySystem::Operation;
  faulty_.FailAt(Op::ReplaceFile, 2, ErrorCode::PermissionDenied);
  EXPECT_EQ(FailureOf([&] { faulty_.ReplaceFile("C:\\a.txt", "1"); }), 0);
  EXPECT_EQ(FailureOf([&] { faulty_.ReplaceFile("C:\\a.txt", "2"); }),
            Code(ErrorCode::PermissionDenied));
  EXPECT_EQ(FailureOf([&] { faulty_.ReplaceFile("C:\\a.txt", "3"); }), 0);
  EXPECT_EQ(scratch_.Read("a.txt"), "3");
  EXPECT_EQ(faulty_.Calls(Op::ReplaceFile), 3);
  EXPECT_EQ(faulty_.Failures(Op::ReplaceFile), 1);

  faulty_.FailAt(Op::CopyFile, 1, ErrorCode::PathNotFound, true);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(FailureOf([&] { faulty_.CopyFile("C:\\a.txt", "C:\\b.txt"); }),
              Code(ErrorCode::PathNotFound));
  EXPECT_FALSE(scratch_.Exists("b.txt"));
  faulty_.Heal(Op::CopyFile);
  faulty_.CopyFile("C:\\a.txt", "C:\\b.txt");
  EXPECT_EQ(scratch_.Read("b.txt"), "3");
  // Other operations were never touched.
  EXPECT_EQ(faulty_.ReadFile("C:\\b.txt"), "3");
  EXPECT_EQ(faulty_.Failures(Op::ReadFile), 0);
}

TEST_F(FaultyPosix, FailingCallsBehaveAsTheRealOnesDoWhenTheyFail) {
  using Op = FaultySystem::Operation;
  scratch_.Write("Info.ini", "[General]\r\nStartTime=1\r\n");
  for (Op op : {Op::WritePrivateProfileString, Op::GetPrivateProfileString,
                Op::GetPrivateProfileInt, Op::FileExists, Op::DirectoryListed,
                Op::GetEnvironmentVariable, Op::DeleteFile, Op::FileLength, Op::StartProcess})
    faulty_.FailFromNow(op);
  EXPECT_FALSE(faulty_.WritePrivateProfileString("General", "StartTime", "2", "C:\\Info.ini"));
  EXPECT_EQ(scratch_.Read("Info.ini"), "[General]\r\nStartTime=1\r\n");
  std::string out;
  EXPECT_EQ(
      faulty_.GetPrivateProfileString("General", "StartTime", "def   ", out, 3, "C:\\Info.ini"),
      2u);
  EXPECT_EQ(out, "de");
  EXPECT_EQ(faulty_.GetPrivateProfileInt("General", "StartTime", -1, "C:\\Info.ini"), -1);
  EXPECT_FALSE(faulty_.FileExists("C:\\Info.ini"));
  EXPECT_FALSE(faulty_.DirectoryListed("C:\\"));
  EXPECT_EQ(faulty_.GetEnvironmentVariable("PATH", out, 4096), 0u);
  EXPECT_EQ(FailureOf([&] { faulty_.DeleteFile("C:\\Info.ini"); }),
            Code(ErrorCode::PathFileAccessError));
  EXPECT_EQ(FailureOf([&] { faulty_.FileLength("C:\\Info.ini"); }),
            Code(ErrorCode::PathFileAccessError));
  EXPECT_EQ(FailureOf([&] { faulty_.StartProcess("C:\\tool.exe", 1); }),
            Code(ErrorCode::PathFileAccessError));
  EXPECT_TRUE(scratch_.Exists("Info.ini"));

  faulty_.HealAll();
  EXPECT_TRUE(faulty_.FileExists("C:\\Info.ini"));
  EXPECT_EQ(faulty_.GetPrivateProfileInt("General", "StartTime", -1, "C:\\Info.ini"), 1);
}

}  // namespace
}  // namespace startscreen

namespace startscreen {
namespace {

// The listing of a folder kept for caseless look-ups learns of the files this System writes
// into it, so a name written a moment ago is found in any case without listing the folder
// again.
using testing::ScratchFolder;

TEST(PosixListings, AFileThisSystemWritesIsFoundInAnyCaseInAFolderAlreadyListed) {
  ScratchFolder scratch;
  scratch.Write("Parameter/Program.ini", "[Project]\r\n");
  PosixSystem system;
  system.MapDrive('C', scratch.root());
  EXPECT_FALSE(system.FileExists("C:\\Parameter\\info.INI"));  // lists the folder
  system.ReplaceFile("C:\\Parameter\\Info.ini", "[General]\r\n");
  system.CopyFile("C:\\Parameter\\Info.ini", "C:\\Parameter\\Copy.ini");
  const int listed = system.Calls().Count(posix::Call::Opendir);
  EXPECT_TRUE(system.FileExists("C:\\Parameter\\info.INI"));
  EXPECT_TRUE(system.FileExists("C:\\parameter\\COPY.ini"));
  EXPECT_TRUE(system.FileExists("C:\\PARAMETER\\program.ini"));
  EXPECT_EQ(system.Calls().Count(posix::Call::Opendir), listed + 1);  // the drive's folder, for "parameter"
  system.DeleteFile("C:\\Parameter\\Copy.ini");
  EXPECT_FALSE(system.FileExists("C:\\parameter\\COPY.ini"));
}

}  // namespace
}  // namespace startscreen
