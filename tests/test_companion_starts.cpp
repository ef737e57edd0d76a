// The companion programs a start launches: which ones start, with which command line and
// window state, which open windows keep them from starting, and which failures to start are
// reported. The programs run as real processes from folders with blanks in their names.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/CompanionWorld.h"
#ifndef _WIN32
#include "support/RunProgram.h"
#endif

namespace fs = std::filesystem;
using startscreen::testing::CaseName;
using startscreen::testing::CompanionFixture;
using startscreen::testing::HostOptions;
using startscreen::testing::I2Value;
using startscreen::testing::kClient;
using startscreen::testing::kDataFlag;
using startscreen::testing::kJumpReset;
using startscreen::testing::kDataInterface;
using startscreen::testing::kDocumentation;
using startscreen::testing::kEverything;
using startscreen::testing::kLineDisplay;
using startscreen::testing::kPrograms;
using startscreen::testing::kRemoteHost;
using startscreen::testing::Program;
using startscreen::testing::Lines;
using startscreen::testing::ReadAll;
using startscreen::testing::Slashed;

namespace {

// --- Starting the programs

TEST_F(CompanionFixture, StartsEveryEnabledProgramOnceWithItsStateAndQuotedPath) {
  InstallAll();
  WriteProgramIni({"WithDocumentation=true", "RTFD=TRUE", "WithDataInterface=True", "WithLineDisplay=true",
                   "RTFLD=true", "RTFW=true", "WithLineDisplayClient=true"});
  auto host = Start();

  const auto starts = Of(*host, "process_start");
  ASSERT_EQ(starts.size(), kPrograms.size());
  for (size_t i = 0; i < kPrograms.size(); ++i) {
    SCOPED_TRACE(kPrograms[i].name);
    EXPECT_EQ(starts[i].Get("command").AsString(), CommandOf(kPrograms[i]));
    EXPECT_EQ(starts[i].Get("show").AsInt(), kPrograms[i].show);
    EXPECT_TRUE(starts[i].Get("ok").AsBool());
    // The program ran once, without arguments, from the folder with blanks.
    EXPECT_EQ(AwaitRuns(PathOf(kPrograms[i]), 1), std::vector<std::string>{""});
  }
  // Each lookup comes before its start; the client's window is looked up once more after its
  // start, and as it has not opened yet, nothing is shown.
  EXPECT_EQ(FoundTitles(*host), (std::vector<std::string>{"DataInterFace", "DXH - Kelmar Remote Control - Host",
                                                          "LineDisplay", "LineDisplayClient", "LineDisplayClient"}));
  EXPECT_TRUE(Of(*host, "window_show").empty());
  EXPECT_TRUE(ErrorReports(*host).empty());
}

// A host that starts no program, as check: each start is answered as the system would answer
// it, so a missing program fails as it would on the panel, and one that exists counts as
// started.
TEST_F(CompanionFixture, WithoutProgramStartsEachStartIsAnsweredAsTheSystemWould) {
  InstallAll();
  fs::remove(PathOf(kRemoteHost));
  WriteProgramIni({"WithDocumentation=true", "RTFD=TRUE", "WithDataInterface=True", "WithLineDisplay=true",
                   "RTFLD=true", "RTFW=true", "WithLineDisplayClient=true"});
  HostOptions o = Options();
  o.startPrograms = false;
  auto host = Start(std::move(o));

  const auto starts = Of(*host, "process_start");
  ASSERT_EQ(starts.size(), kPrograms.size());
  for (size_t i = 0; i < kPrograms.size(); ++i) {
    SCOPED_TRACE(kPrograms[i].name);
    EXPECT_EQ(starts[i].Get("command").AsString(), CommandOf(kPrograms[i]));
    EXPECT_EQ(starts[i].Get("ok").AsBool(), std::string(kPrograms[i].relative) != kRemoteHost.relative);
  }
  // The missing remote control host is reported as on the panel.
  const auto reports = ErrorReports(*host);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Get("number").AsInt(), 53);
}

TEST_F(CompanionFixture, ProgramsWithoutAWindowStartAgainOnEveryShow) {
  Install(kDocumentation);
  Install(kLineDisplay);
  WriteProgramIni({"WithDocumentation=true", "RTFD=true", "WithLineDisplay=true", "RTFLD=true"});
  auto host = Start();
  host->Show();

  EXPECT_EQ(StartedCommands(*host), (std::vector<std::string>{CommandOf(kDocumentation), CommandOf(kLineDisplay),
                                                              CommandOf(kDocumentation), CommandOf(kLineDisplay)}));
  EXPECT_EQ(AwaitRuns(PathOf(kDocumentation), 2).size(), 2u);
  EXPECT_EQ(AwaitRuns(PathOf(kLineDisplay), 2).size(), 2u);
}

