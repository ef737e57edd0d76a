// Profile files written as the Windows profile functions write them, over real files: one line
// changed and every other kept byte for byte, a file created but no folder, a write that
// cannot be made, permissions, several entries at once, and the start record in one go.
#include <gtest/gtest.h>
#include <cerrno>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/embedded/EmbeddedHost.h"
#include "posix/PosixSystem.h"
#include "support/PosixProfileWorld.h"
#include "support/PosixScratch.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using testing::PosixProfile;

struct WriteCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST_F(PosixProfile, WritesOneLineAndKeepsEveryOtherByteForByte) {
  // Comments, blank lines, LF-only and CR-only line ends and odd bytes stay as they were.
  const std::string head = "; machine list\n\n[Project]\r\nNumberOfMachines = 2 \n\xE4\xF6=\x01\r";
  const std::string tail = "\r\n[Machine1]\tx\nName=\"A\"\r\n; end";
  const WriteCase cases[] = {
      {"changes an entry", head + "Version=1" + tail, "Project", "Version", "2",
       head + "Version=2\r\n" + tail.substr(2)},
      // Only the value changes: the key keeps its letters and blanks as the file has them.
      {"finds the entry without regard to case", "[general]\n starttime =1\nB=2\n", "General",
       "StartTime", "12:00:00", "[general]\n starttime =12:00:00\r\nB=2\n"},
      {"changes the first of duplicates", "[S]\r\nK=1\r\nK=2\r\n[S]\r\nK=3\r\n", "S", "K", "9",
       "[S]\r\nK=9\r\nK=2\r\n[S]\r\nK=3\r\n"},
      {"adds to the first of duplicate sections", "[S]\r\nA=1\r\n[T]\r\n[S]\r\nK=3\r\n", "S", "K",
       "9", "[S]\r\nA=1\r\nK=9\r\n[T]\r\n[S]\r\nK=3\r\n"},
      // A new key goes after the last line of its section that is not blank.
      {"adds a key to its section", "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n", "A", "Z", "3",
       "[A]\r\nX=1\r\nZ=3\r\n\r\n[B]\r\nY=2\r\n"},
      {"adds a key to an empty section", "[A]\n[B]\nY=2\n", "A", "Z", "3",
       "[A]\nZ=3\r\n[B]\nY=2\n"},
      {"adds a key after a last line without line end", "[A]\r\nX=1", "A", "Z", "3",
       "[A]\r\nX=1\r\nZ=3\r\n"},
      // A new section goes at the end, after a blank line.
      {"adds a section", "[A]\r\nX=1\r\n", "General", "VisuFault", "0",
       "[A]\r\nX=1\r\n\r\n[General]\r\nVisuFault=0\r\n"},
      {"adds a section after a blank line", "[A]\nX=1\n\n", "B", "Y", "",
       "[A]\nX=1\n\n[B]\r\nY=\r\n"},
      {"adds a section after a last line without line end", "[A]\nX=1", "B", "Y", "2",
       "[A]\nX=1\r\n\r\n[B]\r\nY=2\r\n"},
      // A key without "=" reads as missing, but the system's writer takes it for the key and
      // writes the value there, so that the system reads the value written back.
      {"writes the value at a bare key", "[S]\r\n Bare \r\nA=1\r\nBare=old\r\n", "S", "bare", "new",
       "[S]\r\n Bare =new\r\nA=1\r\nBare=old\r\n"},
      {"writes an empty file", "", "S", "K", "v", "[S]\r\nK=v\r\n"},
      {"writes UTF-8 after the mark", "\xEF\xBB\xBF[S\xC3\xA4]\r\nK=1\r\n", "S\xE4", "K", "\xFC\x80",
       "\xEF\xBB\xBF[S\xC3\xA4]\r\nK=\xC3\xBC\xE2\x82\xAC\r\n"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("write.ini", c.before);
    ASSERT_TRUE(system_.WritePrivateProfileString(c.section, c.key, c.value, path));
    EXPECT_EQ(scratch_.Read("write.ini"), c.after);
    std::string out;
    system_.GetPrivateProfileString(c.section, c.key, "", out, 255, path);
    EXPECT_EQ(out, c.value);
  }
  EXPECT_EQ(scratch_.List(), std::set<std::string>{"write.ini"});
}

TEST_F(PosixProfile, CreatesTheFileButNoFolder) {
  scratch_.MakeFolder("Parameter");
  EXPECT_TRUE(system_.WritePrivateProfileString("General", "StartTime", "08:15:00",
                                                scratch_.root() + "/parameter\\Info.ini"));
  EXPECT_EQ(scratch_.Read("Parameter/Info.ini"), "[General]\r\nStartTime=08:15:00\r\n");

  // A missing folder is not created: the write fails.
  EXPECT_FALSE(system_.WritePrivateProfileString("S", "K", "v", scratch_.Path("none/x.ini")));
  EXPECT_FALSE(scratch_.Exists("none"));
}

TEST_F(PosixProfile, AWriteThatCannotBeMadeLeavesTheFileAsItWas) {
  const std::string before = "[S]\r\nK=1\r\n";
  const std::string path = File("keep.ini", before);
  // A line break would split the entry into lines of its own.
  EXPECT_FALSE(system_.WritePrivateProfileString("S", "K", "2\r\n[Injected]", path));
  EXPECT_FALSE(system_.WritePrivateProfileString("S", "K\n", "2", path));
  EXPECT_FALSE(system_.WritePrivateProfileString("S\r", "K", "2", path));
  // A file without write permission stands for a read-only file.
  ::chmod(path.c_str(), 0444);
  EXPECT_FALSE(system_.WritePrivateProfileString("S", "K", "2", path));
  EXPECT_EQ(scratch_.Read("keep.ini"), before);
  // A folder in place of the file.
  scratch_.MakeFolder("dir.ini");
  EXPECT_FALSE(system_.WritePrivateProfileString("S", "K", "2", scratch_.Path("dir.ini")));
  EXPECT_EQ(scratch_.List(), (std::set<std::string>{"dir.ini", "keep.ini"}));
}

TEST_F(PosixProfile, ARewrittenFileKeepsItsPermissions) {
  const std::string path = File("mode.ini", "[S]\r\nK=1\r\n");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(system_.WritePrivateProfileString("S", "K", "2", path));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(PosixProfile, SeveralEntriesAreWrittenInOneReplacementOrNotAtAll) {
  using posix::Call;
  posix::SystemCalls& calls = system_.Calls();
  const std::string before = "; kept\r\n[General]\r\nVisuFault=true\r\n";
  const std::string path = File("Info.ini", before);
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"StartTime", "09:05:03"}, {"StartDate", "07.03.2010"}, {"VisuFault", "false"}};

