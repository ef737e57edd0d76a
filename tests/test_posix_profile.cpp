// Profile files read and written as the Windows profile functions do, over real files.
#include <gtest/gtest.h>
#include <cerrno>
#include <unistd.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/embedded/EmbeddedHost.h"
#include "posix/PosixSystem.h"
#include "support/PosixScratch.h"
#include "support/TempProject.h"

namespace startscreen {
namespace {

using testing::ScratchFolder;

constexpr int32_t kNoInteger = -7;
const std::string kDefault = "dflt   ";  // read back without its trailing blanks

class PosixProfile : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& content) {
    scratch_.Write(name, content);
    return scratch_.Path(name);
  }
  // The string read with a 255-character buffer, none when the default came back.
  std::optional<std::string> ReadString(const std::string& path, const std::string& section,
                                        const std::string& key) {
    std::string out = "untouched";
    const uint32_t count = system_.GetPrivateProfileString(section, key, kDefault, out, 255, path);
    EXPECT_EQ(count, out.size());
    if (out == "dflt") return std::nullopt;
    return out;
  }

  ScratchFolder scratch_;
  PosixSystem system_;
};

struct ReadCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  std::optional<std::string> text;  // none: missing
  int32_t integer;
};

TEST_F(PosixProfile, ReadsEntriesAsWrittenByPeopleAndByWindows) {
  const std::string x254(254, 'x');
  const ReadCase cases[] = {
      {"plain", "[Project]\r\nNumberOfMachines=3\r\n", "Project", "NumberOfMachines", "3", 3},
      {"letter case of names", "[project]\r\nnumberofmachines=3\r\n", "PROJECT", "NumberOfMachines",
       "3", 3},
      {"blanks and tabs", " \t[ Project \t]\t\r\n \tKey \t=\t 12 with blanks \t\r\n", "Project",
       "Key", "12 with blanks", 12},
      {"blanks around the names asked for", "[S]\r\nKey=1\r\n", " S\t", "\tKey ", "1", 1},
      {"blanks inside names", "[S]\r\nNumber Of Machines=4\r\n", "S", "number of machines", "4", 4},
      {"double quotes", "[S]\r\nKey=\"  quoted  \"\r\n", "S", "Key", "  quoted  ", 0},
      {"single quotes", "[S]\r\nKey='-5'\r\n", "S", "Key", "-5", -5},
      {"quotes that do not match", "[S]\r\nKey=\"x'\r\n", "S", "Key", "\"x'", 0},
      {"a lone quote", "[S]\r\nKey=\"\r\n", "S", "Key", "\"", 0},
      {"equals sign in the value", "[S]\r\nKey=a=b\r\n", "S", "Key", "a=b", 0},
      {"comment line", "[S]\r\n;Key=1\r\n  ; Key=2\r\n", "S", "Key", std::nullopt, kNoInteger},
      // The profile functions know no comments: a ";" line is an entry of its own key.
      {"comment read as a key", "[S]\r\n;Key=1\r\n", "S", ";Key", "1", 1},
      {"indented comment read as a key", "[S]\r\n  ;Key=3\r\n", "S", ";Key", "3", 3},
      {"comment above the entry", "[S]\r\n; Key=1\r\nKey=2\r\n", "S", "Key", "2", 2},
      {"comment after the header", "[S] ; the section\r\nKey=2\r\n", "S", "Key", "2", 2},
      // A section name ends at the last "]" of its line.
      {"bracket inside the name", "[Pro]ject]\r\nKey=2\r\n", "Pro]ject", "Key", "2", 2},
      {"first of duplicate keys", "[S]\r\nKey=1\r\nKey=2\r\n", "S", "Key", "1", 1},
      {"first of duplicate sections", "[S]\r\nKey=1\r\n[T]\r\n[S]\r\nKey=2\r\n", "S", "Key", "1",
       1},
      // Only the first section of a name counts.
      {"key only in a later duplicate", "[S]\r\nA=1\r\n[S]\r\nKey=2\r\n", "S", "Key", std::nullopt,
       kNoInteger},
      {"LF line ends", "[S]\nA=1\nKey=2\n", "S", "Key", "2", 2},
      {"CR line ends", "[S]\rA=1\rKey=2\r", "S", "Key", "2", 2},
      {"mixed line ends", "[S]\r\nA=1\rKey=2\nB=3", "S", "Key", "2", 2},
      {"no line end at the end", "[S]\r\nKey=last", "S", "Key", "last", 0},
      {"bytes above 127", "[Spr\344che]\r\nK\xFCrzel=\xC4\xD6\xDC\xDF\x80\r\n", "SPR\304CHE",
       "K\xDCRZEL", "\xC4\xD6\xDC\xDF\x80", 0},
      {"entry before every section", "Key=1\r\n[S]\r\n", "S", "Key", std::nullopt, kNoInteger},
      // Entries above the first header are the section without a name.
      {"section without a name", "Key=1\r\n[S]\r\nKey=2\r\n", "", "Key", "1", 1},
      // A file marked as UTF-8 is read as UTF-8 and its text returned as Windows-1252.
      {"UTF-8 mark", "\xEF\xBB\xBF[S\xC3\xA4]\r\nKey=\xC3\xA4\xE2\x82\xAC\xE2\x86\x92\r\n", "S\xE4", "Key",
       "\xE4\x80?", 0},
      // A line without "=" is no entry.
      {"line without equals sign", "[S]\r\nKey\r\n", "S", "Key", std::nullopt, kNoInteger},
      // A "[" line without "]" is no section header.
      {"header without bracket", "[S\r\nKey=1\r\n", "S", "Key", std::nullopt, kNoInteger},
      {"key missing", "[S]\r\nOther=1\r\n", "S", "Key", std::nullopt, kNoInteger},
      {"section missing", "[T]\r\nKey=1\r\n", "S", "Key", std::nullopt, kNoInteger},
      {"key in the next section", "[S]\r\n[T]\r\nKey=1\r\n", "S", "Key", std::nullopt, kNoInteger},
      // An empty value is found as text and reads as missing for the integer read.
      {"empty value", "[S]\r\nKey=\r\n", "S", "Key", "", kNoInteger},
      {"plus sign", "[S]\r\nKey=+7\r\n", "S", "Key", "+7", 7},
      {"minus sign", "[S]\r\nKey=-12\r\n", "S", "Key", "-12", -12},
      {"trailing letters", "[S]\r\nKey=12abc\r\n", "S", "Key", "12abc", 12},
      {"no digits", "[S]\r\nKey=abc\r\n", "S", "Key", "abc", 0},
      {"sign and blank", "[S]\r\nKey=- 5\r\n", "S", "Key", "- 5", 0},
      {"blank between digits", "[S]\r\nKey=4 2\r\n", "S", "Key", "4 2", 4},
      {"quoted number", "[S]\r\nKey=\"15\"\r\n", "S", "Key", "15", 15},
      {"65535", "[S]\r\nKey=65535\r\n", "S", "Key", "65535", 65535},
      // "0x", "0o" and "0b" in small letters choose the base, a plain leading 0 does not.
      {"hexadecimal", "[S]\r\nKey=0x1f\r\n", "S", "Key", "0x1f", 31},
      {"negative hexadecimal", "[S]\r\nKey=-0x10\r\n", "S", "Key", "-0x10", -16},
      {"capital X", "[S]\r\nKey=0X1F\r\n", "S", "Key", "0X1F", 0},
      {"octal", "[S]\r\nKey=0o17\r\n", "S", "Key", "0o17", 15},
      {"binary", "[S]\r\nKey=0b1012\r\n", "S", "Key", "0b1012", 5},
      {"leading zero", "[S]\r\nKey=010\r\n", "S", "Key", "010", 10},
      {"prefix without digits", "[S]\r\nKey=0xg\r\n", "S", "Key", "0xg", 0},
      // A number beyond 32 bits is taken modulo 2^32.
      {"beyond 32 bits", "[S]\r\nKey=99999999999\r\n", "S", "Key", "99999999999", 1215752191},
      {"254 characters", "[S]\r\nKey=" + x254 + "\r\n", "S", "Key", x254, 0},
      {"255 characters", "[S]\r\nKey=" + x254 + "y\r\n", "S", "Key", x254, 0},
      {"300 characters", "[S]\r\nKey=" + x254 + std::string(46, 'z') + "\r\n", "S", "Key", x254, 0},
      {"empty file", "", "S", "Key", std::nullopt, kNoInteger},
      {"only line ends", "\r\n\n\r", "S", "Key", std::nullopt, kNoInteger},
      {"a megabyte line", "[S]\r\nKey=" + std::string(1 << 20, 'x'), "S", "Key", x254, 0},
      {"a megabyte without line end", std::string(1 << 20, '['), "S", "Key", std::nullopt,
       kNoInteger},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("case.ini", c.content);
    EXPECT_EQ(ReadString(path, c.section, c.key), c.text);
    EXPECT_EQ(system_.GetPrivateProfileInt(c.section, c.key, kNoInteger, path), c.integer);
  }
}

