// The companion programs: which ones a project starts, with which command line and window
// state, which feature flags it writes, and which failures it reports. The programs are small
// shell scripts (on Windows a small stand-in program) in a base folder with blanks in its name,
// started as real processes.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "companions/Companions.h"
#include "config/IniDocument.h"
#include "host/scratch/Scratch.h"
#include "errors/ErrorReporting.h"
#include "host/embedded/EmbeddedHost.h"
#include "control/StartRun.h"
#include "support/TempProject.h"
#ifdef _WIN32
#include "win32/WindowsApi.h"
#else
#include "support/RunProgram.h"
#endif

namespace fs = std::filesystem;
using startscreen::Procedure;
using startscreen::StartRun;
using startscreen::Variant;
using startscreen::host::EmbeddedHost;
using startscreen::host::HostOptions;
using startscreen::host::Json;

namespace {

// The programs below the program base folder, by the name the tests give them.
struct Program {
  const char* name;
  const char* relative;  // below the base folder, as the control names it
  int show;              // the initial window state it is started with
};

const Program kDocumentation{"documentation", "\\Program\\Tools\\Communication.exe", 0};
const Program kDataInterface{"data interface", "\\Program\\DataInterface\\DataInterface.exe", 1};
const Program kRemoteHost{"remote control host", "\\Program\\LineDisplay\\DXHHost.exe", 2};
const Program kClient{"line display client", "\\Program\\LineDisplay\\KelmarLineDisplayClient.exe", 6};
const Program kLineDisplay{"line display", "\\Program\\LineDisplay\\LineDisplay.exe", 1};
const std::array<Program, 5> kPrograms{kDocumentation, kDataInterface, kRemoteHost, kClient, kLineDisplay};

std::string Slashed(std::string windowsPath) {
  for (char& c : windowsPath)
    if (c == '\\') c = '/';
  return windowsPath;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A project folder, a base folder that holds the module's folder (both with blanks), a
// drive C and the stand-in programs; all in one temporary folder.
class CompanionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_.path();
    project_ = root_ / "Project One";
    base_ = root_ / "Program Files" / "Line 2";
    driveC_ = root_ / "C";
    fs::create_directories(project_ / "Parameter");
    fs::create_directories(base_ / "Bin");
    fs::create_directories(driveC_);
  }

  // Program.ini with a fitting resolution and the given entries of section "Project".
  void WriteProgramIni(const std::vector<std::string>& entries) {
    std::string text = "[Project]\r\nResolution=1024\r\nNumberOfMachines=1\r\nMachineName1=Press\r\n";
    for (const auto& e : entries) text += e + "\r\n";
    std::ofstream(project_ / "Parameter" / "Program.ini", std::ios::binary) << text;
  }

  // A program at `file` that appends one line with its arguments, each in brackets, to
  // `file`.out and exits.
  static void WriteScript(const fs::path& file) {
    fs::create_directories(file.parent_path());
#ifdef _WIN32
    // The stand-in program built beside the suite.
    char suite[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, suite, MAX_PATH);
    ASSERT_TRUE(length > 0 && length < MAX_PATH);
    fs::copy_file(fs::path(std::string(suite, length)).parent_path() / "companion_standin.exe", file,
                  fs::copy_options::overwrite_existing);
    return;
#endif
    std::ofstream(file, std::ios::binary)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" << Output(file).string()
        << "'\necho >> '" << Output(file).string() << "'\n";
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }
  static fs::path Output(const fs::path& script) { return script.string() + ".out"; }

  fs::path PathOf(const Program& p) const { return base_.string() + Slashed(p.relative); }
  void Install(const Program& p) { WriteScript(PathOf(p)); }
  void InstallAll() {
    for (const auto& p : kPrograms) Install(p);
  }
  // The command line the control forms for the program.
  std::string CommandOf(const Program& p) const { return "\"" + base_.string() + p.relative + "\""; }
  fs::path HelpTextEditor() const { return project_ / "Program" / "Tools" / "HelpTextEditor.exe"; }

  HostOptions Options() const {
    HostOptions o;
    o.project = project_.string();
    o.modulePath = (base_ / "Bin" / "StartScreen.ocx").string();
    o.drives['C'] = driveC_.string();
    o.now = startscreen::LocalDateTime{2010, 3, 7, 9, 5, 3};
    return o;
  }

  // Creates and shows the control: the whole start sequence.
  std::unique_ptr<EmbeddedHost> Start(HostOptions o) {
    auto host = std::make_unique<EmbeddedHost>(std::move(o));
    host->Create();
    first_ = host->trace().records().size();
    host->Show();
    return host;
  }
  std::unique_ptr<EmbeddedHost> Start() { return Start(Options()); }

