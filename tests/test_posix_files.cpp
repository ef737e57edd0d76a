// Files and folders on POSIX: existence tests, copy, delete, length, reads, whole-file writes,
// a System made to fail its n-th call, and the listing kept for caseless look-ups.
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
#include "support/FaultySystem.h"
#include "support/PosixScratch.h"

namespace startscreen {
namespace {

using testing::ScratchFolder;

using startscreen::testing::Code;
using startscreen::testing::FailureOf;

// Calls a PosixSystem with Windows-style paths and checks what that does on disk, in a scratch
// folder that stands for drive C. The fixture maps the drive before each test; a test then
// prepares files through scratch_, calls system_ and mostly reads the result back through scratch_
// or stat. FaultyPosix puts a FaultySystem in front of the same system_, so the calls it lets
// through land in the same folder. The last test builds its own folder and System and compares
// counts of opendir calls taken between its steps.
class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override { system_.MapDrive('C', scratch_.root()); }

  // Declared before system_, so the folder is made first and, as members are destroyed in reverse
  // order, outlives the System mapped to it.
  ScratchFolder scratch_;
  PosixSystem system_;
};

TEST_F(PosixFiles, FileExistsOnlyForOrdinaryFiles) {
  scratch_.Write("Brandchange/fph.log", "x");
  scratch_.MakeFolder("Temp/ErrorWin.dat");
  ASSERT_EQ(::symlink(scratch_.Path("Brandchange/fph.log").c_str(), scratch_.Path("link").c_str()),
            0);
  // symlink accepts a target that does not exist, so the name is there while following it finds
  // nothing.
  ASSERT_EQ(::symlink(scratch_.Path("gone").c_str(), scratch_.Path("dangling").c_str()), 0);
  // Opening a FIFO for reading blocks until a writer comes, so a test for existence by a plain
  // open would hang here.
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
  // The trailing backslash asks for a folder, so the file found one line above no longer counts.
  EXPECT_FALSE(system_.DirectoryListed("C:\\proj\\LineDisplay\\"));
  EXPECT_FALSE(system_.DirectoryListed("C:\\proj\\MaterialChange"));
}

TEST_F(PosixFiles, CopyFileCopiesEveryByteAndOverwrites) {
  std::string picture;
  // 7 shares no factor with 256, so the low byte of i * 7 takes all 256 values in every 256 steps;
  // zero bytes and line ends in the content must survive the copy.
  for (int i = 0; i < 200000; ++i) picture += static_cast<char>(i * 7);
  scratch_.Write("Standard/F_Exit_B_800.gif", picture);
  scratch_.Write("Standard/F_Exit_800.gif", "old picture");
  system_.CopyFile("C:\\Standard\\F_Exit_B_800.gif", "c:\\standard\\f_exit_800.GIF");
  EXPECT_EQ(scratch_.Read("Standard/F_Exit_800.gif"), picture);
  EXPECT_EQ(scratch_.Read("Standard/F_Exit_B_800.gif"), picture);
  system_.CopyFile("C:\\Standard\\F_Exit_B_800.gif", "C:\\Standard\\New.gif");
  EXPECT_EQ(scratch_.Read("Standard/New.gif"), picture);
  // Exactly three names: the overwrite above went into the existing F_Exit_800.gif instead of
  // adding f_exit_800.GIF, and no temporary file stayed behind.
  EXPECT_EQ(scratch_.List("Standard"),
            (std::set<std::string>{"F_Exit_B_800.gif", "F_Exit_800.gif", "New.gif"}));
  // A copy onto itself changes nothing.
  system_.CopyFile("C:\\Standard\\New.gif", "C:\\Standard\\NEW.gif");
  // Both names lead to one file; a copy that emptied its target before reading the source would
  // leave nothing here.
  EXPECT_EQ(scratch_.Read("Standard/New.gif"), picture);
}

TEST_F(PosixFiles, ACopyKeepsTheExecutableBitOfItsSource) {
  scratch_.Write("tool.sh", "#!/bin/sh\n");
  ::chmod(scratch_.Path("tool.sh").c_str(), 0755);
  system_.CopyFile("C:\\tool.sh", "C:\\copy.sh");
  struct stat st {};
  ASSERT_EQ(::stat(scratch_.Path("copy.sh").c_str(), &st), 0);
  // st_mode holds the file type too; the mask leaves the nine permission bits.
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
  // The offset counts from zero: 100001 bytes remain, and the first is 'y', as 80000 % 26 is 24. A
  // read that began one byte off would differ in every letter.
  EXPECT_EQ(system_.ReadFile("C:\\Pics.Log", 80000), log.substr(80000));
  // An offset at the end or beyond it gives an empty string, not a failure.
  EXPECT_EQ(system_.ReadFile("C:\\Pics.Log", 180001), "");
  EXPECT_EQ(system_.ReadFile("C:\\Pics.Log", 500000), "");
  scratch_.Write("empty", "");
  EXPECT_EQ(system_.FileLength("C:\\empty"), 0);
  EXPECT_EQ(system_.ReadFile("C:\\empty"), "");
}

TEST_F(PosixFiles, ReplaceFileWritesTheWholeContent) {
  system_.ReplaceFile("C:\\PicChange.Log", "LastEntry=01.02.2000 00:00:00\r\n");
  EXPECT_EQ(scratch_.Read("PicChange.Log"), "LastEntry=01.02.2000 00:00:00\r\n");
  // Much longer than the next content, so a write that did not shorten the file would leave a tail
  // of x behind "short".
  scratch_.Write("PicChange.Log", std::string(10000, 'x'));
  ::chmod(scratch_.Path("PicChange.Log").c_str(), 0604);
  system_.ReplaceFile("C:\\PicChange.Log", "short");
  EXPECT_EQ(scratch_.Read("PicChange.Log"), "short");
  struct stat st {};
  ASSERT_EQ(::stat(scratch_.Path("PicChange.Log").c_str(), &st), 0);
  // 0604 is neither 0600 nor the 0644 a new file commonly gets, so the mode must come from the
  // file that was replaced.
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
  // lstat looks at the link itself. Renaming a new file over the link would turn it into an
  // ordinary file and leave real/Program.ini with its old content.
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(scratch_.Read("real/Program.ini"), "new");
}

class FaultyPosix : public PosixFiles {
 protected:
  // system_ belongs to the base class, so it exists before its address is taken and is destroyed
  // after faulty_.
  FaultySystem faulty_{&system_};
};

TEST_F(FaultyPosix, FailsTheNthCallOnceOrFromThenOn) {
  using Op = FaultySystem::Operation;
  // Calls are counted from 1, and without the last argument only the one call fails: the first and
  // third go through, the second does not.
  faulty_.FailAt(Op::ReplaceFile, 2, ErrorCode::PermissionDenied);
  EXPECT_EQ(FailureOf([&] { faulty_.ReplaceFile("C:\\a.txt", "1"); }), 0);
  EXPECT_EQ(FailureOf([&] { faulty_.ReplaceFile("C:\\a.txt", "2"); }),
            Code(ErrorCode::PermissionDenied));
  EXPECT_EQ(FailureOf([&] { faulty_.ReplaceFile("C:\\a.txt", "3"); }), 0);
  EXPECT_EQ(scratch_.Read("a.txt"), "3");
  // A call made to fail still counts as a call.
  EXPECT_EQ(faulty_.Calls(Op::ReplaceFile), 3);
  EXPECT_EQ(faulty_.Failures(Op::ReplaceFile), 1);

  // With true, the failure lasts from the first call until Heal.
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
  // No error code is given here; the calls that report failure by a code then give
  // PathFileAccessError, the others return false, 0 or the caller's default.
  for (Op op : {Op::WritePrivateProfileString, Op::GetPrivateProfileString,
                Op::GetPrivateProfileInt, Op::FileExists, Op::DirectoryListed,
                Op::GetEnvironmentVariable, Op::DeleteFile, Op::FileLength, Op::StartProcess})
    faulty_.FailFromNow(op);
  EXPECT_FALSE(faulty_.WritePrivateProfileString("General", "StartTime", "2", "C:\\Info.ini"));
  EXPECT_EQ(scratch_.Read("Info.ini"), "[General]\r\nStartTime=1\r\n");
  std::string out;
  // Room for 3 characters includes the closing zero, so two of the default's fit: "de", length 2.
  // The file's own value, 1, must not show through.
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
  // The file still holds 1, so the failed write of 2 did not reach it, and the default of -1 is no
  // longer used.
  EXPECT_EQ(faulty_.GetPrivateProfileInt("General", "StartTime", -1, "C:\\Info.ini"), 1);
}

// The listing of a folder kept for caseless look-ups learns of the files this System writes
// into it, so a name written a moment ago is found in any case without listing the folder
// again.
TEST(PosixListings, AFileThisSystemWritesIsFoundInAnyCaseInAFolderAlreadyListed) {
  ScratchFolder scratch;
  scratch.Write("Parameter/Program.ini", "[Project]\r\n");
  PosixSystem system;
  system.MapDrive('C', scratch.root());
  EXPECT_FALSE(system.FileExists("C:\\Parameter\\info.INI"));  // lists the folder
  system.ReplaceFile("C:\\Parameter\\Info.ini", "[General]\r\n");
  system.CopyFile("C:\\Parameter\\Info.ini", "C:\\Parameter\\Copy.ini");
  // Taken after both writes, so the difference below covers the look-ups alone.
  const int listed = system.Calls().Count(posix::Call::Opendir);
  EXPECT_TRUE(system.FileExists("C:\\Parameter\\info.INI"));
  EXPECT_TRUE(system.FileExists("C:\\parameter\\COPY.ini"));
  // PARAMETER is resolved from the listing of the drive's folder that the look-up before it made,
  // so it adds no opendir.
  EXPECT_TRUE(system.FileExists("C:\\PARAMETER\\program.ini"));
  EXPECT_EQ(system.Calls().Count(posix::Call::Opendir), listed + 1);  // the drive's folder, for "parameter"
  system.DeleteFile("C:\\Parameter\\Copy.ini");
  // A deleted name must not be answered from the kept listing.
  EXPECT_FALSE(system.FileExists("C:\\parameter\\COPY.ini"));
}

}  // namespace
}  // namespace startscreen