TEST_F(PosixProfile, BinaryFilesReadAsMissingOrAsTheStoredBytes) {
  std::string bytes;
  for (int round = 0; round < 64; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::string path = File("binary.ini", bytes);
  EXPECT_EQ(ReadString(path, "S", "Key"), std::nullopt);
  EXPECT_EQ(system_.GetPrivateProfileInt("S", "Key", kNoInteger, path), kNoInteger);

  const std::string withEntry = File("nul.ini", std::string("[S]\r\nKey=a\0b\r\n", 13));
  EXPECT_EQ(ReadString(withEntry, "S", "Key"), std::string("a\0b", 3));
}

TEST_F(PosixProfile, AMissingFileGivesTheDefaults) {
  const std::string path = scratch_.Path("missing.ini");
  EXPECT_EQ(system_.GetPrivateProfileInt("S", "Key", -1, path), -1);
  std::string out;
  EXPECT_EQ(system_.GetPrivateProfileString("S", "Key", std::string(255, ' '), out, 255, path), 0u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(system_.GetPrivateProfileString("S", "Key", "a b  ", out, 255, path), 3u);
  EXPECT_EQ(out, "a b");
  // A folder of that name is no profile file.
  scratch_.MakeFolder("folder.ini");
  EXPECT_EQ(system_.GetPrivateProfileInt("S", "Key", -1, scratch_.Path("folder.ini")), -1);
}

TEST_F(PosixProfile, CopiesAtMostSizeMinusOneCharacters) {
  const std::string path = File("size.ini", "[S]\r\nKey=abcdef\r\n");
  struct SizeCase {
    uint32_t size;
    const char* text;
  };
  for (const SizeCase& c : {SizeCase{0, ""}, SizeCase{1, ""}, SizeCase{4, "abc"},
                            SizeCase{7, "abcdef"}, SizeCase{255, "abcdef"}}) {
    SCOPED_TRACE(c.size);
    std::string out = "old";
    EXPECT_EQ(system_.GetPrivateProfileString("S", "Key", "", out, c.size, path),
              std::string(c.text).size());
    EXPECT_EQ(out, c.text);
  }
  std::string out;
  EXPECT_EQ(system_.GetPrivateProfileString("S", "None", "defaults  ", out, 4, path), 3u);
  EXPECT_EQ(out, "def");
  // The buffer handed over as its own default, as a caller with a blank-filled buffer does.
  std::string buffer = "abc   ";
  EXPECT_EQ(system_.GetPrivateProfileString("S", "None", buffer, buffer, 255, path), 3u);
  EXPECT_EQ(buffer, "abc");
}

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

// The file system's clock as the kept profiles see it: every file last changed at second
// `changedAt`, or, when that is 0, at this very moment.
time_t changedAt = 0;

void Stamp(struct stat* st) {
  struct timespec when {changedAt, 0};
  if (changedAt == 0) ::clock_gettime(CLOCK_REALTIME, &when);
  st->st_mtim = st->st_ctim = when;
}
int StampedStat(const char* path, struct stat* st) {
  const int result = ::stat(path, st);
  if (result == 0) Stamp(st);
  return result;
}
int StampedFstat(int fd, struct stat* st) {
  const int result = ::fstat(fd, st);
  if (result == 0) Stamp(st);
  return result;
}
int StampedLstat(const char* path, struct stat* st) {
  const int result = ::lstat(path, st);
  if (result == 0) Stamp(st);
  return result;
}

TEST_F(PosixProfile, AReadFileIsKeptUntilItChangesInAnyWay) {
  posix::SystemCalls& calls = system_.Calls();
  calls.table().stat = &StampedStat;
  calls.table().fstat = &StampedFstat;
  calls.table().lstat = &StampedLstat;
  changedAt = 1000;
  const std::string path = File("kept.ini", "[S]\r\nKey=1\r\n");
  const auto reads = [&] { return calls.Count(posix::Call::Open); };
  const auto value = [&] { return system_.GetPrivateProfileInt("S", "Key", -1, path); };

  // The first read scans the bytes, the second finds them unchanged and indexes them; from
  // then on the index answers without a read.
  ASSERT_EQ(value(), 1);
  EXPECT_EQ(ReadString(path, "S", "key"), "1");
  const int opened = reads();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(value(), 1);
  EXPECT_EQ(ReadString(path, "S", "key"), "1");
  EXPECT_EQ(reads(), opened) << "an unchanged file is not read again";

  struct Change {
    const char* name;
    std::function<void()> make;
    int value;
  };
  const Change changes[] = {
      {"rewritten in place at another time", [&] { scratch_.Write("kept.ini", "[S]\r\nKey=2\r\n"); changedAt = 2000; }, 2},
      {"grown at the same time", [&] { scratch_.Write("kept.ini", "[S]\r\nKey=33\r\n"); }, 33},
      {"replaced by another file of the same size and time",
       [&] {
         scratch_.Write("other.ini", "[S]\r\nKey=44\r\n");
         ASSERT_EQ(::rename(scratch_.Path("other.ini").c_str(), path.c_str()), 0);
       },
       44},
      {"written by this System", [&] { ASSERT_TRUE(system_.WritePrivateProfileString("S", "Key", "55", path)); }, 55},
      {"removed", [&] { ASSERT_EQ(::unlink(path.c_str()), 0); }, -1},
      {"made again", [&] { scratch_.Write("kept.ini", "[S]\r\nKey=66\r\n"); }, 66},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_EQ(value(), c.value);
  }

  // A file that changed within the last second may change again within the same tick of the
  // file system's clock, unseen: it is read at every read.
  changedAt = 0;
  scratch_.Write("kept.ini", "[S]\r\nKey=7\r\n");
  EXPECT_EQ(value(), 7);
  const int fresh = reads();
  scratch_.Write("kept.ini", "[S]\r\nKey=8\r\n");
  EXPECT_EQ(value(), 8);
  EXPECT_GT(reads(), fresh);
}

// An index pays once the reads of a file have gone through it twice: reads that find their
// entry near the start scan a few lines each and go on doing so; reads that go through the
// whole file soon index it, and from then on the index answers without a read.
TEST_F(PosixProfile, AFileIsIndexedOnceItsReadsHaveScannedItTwice) {
  posix::SystemCalls& calls = system_.Calls();
  calls.table().stat = &StampedStat;
  calls.table().fstat = &StampedFstat;
  calls.table().lstat = &StampedLstat;
  changedAt = 1000;
  std::string text = "[Project]\r\nFirst=1\r\n";
  for (int e = 2; e <= 99; ++e) text += "Entry" + std::to_string(e) + "=" + std::to_string(e) + "\r\n";
  text += "Last=100\r\n";
  const std::string path = File("long.ini", text);
  const auto reads = [&] { return calls.Count(posix::Call::Open); };
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(system_.GetPrivateProfileInt("Project", "First", -1, path), 1);
    EXPECT_EQ(reads(), i) << "a read near the start scans on";
  }
  EXPECT_EQ(system_.GetPrivateProfileInt("Project", "Last", -1, path), 100);
  EXPECT_EQ(system_.GetPrivateProfileInt("Project", "Last", -1, path), 100);
  const int indexed = reads();
  EXPECT_EQ(indexed, 12);
  EXPECT_EQ(system_.GetPrivateProfileInt("Project", "Entry50", -1, path), 50);
  EXPECT_EQ(system_.GetPrivateProfileInt("Project", "First", -1, path), 1);
  EXPECT_EQ(reads(), indexed) << "the index answers";
}

}  // namespace
}  // namespace startscreen