struct WindowCase {
  const char* name;
  std::vector<std::string> entries;
  std::vector<std::string> windows;
  std::vector<Program> started;
};
// Shown by its name when a case fails or is listed.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class OpenWindows : public CompanionFixture, public ::testing::WithParamInterface<WindowCase> {};


TEST_P(OpenWindows, DecideWhichProgramsStart) {
  InstallAll();
  WriteProgramIni(GetParam().entries);
  HostOptions o = Options();
  o.windows = GetParam().windows;
  auto host = Launch(o);

  std::vector<std::string> expected;
  for (const auto& p : GetParam().started) expected.push_back(CommandOf(p));
  EXPECT_EQ(StartedCommands(*host), expected);
  for (const auto& p : GetParam().started) AwaitRuns(PathOf(p), 1);
  // Only the client's own window is ever shown, and only after starting it.
  EXPECT_TRUE(Of(*host, "window_show").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, OpenWindows,
    ::testing::Values(
        WindowCase{"AllWindowsOpen", kEverything,
                   {"DataInterFace", "DXH - Kelmar Remote Control - Host", "LineDisplay"},
                   {kDocumentation}},
        // An open line display means neither it nor its client starts, even without a client
        // window.
        WindowCase{"LineDisplayOpen", kEverything, {"LineDisplay"}, {kDocumentation, kDataInterface, kRemoteHost}},
        WindowCase{"ClientOpen", kEverything, {"LineDisplayClient"},
                   {kDocumentation, kDataInterface, kRemoteHost, kLineDisplay}},
        // Titles are matched exactly.
        // Window titles are matched without regard to letter case, as the window manager does.
        WindowCase{"TitleInOtherCase", kEverything, {"DATAINTERFACE", "linedisplay"}, {kDocumentation, kRemoteHost}},
        WindowCase{"DocumentationNeedsRtfd", {"WithDocumentation=TRUE"}, {}, {}},
        WindowCase{"DocumentationNeedsWithDocumentation", {"RTFD=true"}, {}, {}},
        WindowCase{"LineDisplayNeedsRtfld", {"WithLineDisplay=true", "RTFW=true", "WithLineDisplayClient=true"}, {}, {}},
        WindowCase{"LineDisplayNeedsWithLineDisplay", {"RTFLD=true", "RTFW=true", "WithLineDisplayClient=true"}, {}, {}},
        WindowCase{"LineDisplayAlone", {"WithLineDisplay=true", "RTFLD=true", "RTFW=false"}, {}, {kLineDisplay}}),
    CaseName<WindowCase>);

// --- Failures to start

struct MissingCase {
  const char* name;
  std::vector<Program> missing;
  size_t reports;
};
// Shown by its name when a case fails or is listed.
void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class MissingPrograms : public CompanionFixture, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPrograms, AreReportedOrPassedOverAndTheRestStillRuns) {
  InstallAll();
  for (const auto& p : GetParam().missing) fs::remove(PathOf(p));
  WriteProgramIni(kEverything);
  auto host = Launch();

  const auto reports = ErrorReports(*host);
  ASSERT_EQ(reports.size(), GetParam().reports);
  for (const auto& r : reports) {
    EXPECT_EQ(r.Get("number").AsInt(), 53);
    EXPECT_NE(r.Get("report").AsString().find("UserControl_Show"), std::string::npos);
  }
  // Every program is still tried in order; only the missing ones fail.
  const auto starts = Of(*host, "process_start");
  ASSERT_EQ(starts.size(), kPrograms.size());
  for (size_t i = 0; i < kPrograms.size(); ++i) {
    bool missing = false;
    for (const auto& p : GetParam().missing) missing |= p.relative == kPrograms[i].relative;
    EXPECT_EQ(starts[i].Get("command").AsString(), CommandOf(kPrograms[i]));
    EXPECT_EQ(starts[i].Get("ok").AsBool(), !missing) << kPrograms[i].name;
    if (!missing) AwaitRuns(PathOf(kPrograms[i]), 1);
  }
  // The client's window is looked up after its start, whether or not it started.
  ASSERT_FALSE(FoundTitles(*host).empty());
  EXPECT_EQ(FoundTitles(*host).back(), "LineDisplayClient");
  // The line display flags follow the starts.
  EXPECT_EQ(I2Value(*host, kJumpReset), 0);
  EXPECT_EQ(I2Value(*host, kDataFlag), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, MissingPrograms,
    ::testing::Values(MissingCase{"RemoteControlHost", {kRemoteHost}, 1},
                      MissingCase{"LineDisplayClient", {kClient}, 1},
                      MissingCase{"SilentOnes", {kDocumentation, kDataInterface, kLineDisplay}, 0},
                      MissingCase{"All", {kDocumentation, kDataInterface, kRemoteHost, kClient, kLineDisplay}, 2}),
    CaseName<MissingCase>);

#ifndef _WIN32  // a Windows file name cannot hold a double quote
// No quoting carries a double quote in a program's path: with the module below 'Linie "3" A'
// no program starts (not the one at the path cut at the quote), and the starts whose failure
// is reported are reported.
TEST_F(CompanionFixture, AProgramPathWithADoubleQuoteStartsNoProgram) {
  const fs::path quoted = root_ / "Linie \"3\" A";
  for (const auto& p : kPrograms) WriteScript(quoted.string() + Slashed(p.relative));
  WriteScript(root_ / "Linie ");  // what the command line names when cut at the quote
  WriteProgramIni(kEverything);
  HostOptions o = Options();
  o.modulePath = (quoted / "Bin" / "StartScreen.ocx").string();
  auto host = Launch(o);

  EXPECT_EQ(StartedCommands(*host), std::vector<std::string>{});
  const auto reports = ErrorReports(*host);
  ASSERT_EQ(reports.size(), 2u) << "the remote control host and the line display client";
  for (const auto& r : reports) EXPECT_EQ(r.Get("number").AsInt(), 53);
  EXPECT_EQ(I2Value(*host, kJumpReset), 0) << "the steps after the starts still run";
}
#endif

TEST_F(CompanionFixture, ProgramBaseFolderIsTheFolderAboveTheModule) {
  WriteProgramIni({"WithLineDisplay=true", "RTFLD=true"});
  HostOptions o = Options();
  o.modulePath = (root_ / "Bin" / "Deep" / "StartScreen.ocx").string();
  auto host = Launch(o);
  EXPECT_EQ(StartedCommands(*host),
            std::vector<std::string>{"\"" + (root_ / "Bin").string() + kLineDisplay.relative + "\""});
}

// --- As a user runs it

TEST_F(CompanionFixture, CommandLineWindowsKeepProgramsFromStarting) {
  InstallAll();
  WriteProgramIni({"WithDataInterface=true", "WithLineDisplay=true", "RTFLD=true"});
  const fs::path trace = root_ / "trace.jsonl";
#ifdef _WIN32
  // The program built beside the suite's folder, started with a Windows command line.
  char suite[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, suite, MAX_PATH);
  ASSERT_TRUE(length > 0 && length < MAX_PATH);
  const fs::path program = fs::path(std::string(suite, length)).parent_path().parent_path() / "startscreen.exe";
  std::string command = "\"" + program.string() + "\" run \"" + project_.string() + "\" --module \"" +
                        (base_ / "Bin" / "StartScreen.ocx").string() + "\" --drive \"C=" + driveC_.string() +
                        "\" --window DataInterFace --max-seconds 1 --trace \"" + trace.string() + "\"";
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
  PROCESS_INFORMATION process{};
  const bool started =
      CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  if (started) {
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(nul);
  ASSERT_TRUE(started) << command;
#else
  const startscreen::testing::ProgramResult run = startscreen::testing::RunProgram(
      STARTSCREEN_BINARY,
      {"run", project_.string(), "--module", (base_ / "Bin" / "StartScreen.ocx").string(), "--drive",
       "C=" + driveC_.string(), "--window", "DataInterFace", "--max-seconds", "1", "--trace", trace.string()},
      trace.parent_path());
  EXPECT_EQ(run.status, 3) << run.err;  // the second --max-seconds gives ends before the hand-over
#endif

  std::vector<std::string> starts, finds;
  for (const auto& line : Lines(ReadAll(trace))) {
    if (line.find("\"event\":\"process_start\"") != std::string::npos) starts.push_back(line);
    if (line.find("\"event\":\"window_find\"") != std::string::npos) finds.push_back(line);
  }
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NE(starts[0].find("LineDisplay.exe"), std::string::npos);
  ASSERT_GE(finds.size(), 1u);
  EXPECT_NE(finds[0].find("\"title\":\"DataInterFace\""), std::string::npos);
  EXPECT_NE(finds[0].find("\"found\":true"), std::string::npos);
  AwaitRuns(PathOf(kLineDisplay), 1);
}

}  // namespace