  const int renames = calls.Count(Call::Rename), flushes = calls.Count(Call::Fsync);
  ASSERT_TRUE(system_.WritePrivateProfileEntries("General", entries, path));
  EXPECT_EQ(scratch_.Read("Info.ini"),
            "; kept\r\n[General]\r\nVisuFault=false\r\nStartTime=09:05:03\r\nStartDate=07.03.2010\r\n");
  EXPECT_EQ(calls.Count(Call::Rename) - renames, 1);
  EXPECT_EQ(calls.Count(Call::Fsync) - flushes, 2) << "the file and its folder, once";

  struct Refusal {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::function<void()> arm;
  };
  const Refusal refusals[] = {
      {"a line break in the last entry", {{"StartTime", "1"}, {"VisuFault", "x\r\n[Injected]"}}, [] {}},
      {"the rename fails", entries, [&] { calls.FailAt({Call::Rename}, 1, EIO); }},
      {"the flush fails", entries, [&] { calls.FailAt({Call::Fsync}, 1, EIO); }},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    scratch_.Write("Info.ini", before);
    r.arm();
    EXPECT_FALSE(system_.WritePrivateProfileEntries("General", r.entries, path));
    calls.Heal();
    EXPECT_EQ(scratch_.Read("Info.ini"), before);
    EXPECT_EQ(scratch_.List(), (std::set<std::string>{"Info.ini"}));
  }
}

std::vector<std::string> renamedTo;  // the targets of the renames, in order
int RecordedRename(const char* from, const char* to) {
  renamedTo.emplace_back(to);
  return ::rename(from, to);
}

TEST(PosixStartRecord, IsWrittenInOneReplacementOfInfoIni) {
  testing::TempProject p;
  p.ProgramIni({"[Project]", "Resolution=1280", "NumberOfMachines=0"});
  p.Write("Parameter/Info.ini", testing::TempProject::CrLf({"[General]", "VisuFault=true"}));
  host::HostOptions o = p.Options();
  o.now = LocalDateTime{2010, 3, 7, 9, 5, 2};
  o.makeSystem = [drives = o.drives] {
    auto system = std::make_unique<PosixSystem>();
    for (const auto& [letter, folder] : drives) system->MapDrive(letter, folder);
    system->Calls().table().rename = &RecordedRename;
    return std::unique_ptr<System>(std::move(system));
  };
  renamedTo.clear();
  host::EmbeddedHost host(o);
  host.Create();
  host.Show();
  EXPECT_EQ(testing::TempProject::Read(p.project / "Parameter" / "Info.ini"),
            testing::TempProject::CrLf({"[General]", "VisuFault=false", "StartTime=09:05:03", "StartDate=07.03.2010"}));
  EXPECT_EQ(std::count_if(renamedTo.begin(), renamedTo.end(),
                          [](const std::string& to) { return to.ends_with("/Info.ini"); }),
            1);
}

}  // namespace
}  // namespace startscreen