  // Creates the control and runs only the companion steps of the start sequence, in their
  // order, on the loaded Program.ini; the trace records before them are left out of the
  // queries below.
  std::unique_ptr<EmbeddedHost> Launch(HostOptions o) {
    auto host = std::make_unique<EmbeddedHost>(std::move(o));
    host->Create();
    first_ = host->trace().records().size();
    startscreen::Module& m = host->module();
    Procedure proc(m, "UserControl_Show");
    StartRun run(host->control(), proc);
    proc.Step([&] { startscreen::OpenIni(m, "Parameter\\Program.ini", startscreen::IniPath::InProject,
                                        startscreen::IfMissing::Report); });
    startscreen::StartDocumentationProgram(run);
    startscreen::WriteFphFlag(run);
    startscreen::StartDataInterface(run);
    startscreen::WriteSafetyInstructionFlag(run);
    startscreen::StartLineDisplay(run);
    startscreen::WriteOnlineHelpFlag(run);
    proc.Step([&] { startscreen::CloseIni(m); });
    return host;
  }
  std::unique_ptr<EmbeddedHost> Launch() { return Launch(Options()); }

  // The trace records of one event since the control was created.
  std::vector<Json> Of(EmbeddedHost& host, const std::string& event) const {
    std::vector<Json> out;
    const auto& records = host.trace().records();
    for (size_t i = first_; i < records.size(); ++i)
      if (records[i].Get("event").AsString() == event) out.push_back(records[i]);
    return out;
  }
  std::vector<std::string> StartedCommands(EmbeddedHost& host) const {
    std::vector<std::string> out;
    for (const auto& r : Of(host, "process_start")) out.push_back(r.Get("command").AsString());
    return out;
  }
  std::vector<std::string> FoundTitles(EmbeddedHost& host) const {
    std::vector<std::string> out;
    for (const auto& r : Of(host, "window_find")) out.push_back(r.Get("title").AsString());
    return out;
  }
  std::vector<Json> ErrorReports(EmbeddedHost& host) const { return Of(host, "error_report"); }

  // The lines a started script wrote, once it has written `count` of them. The launcher
  // never waits for a program, so the test does: for as long as the program takes, however
  // loaded the machine is (a program that never writes ends the test by the suite's timeout).
  static std::vector<std::string> AwaitRuns(const fs::path& script, size_t count) {
    for (;;) {
      std::vector<std::string> lines = Lines(ReadAll(Output(script)));
      if (lines.size() >= count) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  startscreen::host::ScratchFolder scratch_{"companions-"};  // removed with everything in it
  fs::path root_, project_, base_, driveC_;
  size_t first_ = 0;
};

// The name of a table case, for the test's name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& c) {
  return c.param.name;
}

std::optional<int> I2Value(EmbeddedHost& host, const std::string& name) {
  const std::optional<Variant> value = host.variables().Find(name);
  if (!value) return std::nullopt;
  EXPECT_EQ(value->vt(), 2) << name;
  return value->integer();
}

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

const std::vector<std::string> kEverything{"WithDocumentation=true", "RTFD=true", "WithDataInterface=true",
                                           "WithLineDisplay=true",   "RTFLD=true", "RTFW=true",
                                           "WithLineDisplayClient=true"};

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

// --- Feature flags

struct FlagCase {
  const char* name;
  std::vector<std::string> entries;
  // Expected values of the flags; nullopt: never written.
  std::map<std::string, std::optional<int>> flags;
};
// Shown by its name when a case fails or is listed.
void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.name; }

class FeatureFlags : public CompanionFixture, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FeatureFlags, AreWrittenAsTheProjectSays) {
  WriteProgramIni(GetParam().entries);
  auto host = Launch();
  for (const auto& [name, value] : GetParam().flags) {
    SCOPED_TRACE(name);
    EXPECT_EQ(I2Value(*host, name), value);
  }
}

const char* const kFph = "parameter<.fph_vor>";
const char* const kDataFlag = "parameter<.mitdatainterface>";
const char* const kSafety = "parameter<.mitsicherheishinweisen>";
const char* const kLineFlag = "parameter<.liniendisplay>";
const char* const kGroup = "parameter<.liniendis_grou>";
const char* const kJump = "Ch-1.int_linie<.li_b_sprung>";
const char* const kJumpReset = "Ch1.T_zyk_linie<.li_bildsprung>";
const char* const kOnlineHelp = "Ch-1.param_client<.mitonlinehilfe>";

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

TEST_F(CompanionFixture, FphFlagNeedsAnOrdinaryFile) {
  WriteProgramIni({});
  fs::create_directories(driveC_ / "Brandchange" / "fph.log");
  EXPECT_EQ(I2Value(*Launch(), kFph), 0) << "a folder of that name";

  fs::remove(driveC_ / "Brandchange" / "fph.log");
  std::ofstream(driveC_ / "Brandchange" / "fph.log") << "x";
  EXPECT_EQ(I2Value(*Launch(), kFph), 1);
}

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
  EXPECT_EQ(I2Value(*host, kJump), 2);
  EXPECT_EQ(I2Value(*host, kJumpReset), 0);
}

