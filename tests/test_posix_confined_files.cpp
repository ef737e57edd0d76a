// The POSIX System kept to its folders and away from files that are no files: a change that
// a link leads out of the allowed folders is refused and leaves the outside as it was, and a
// FIFO or a device is read as no file at all, without waiting on it, and told.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "posix/PosixSystem.h"
#include "support/Failures.h"
#include "support/PosixScratch.h"

namespace startscreen {
namespace {

using testing::Code;
using testing::FailureOf;
using testing::ScratchFolder;

// The scratch folder holds two sibling trees, and drive C: maps to "inside", which is also the one
// folder where changes are allowed. A change to a C: path is therefore refused only when a link or
// ".." carries it into "outside".
class ConfinedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("inside/Info.ini", "[General]\r\nStartTime=1\r\n");
    scratch_.Write("inside/Pictures/Help_K_1280.gif", "variant");
    scratch_.Write("outside/Info.ini", "[General]\r\nStartTime=outside\r\n");
    scratch_.Write("outside/Pictures/Help_1280.gif", "outside picture");
    scratch_.Write("outside/ErrorWin.dat", "outside");
    // A relative target resolves from the folder of the link, so "../outside/Info.ini" seen from
    // inside/ is outside/Info.ini; the two folder links below use absolute targets.
    Link("../outside/Info.ini", "inside/Linked.ini");
    Link(scratch_.Path("outside/Pictures"), "inside/LinkedPictures");
    Link(scratch_.Path("outside"), "inside/Temp");
    system_.MapDrive('C', scratch_.Path("inside"));
    system_.ConfineChangesTo({scratch_.Path("inside")});
    // Notices pile up over a whole test, so each case clears the list before it acts.
    system_.OnNotice([this](const FileNotice& n) { notices_.push_back(n); });
  }
  // The target is stored in the link as given, while the link's own place is taken below the
  // scratch folder. A failed ASSERT leaves only this helper, not its caller.
  void Link(const std::string& to, const std::string& at) {
    ASSERT_EQ(::symlink(to.c_str(), scratch_.Path(at).c_str()), 0);
  }

  ScratchFolder scratch_;
  PosixSystem system_;
  std::vector<FileNotice> notices_;
};

TEST_F(ConfinedFiles, AChangeThatALinkLeadsOutsideIsRefusedAndTold) {
  const std::string outsideBefore = scratch_.Read("outside/Info.ini");
  struct Case {
    const char* name;
    std::function<void()> change;
    // A file link is told by its target, outside/Info.ini, but a folder link by the path that goes
    // through it, inside/Temp/ErrorWin.dat, and ".." stays unresolved.
    const char* told;  // the path of this machine the notice names, below the scratch folder
  };
  const std::vector<Case> cases = {
      {"a profile entry of a file link", [&] {
         // A refused profile write returns false, where the file operations below fail with
         // PermissionDenied.
         EXPECT_FALSE(system_.WritePrivateProfileString("General", "StartTime", "2", "C:\\Linked.ini"));
       }, "outside/Info.ini"},
      {"a replacement through a folder link",
       [&] { EXPECT_EQ(FailureOf([&] { system_.ReplaceFile("C:\\Temp\\ErrorWin.dat", "x"); }), Code(ErrorCode::PermissionDenied)); },
       "inside/Temp/ErrorWin.dat"},
      {"a copy into a folder link", [&] {
         // The source is a plain file inside, so the refusal can come only from the destination.
         EXPECT_EQ(FailureOf([&] { system_.CopyFile("C:\\Pictures\\Help_K_1280.gif", "C:\\LinkedPictures\\Help_1280.gif"); }),
                   Code(ErrorCode::PermissionDenied));
       }, "inside/LinkedPictures/Help_1280.gif"},
      {"a deletion through a folder link",
       [&] { EXPECT_EQ(FailureOf([&] { system_.DeleteFile("C:\\Temp\\ErrorWin.dat"); }), Code(ErrorCode::PermissionDenied)); },
       "inside/Temp/ErrorWin.dat"},
      {"a path that climbs out", [&] {
         EXPECT_EQ(FailureOf([&] { system_.ReplaceFile("C:\\..\\outside\\Info.ini", "x"); }), Code(ErrorCode::PermissionDenied));
       }, "inside/../outside/Info.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notices_.clear();
    c.change();
    // Exactly one notice for each refusal; the ASSERT also guards the indexing below.
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0].kind, FileNotice::Kind::OutsideChanges);
    EXPECT_EQ(notices_[0].path, scratch_.Path(c.told));
  }
  EXPECT_EQ(scratch_.Read("outside/Info.ini"), outsideBefore);
  EXPECT_EQ(scratch_.Read("outside/Pictures/Help_1280.gif"), "outside picture");
  EXPECT_EQ(scratch_.Read("outside/ErrorWin.dat"), "outside");
  // The listing catches what reading the known files would miss, such as a new file left beside
  // them.
  EXPECT_EQ(scratch_.List("outside"), (std::set<std::string>{"ErrorWin.dat", "Info.ini", "Pictures"}));
  // Inside, everything goes as ever, links in place removed included.
  EXPECT_TRUE(system_.WritePrivateProfileString("General", "StartTime", "2", "C:\\Info.ini"));
  EXPECT_NO_THROW(system_.CopyFile("C:\\Pictures\\Help_K_1280.gif", "C:\\Pictures\\Help_1280.gif"));
  // Deleting removes the link itself, which lies inside, so it is allowed although writing through
  // the same link was refused above.
  EXPECT_NO_THROW(system_.DeleteFile("C:\\Linked.ini"));
  EXPECT_FALSE(scratch_.Exists("inside/Linked.ini"));
  EXPECT_EQ(scratch_.Read("outside/Info.ini"), outsideBefore);
}

