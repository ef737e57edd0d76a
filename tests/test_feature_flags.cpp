// The feature flags the companion steps write: which ones a project's entries set, and that
// they are written whether or not the programs' windows are open or a write is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/CompanionWorld.h"

namespace fs = std::filesystem;
using startscreen::testing::CaseName;
using startscreen::testing::CompanionFixture;
using startscreen::testing::HostOptions;
using startscreen::testing::I2Value;
using startscreen::testing::kLineDisplay;
using startscreen::testing::kFph;
using startscreen::testing::kDataFlag;
using startscreen::testing::kSafety;
using startscreen::testing::kLineFlag;
using startscreen::testing::kGroup;
using startscreen::testing::kJump;
using startscreen::testing::kJumpReset;
using startscreen::testing::kOnlineHelp;

namespace {

// One project configuration and the flags it should leave behind. A flag that is not in the map is
// not checked at all, which differs from a nullopt entry, where the test insists that nothing was
// written. So 0 and nullopt are different expectations: 0 means the flag was written as off.
struct FlagCase {
  const char* name;
  // Bare key=value lines as WriteProgramIni takes them, without a section header. An empty list
  // stands for a project that sets none of the keys.
  std::vector<std::string> entries;
  // Expected values of the flags; nullopt: never written.
  std::map<std::string, std::optional<int>> flags;
};
// Shown by its name when a case fails or is listed.
void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.name; }

// CompanionFixture is already a test fixture, since TEST_F uses it directly, so the parameter is
// mixed in through WithParamInterface. TestWithParam would bring in a second ::testing::Test base.
class FeatureFlags : public CompanionFixture, public ::testing::WithParamInterface<FlagCase> {};

// The ini file has to exist before Launch, because the flags follow from what the start reads
// there.
TEST_P(FeatureFlags, AreWrittenAsTheProjectSays) {
  WriteProgramIni(GetParam().entries);
  auto host = Launch();
  for (const auto& [name, value] : GetParam().flags) {
    SCOPED_TRACE(name);
    // Both sides are optionals, so a flag written as 0 does not pass for one never written, nor
    // the other way round.
    EXPECT_EQ(I2Value(*host, name), value);
  }
}

// The jump flag adds 1 for alarms and 2 for warnings: both keys at 1 give 3, warnings alone 2,
// alarms alone 1. In OnlyExactOnesAndTrueCount, AutoJumpAlarms=TRUE is not 1, so 2 remains. Once
// the line display block runs, a group key that is absent or not 1 is written as 0. GoogleTest
// needs the names built by CaseName to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Launcher, FeatureFlags,
    ::testing::Values(
        FlagCase{"NothingConfigured",
                 {},
                 {{kFph, 0}, {kDataFlag, std::nullopt}, {kSafety, 0}, {kLineFlag, std::nullopt},
                  {kGroup, std::nullopt}, {kJump, std::nullopt}, {kJumpReset, std::nullopt},
                  {"Ch-1.int_linie<.li_bildsprung>", std::nullopt}, {kOnlineHelp, 0}}},
        FlagCase{"EverythingSet",
                 {"WithDataInterface=true", "WithSafetyInstruction=True", "WithLineDisplay=TRUE", "RTFLD=true",
                  "WithLineDisplayGroup=1", "AutoJumpAlarms=1", "AutoJumpWarnings=1", "WithOnlineHelp=1"},
                 {{kDataFlag, 1}, {kSafety, 1}, {kLineFlag, 1}, {kGroup, 1}, {kJump, 3}, {kJumpReset, 0},
                  {kOnlineHelp, 1}, {"Ch1.int_linie<.li_b_sprung>", std::nullopt},
                  {"Ch-1.T_zyk_linie<.li_bildsprung>", std::nullopt}}},
        // Integer keys count only when they read exactly 1; boolean keys only as "true".
        FlagCase{"OnlyExactOnesAndTrueCount",
                 {"WithDataInterface=1", "WithSafetyInstruction=yes", "WithLineDisplay=true", "RTFLD=true",
                  "WithLineDisplayGroup=2", "AutoJumpAlarms=TRUE", "AutoJumpWarnings=1", "WithOnlineHelp=true"},
                 {{kDataFlag, std::nullopt}, {kSafety, 0}, {kLineFlag, 1}, {kGroup, 0}, {kJump, 2},
                  {kJumpReset, 0}, {kOnlineHelp, 0}}},
        FlagCase{"AlarmJumpAlone",
                 {"WithLineDisplay=true", "RTFLD=true", "AutoJumpAlarms=1", "AutoJumpWarnings=0"},
                 {{kGroup, 0}, {kJump, 1}, {kJumpReset, 0}}},
        // Without RTFLD the line display block writes nothing at all.
        FlagCase{"LineDisplayWithoutRtfld",
                 {"WithLineDisplay=true", "WithLineDisplayGroup=1", "AutoJumpAlarms=1"},
                 {{kLineFlag, std::nullopt}, {kGroup, std::nullopt}, {kJump, std::nullopt},
                  {kJumpReset, std::nullopt}}}),
    CaseName<FlagCase>);