TEST_F(CompanionFixture, RefusedFlagWriteIsReportedAndTheBlockGoesOn) {
  Install(kLineDisplay);
  WriteProgramIni({"WithLineDisplay=true", "RTFLD=true", "AutoJumpAlarms=1"});
  HostOptions o = Options();
  o.rejectWrites = {kLineFlag};
  auto host = Launch(o);

  const auto reports = ErrorReports(*host);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Get("report").AsString().find("UserControl_Show"), std::string::npos);
  EXPECT_EQ(StartedCommands(*host), std::vector<std::string>{CommandOf(kLineDisplay)});
  EXPECT_EQ(I2Value(*host, kJump), 1);
  AwaitRuns(PathOf(kLineDisplay), 1);
}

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

// --- The help text editor

class HelpTextEditorStart : public CompanionFixture {
 protected:
  std::unique_ptr<EmbeddedHost> RunEditorStart(bool studioMode, std::vector<std::string> windows) {
    WriteProgramIni({});
    HostOptions o = Options();
    o.windows = std::move(windows);
    auto host = std::make_unique<EmbeddedHost>(o);
    host->Create();
    host->control().StudioMode = studioMode;
    Procedure proc(host->module(), "UserControl_Show");
    StartRun run(host->control(), proc);
    first_ = host->trace().records().size();
    startscreen::StartHelpTextEditor(run);
    return host;
  }
  // The trace records of the editor start, as "event title/command" lines.
  std::vector<std::string> Effects(EmbeddedHost& host) const {
    std::vector<std::string> out;
    const auto& records = host.trace().records();
    for (size_t i = first_; i < records.size(); ++i) {
      const Json& r = records[i];
      const std::string event = r.Get("event").AsString();
      std::string line = event;
      if (r.Has("title")) line += " " + r.Get("title").AsString();
      if (event == "window_find") line += r.Get("found").AsBool() ? " found" : " none";
      if (event == "window_show") line += " " + std::to_string(r.Get("command").AsInt());
      if (event == "process_start")
        line += " " + std::to_string(r.Get("show").AsInt()) + (r.Get("ok").AsBool() ? " ok" : " failed");
      out.push_back(line);
    }
    return out;
  }
  std::string EditorCommand() const {
    // The project root ends with the system's separator.
    return "\"" + (project_ / "").string() + "Program\\Tools\\HelpTextEditor.exe\" /HTML /Alarms /Warnings /MaterialChange";
  }
};

TEST_F(HelpTextEditorStart, StartsHiddenWithItsArgumentsAndGivesTheHostWindowBackItsFocus) {
  WriteScript(HelpTextEditor());
  auto host = RunEditorStart(false, {"Helptexteditor", "Rtwebbrowser", "DCWindow"});

  EXPECT_EQ(Effects(*host), (std::vector<std::string>{"window_find Rtwebbrowser found", "process_start 0 ok",
                                                      "window_find Helptexteditor found",
                                                      "window_show Helptexteditor 7", "yield",
                                                      "window_activate Rtwebbrowser", "yield"}));
  EXPECT_EQ(StartedCommands(*host), std::vector<std::string>{EditorCommand()});
  // The arguments reach the program one by one, outside the quoted path.
  EXPECT_EQ(AwaitRuns(HelpTextEditor(), 1), std::vector<std::string>{"[/HTML][/Alarms][/Warnings][/MaterialChange]"});
  EXPECT_TRUE(ErrorReports(*host).empty());
}

TEST_F(HelpTextEditorStart, InStudioModeTheStudioWindowIsActivated) {
  WriteScript(HelpTextEditor());
  auto host = RunEditorStart(true, {"Rtwebbrowser", "DCWindow"});
  EXPECT_EQ(Effects(*host), (std::vector<std::string>{"window_find DCWindow found", "process_start 0 ok",
                                                      "window_find Helptexteditor none", "yield",
                                                      "window_activate DCWindow", "yield"}));
  AwaitRuns(HelpTextEditor(), 1);
}

TEST_F(HelpTextEditorStart, MissingEditorIsReportedAndTheFocusIsStillGivenBack) {
  auto host = RunEditorStart(false, {"Rtwebbrowser"});
  const auto reports = ErrorReports(*host);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Get("report").AsString().find("UserControl_Show"), std::string::npos);
  const auto effects = Effects(*host);
  ASSERT_GE(effects.size(), 2u);
  EXPECT_EQ(effects[1], "process_start 0 failed");
  EXPECT_EQ(std::vector<std::string>(effects.end() - 4, effects.end()),
            (std::vector<std::string>{"window_find Helptexteditor none", "yield", "window_activate Rtwebbrowser",
                                      "yield"}));
}

TEST_F(HelpTextEditorStart, WithoutAHostWindowNothingIsActivated) {
  WriteScript(HelpTextEditor());
  auto host = RunEditorStart(false, {});
  EXPECT_TRUE(Of(*host, "window_activate").empty());
  EXPECT_EQ(Of(*host, "yield").size(), 2u);
  AwaitRuns(HelpTextEditor(), 1);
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
