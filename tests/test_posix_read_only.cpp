// Starts of projects the program can only read, run as a user the read-only rights hold back:
// check works on them, and run says which writes failed, a variant not put in place and a
// journal that is a folder included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/CliWorld.h"
#include "support/ReaderWorld.h"

namespace {

namespace fs = std::filesystem;

using startscreen::testing::CliTest;
using startscreen::testing::LastLine;
using startscreen::testing::Result;
using startscreen::testing::Slurp;
using startscreen::testing::kNow;

// Every file and folder below `folder` without its write rights.
void MakeReadOnly(const fs::path& folder) {
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (!e.is_symlink()) fs::permissions(e.path(), write, fs::perm_options::remove);
  fs::permissions(folder, write, fs::perm_options::remove);
}

// A copy of the demo that only its owner may change, in a folder another user can read: the
// program runs there as a user that the read-only rights hold back.
fs::path ReadOnlyDemo(const startscreen::testing::ReaderWorld& world) {
  const fs::path project = world.root() / "demo";
  fs::copy(fs::path(STARTSCREEN_SOURCE_DIR) / "examples" / "demo", project, fs::copy_options::recursive);
  MakeReadOnly(project);
  return project;
}

TEST_F(CliTest, CheckWorksOnAProjectItCanOnlyRead) {
  const startscreen::testing::ReaderWorld world;
  ASSERT_TRUE(world.ready());
  const fs::path project = ReadOnlyDemo(world);
  const auto before = Contents(project);
  const Result r = world.Run({"check", project.string(), "--now", kNow});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(LastLine(r.out).find("Passed."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  changed (5): "), std::string::npos) << r.out;
  EXPECT_EQ(Contents(project), before);
}

// A start on a project it cannot write says so, and claims nothing it did not write.
TEST_F(CliTest, RunOnAProjectItCannotWriteSaysWhichWritesFailed) {
  const startscreen::testing::ReaderWorld world;
  ASSERT_TRUE(world.ready());
  const fs::path project = ReadOnlyDemo(world);
  const Result r = world.Run({"run", project.string(), "--now", kNow});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const char* line : {"pictures: 0 variants put in place, 5 variants not present, 17 variants could not be put "
                           "in place, 0 temporary copies removed\n",
                           "journal: not folded, PicChange.Log could not be written\n",
                           "start not recorded: Parameter\\Info.ini could not be written\n",
                           // No choice whose variants could not be put in place is recorded, so
                           // Program.ini is not written at all.
                           "writes that failed: 24\n",
                           "  copy to Service\\Service_Help_1280.gif: Permission denied\n",
                           "  entry of Parameter\\Info.ini [General] StartTime: the entry could not be written\n",
                           "  file PicChange.Log: Permission denied\n",
                           "  deletion of C:\\Temp\\ErrorWin.dat: Permission denied\n",
                           "problems: 0 message boxes, 2 error reports, 17 picture variants not put in place"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_EQ(r.out.find("start recorded"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("picture changes folded"), std::string::npos) << r.out;
}

// A variant that cannot be put in place raises nothing on the panel, but run names it a
// problem, and its choice waits for the next start.
TEST_F(CliTest, RunCountsAVariantThatCouldNotBePutInPlaceAsAProblem) {
  const fs::path project = Copy("demo");
  fs::permissions(project / "Help" / "Help_1280.gif", fs::perms::owner_read, fs::perm_options::replace);
  const Result r = Run({"run", project.string(), "--now", kNow});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("  copy to Help\\Help_1280.gif: Permission denied\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("problems: 0 message boxes, 0 error reports, 1 picture variant not put in place"), std::string::npos)
      << r.out;
  EXPECT_NE(Slurp(project / "Parameter" / "Program.ini").find("BrekkaSymAlt=0\r\n"), std::string::npos);
}

// A folder where the journal's totals belong: the start cannot write them, run says so, and
// check names the file of the error report.
TEST_F(CliTest, AJournalThatIsAFolderIsNamedAsTheWriteThatFailed) {
  const fs::path project = Copy("demo");
  fs::remove(project / "PicChange.Log");
  fs::create_directory(project / "PicChange.Log");
  const Result run = Run({"run", project.string(), "--now", kNow});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  for (const char* line : {"journal: not folded, PicChange.Log could not be written\n", "writes that failed: 1\n",
                           "  file PicChange.Log: Permission denied\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  const Result check = Run({"check", project.string(), "--now", kNow});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("  error report during UserControl_Show, procedure BilderLogKontrolle: error 70 Permission "
                           "denied (source StartScreen); file PicChange.Log"),
            std::string::npos) << check.out;
}

// The summary reads the totals as the fold does: split at the last "=", by the leading-number
// rule, and a count beyond the range is kept as it stands and not added.
TEST_F(CliTest, TheJournalSummaryCountsAsTheFoldDoes) {
  const struct {
    const char* line;
    const char* summary;
  } cases[] = {
      {"Big=1e400", "journal: 4 picture changes folded into PicChange.Log (5 pictures, last entry 03.07.10;09:05:04); "
                    "1 count beyond the range kept as it stands\n"},
      {"Big=&H10", "journal: 4 picture changes folded into PicChange.Log (5 pictures, last entry 03.07.10;09:05:04)\n"},
      {"A=B=7", "journal: 4 picture changes folded into PicChange.Log (5 pictures, last entry 03.07.10;09:05:04)\n"},
  };
  for (const auto& c : cases) {
    const fs::path project = Copy("demo");
    std::ofstream(project / "PicChange.Log", std::ios::binary | std::ios::app) << c.line << "\r\n";
    const Result r = Run({"run", project.string(), "--now", kNow});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(c.summary), std::string::npos) << c.line << "\n" << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
    fs::remove_all(project);
  }
}

}  // namespace