// A mere existence check would accept the folder too, so the same name is tried first as a folder
// and then as a file. Each Launch gives a new host, so the second result does not rest on the
// first.
TEST_F(CompanionFixture, FphFlagNeedsAnOrdinaryFile) {
  WriteProgramIni({});
  fs::create_directories(driveC_ / "Brandchange" / "fph.log");
  EXPECT_EQ(I2Value(*Launch(), kFph), 0) << "a folder of that name";

  // The folder must go before a file can take its name. fs::remove deletes a folder only when it
  // is empty, as this one is.
  fs::remove(driveC_ / "Brandchange" / "fph.log");
  // The temporary stream is destroyed at the end of this statement, so the file is closed and on
  // disk before the launch.
  std::ofstream(driveC_ / "Brandchange" / "fph.log") << "x";
  EXPECT_EQ(I2Value(*Launch(), kFph), 1);
}

// The open windows hold back the program starts but not the flags. A change that puts the flag
// writes behind the window check would fail here.
TEST_F(CompanionFixture, FlagsAreWrittenWhileTheProgramsWindowsAreOpen) {
  WriteProgramIni({"WithDataInterface=true", "WithLineDisplay=true", "RTFLD=true", "WithLineDisplayGroup=1",
                   "AutoJumpWarnings=1"});
  HostOptions o = Options();
  o.windows = {"DataInterFace", "LineDisplay"};
  auto host = Launch(o);
  EXPECT_TRUE(StartedCommands(*host).empty());
  EXPECT_EQ(I2Value(*host, kDataFlag), 1);
  EXPECT_EQ(I2Value(*host, kLineFlag), 1);
  EXPECT_EQ(I2Value(*host, kGroup), 1);
  // Warnings contribute 2 and the alarm key is absent, so the sum is 2.
  EXPECT_EQ(I2Value(*host, kJump), 2);
  EXPECT_EQ(I2Value(*host, kJumpReset), 0);
}

// The refused write comes first in the line display block. The single report, the started program
// and the jump flag together show that the error is reported once and the steps after it still
// run.
TEST_F(CompanionFixture, RefusedFlagWriteIsReportedAndTheBlockGoesOn) {
  Install(kLineDisplay);
  WriteProgramIni({"WithLineDisplay=true", "RTFLD=true", "AutoJumpAlarms=1"});
  HostOptions o = Options();
  o.rejectWrites = {kLineFlag};
  auto host = Launch(o);

  const auto reports = ErrorReports(*host);
  // An assertion that ends the test, since the next line reads reports[0].
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Get("report").AsString().find("UserControl_Show"), std::string::npos);
  EXPECT_EQ(StartedCommands(*host), std::vector<std::string>{CommandOf(kLineDisplay)});
  EXPECT_EQ(I2Value(*host, kJump), 1);
  // The program was really started as a process of its own, so the test waits for its one run
  // before it ends.
  AwaitRuns(PathOf(kLineDisplay), 1);
}

}  // namespace
