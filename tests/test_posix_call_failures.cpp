// The POSIX System when its system calls fail: a write that fails midway leaves the old file
// intact and no temporary file, a failing close or listing, a folder listed once until the
// system changes it, and a program start that the kernel refuses.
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

using startscreen::testing::Code;
using startscreen::testing::FailureOf;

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

}  // namespace
}  // namespace startscreen