TEST_F(ConfinedFiles, AFifoOrADeviceIsReadAsNoFileWithoutWaitingAndTold) {
  // Nothing opens this FIFO for writing, so a blocking open to read it would hang the test;
  // /dev/zero never ends, so reading it to the end would not return either.
  ASSERT_EQ(::mkfifo(scratch_.Path("inside/Fifo.ini").c_str(), 0600), 0);
  Link("/dev/zero", "inside/Zero.ini");
  for (const char* name : {"Fifo.ini", "Zero.ini"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("C:\\") + name;
    const std::string what = std::string(name) == "Fifo.ini" ? "a FIFO" : "a device";
    notices_.clear();
    std::string out;
    // The default is handed back as for an absent file, and 4 is the length of "none".
    EXPECT_EQ(system_.GetPrivateProfileString("General", "StartTime", "none", out, 100, path), 4u);
    EXPECT_EQ(out, "none");
    EXPECT_EQ(system_.GetPrivateProfileInt("General", "StartTime", -1, path), -1);
    EXPECT_FALSE(system_.WritePrivateProfileString("General", "StartTime", "2", path));
    EXPECT_FALSE(system_.FileExists(path));
    EXPECT_EQ(FailureOf([&] { system_.ReadFile(path); }), Code(ErrorCode::FileNotFound));
    EXPECT_EQ(FailureOf([&] { system_.FileLength(path); }), Code(ErrorCode::FileNotFound));
    EXPECT_EQ(FailureOf([&] { system_.CopyFile(path, "C:\\Copy.ini"); }), Code(ErrorCode::FileNotFound));
    // The failed copy must not leave an empty destination behind.
    EXPECT_FALSE(scratch_.Exists("inside/Copy.ini"));
    ASSERT_FALSE(notices_.empty());
    // How many notices the calls raise is left open, but each must be of this kind. The
    // replacement comes after this loop, so its notices are not judged here.
    for (const FileNotice& n : notices_) {
      EXPECT_EQ(n.kind, FileNotice::Kind::NoRegularFile);
      EXPECT_EQ(n.what, what);
    }
    // Nothing replaces it: the FIFO is no file to replace, and the device lies where no change
    // may go.
    EXPECT_EQ(FailureOf([&] { system_.ReplaceFile(path, "x"); }),
              Code(what == "a FIFO" ? ErrorCode::PathFileAccessError : ErrorCode::PermissionDenied));
  }
  // stat looks at the FIFO without opening it, so this check cannot block.
  struct stat st {};
  ASSERT_EQ(::stat(scratch_.Path("inside/Fifo.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "still the FIFO it was";
}

}  // namespace
}  // namespace startscreen
