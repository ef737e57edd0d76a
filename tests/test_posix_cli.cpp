// The startscreen program as a user runs it: commands, options, events, exit status, usage
// errors, masked passwords, and check on the demo projects with the originals left alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/scratch/Scratch.h"
#include "runtime/Cp1252.h"
#include "support/ExampleCopies.h"
#include "support/ReaderWorld.h"
#include "support/RunProgram.h"
#include "support/Strace.h"


namespace {

namespace fs = std::filesystem;

using Result = startscreen::testing::ProgramResult;

std::string Slurp(const fs::path& path) { return startscreen::testing::SlurpFile(path); }

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The last line of a text; empty for a text without lines, so that a check of it fails
// rather than reads past the end.
std::string LastLine(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  return lines.empty() ? std::string() : lines.back();
}

// A scratch folder with copies of the demo projects; removed afterwards.
class CliTest : public startscreen::testing::ExampleCopies {
 protected:
  CliTest() : ExampleCopies("startscreen-cli-") {}

  Result Run(const std::vector<std::string>& args) {
    return startscreen::testing::RunProgram(STARTSCREEN_BINARY, args, root_);
  }

  // Every file below a folder with its content.
  static std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) all[fs::relative(e.path(), folder).string()] = Slurp(e.path());
    return all;
  }

};

const std::string kNow = "2010-03-07 09:05:03";

// --- Usage errors through the program itself (the parser's own cases are in process): one
// line on standard error, nothing on standard output, status 2.

TEST_F(CliTest, UsageErrorsGiveOneLineAndStatusTwo) {
  const std::string project = Copy("demo").string();
  const std::vector<std::vector<std::string>> cases = {
      {"run", project, "--events", "show,jump"},
      {"run", (fs::path(project) / "Parameter" / "Program.ini").string()},
      {"run", project, "--trace", (root_ / "no-such-folder" / "t.jsonl").string()},
      {"check", project, "--vars", (root_ / "no-such-folder" / "v.json").string()},
  };
  for (const auto& args : cases) {
    const Result r = Run(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    ASSERT_EQ(Count(r.err, "\n"), 1u) << shown << "\n" << r.err;
    EXPECT_EQ(r.err.rfind("startscreen: ", 0), 0u) << r.err;
  }
}

// A folder whose path Windows-1252 cannot carry would reach the control with "?" letters: the
// start is refused, and neither the folder nor a sibling named with those "?" letters changes.
TEST_F(CliTest, PathsThatWindows1252CannotCarryAreRefusedBeforeAnythingIsTouched) {
  const fs::path good = Copy("demo");
  for (const std::string name : {"\xC5\x81\xC3\xB3" "d\xC5\xBA 3",                       // Łódź 3
                                 "\xD0\x9B\xD0\xB8\xD0\xBD\xD0\xB8\xD1\x8F 3",      // Линия 3
                                 "Linie\xF8 3"}) {                                  // a stray byte
    SCOPED_TRACE(name);
    const fs::path foreign = root_ / name;
    const fs::path sibling = root_ / startscreen::Cp1252ToUtf8(startscreen::Utf8ToCp1252(name));
    ASSERT_NE(foreign, sibling);
    fs::copy(good, foreign, fs::copy_options::recursive);
    fs::copy(good, sibling, fs::copy_options::recursive);
    const auto before = Contents(root_);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"run", foreign.string(), "--now", kNow},
          std::vector<std::string>{"check", foreign.string(), "--now", kNow},
          std::vector<std::string>{"run", good.string(), "--now", kNow, "--module",
                                   (foreign / "Bin" / "StartScreen.ocx").string()},
          std::vector<std::string>{"run", good.string(), "--now", kNow, "--drive",
                                   "c=" + (foreign / "drive-c").string()}}) {
      const Result r = Run(args);
      EXPECT_EQ(r.status, 2) << args[0] << " " << args.back();
      EXPECT_NE(r.err.find("Windows-1252 cannot carry"), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
      auto after = Contents(root_);
      after.erase("stdout"), after.erase("stderr");
      auto expected = before;
      expected.erase("stdout"), expected.erase("stderr");
      EXPECT_EQ(after, expected) << "a file was created or changed";
    }
    fs::remove_all(foreign);
    fs::remove_all(sibling);
  }
}

// A trace or variables file that cannot take the start's output does not pass for a whole one.
TEST_F(CliTest, AnOutputThatCannotBeWrittenGivesStatusTwo) {
  const std::string project = Copy("demo").string();
  for (const auto& [command, option, message] :
       {std::tuple{"run", "--trace", "cannot write the trace file '/dev/full'"},
        std::tuple{"check", "--trace", "cannot write the trace file '/dev/full'"},
        std::tuple{"run", "--vars", "cannot write the variables file '/dev/full'"}}) {
    const Result r = Run({command, project, "--now", kNow, option, "/dev/full"});
    EXPECT_EQ(r.status, 2) << command << " " << option;
    EXPECT_EQ(r.err, std::string("startscreen: ") + message + "\n");
  }
  // Nor does standard output that takes nothing, whatever the command wrote there.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"run", "--help"},
        std::vector<std::string>{"run", project, "--now", kNow}, std::vector<std::string>{"check", project, "--now", kNow},
        std::vector<std::string>{"keys"}, std::vector<std::string>{"init", (root_ / "new").string()}}) {
    const Result r = startscreen::testing::RunProgram(STARTSCREEN_BINARY, args, root_, "/dev/full");
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find("startscreen: cannot write to standard output\n"), std::string::npos) << args[0] << r.err;
  }
}

// --- run

TEST_F(CliTest, RunOfTheDemoHandsOverWithoutAMessageBoxAndTellsEachStage) {
  const fs::path project = Copy("demo");
  const fs::path trace = root_ / "trace.jsonl";
  const Result r = Run({"run", project.string(), "--now", kNow, "--trace", trace.string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* stage : {"resolution: 1280", "values:", "machines: 2 (FM1, FM2)", "programs: 6 started",
                            "pictures:", "journal:", "start recorded: StartTime 09:05:04, StartDate 07.03.2010",
                            "problems: none", "hand-over to picture 2101 after"})
    EXPECT_NE(r.out.find(stage), std::string::npos) << stage << "\n" << r.out;

  const std::string t = Slurp(trace);
  EXPECT_EQ(Count(t, "\"event\":\"message_box\""), 0u);
  EXPECT_EQ(Count(t, "\"event\":\"show_picture\",\"t\":"), 1u);
  for (const std::string& line : Lines(t)) {
    EXPECT_EQ(line.rfind("{\"event\":\"", 0), 0u) << line;
    EXPECT_NE(line.find(",\"t\":"), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with('}')) << line;
  }
  // The companion programs really ran.
  EXPECT_EQ(Count(Slurp(root_ / "startscreen-demo-companions.log"), "\n"), 6u);
}

// Each program start counts once, as started or as one that could not be started.
TEST_F(CliTest, RunCountsEachProgramStartOnce) {
  const Result r = Run({"run", Copy("demo-problems").string(), "--now", kNow});
  EXPECT_NE(r.out.find("\nprograms: 5 started, 1 could not be started\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  FAILED  "), std::string::npos) << r.out;
}

TEST_F(CliTest, TraceToStandardOutputSendsTheSummaryToStandardError) {
  const fs::path project = Copy("demo");
  const Result r = Run({"run", project.string(), "--now", kNow, "--trace", "-"});
  EXPECT_EQ(r.status, 0);
  for (const std::string& line : Lines(r.out)) ASSERT_EQ(line.rfind("{\"event\":", 0), 0u) << line;
  EXPECT_NE(r.err.find("hand-over to picture 2101"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("{\"event\""), std::string::npos);
}

// Scripts read the trace by its names: every record kind with the fields it must carry
// (display_too_small, which has none, is in the test of a screen that is too small).
TEST_F(CliTest, EveryTraceRecordCarriesItsFields) {
  const fs::path project = Copy("demo-problems");
  const Result r = Run({"run", project.string(), "--now", kNow, "--window", "Rtwebbrowser", "--window",
                        "Helptexteditor", "--trace", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::map<std::string, std::vector<std::string>> fields = {
      {"write", {"name", "vt", "value", "byref", "result"}},
      {"read", {"name", "vt", "value", "result"}},
      {"message_box", {"text"}},
      {"error_report", {"number", "description", "source", "report", "first"}},
      {"error_window_close", {}},
      {"show_picture", {"number"}},
      {"process_start", {"command", "show", "ok"}},
      {"window_find", {"title", "found"}},
      {"window_show", {"title", "command"}},
      {"window_activate", {"title"}},
      {"yield", {}},
      {"sleep", {"ms"}},
      {"timer", {"name", "enabled"}},
      {"picture_load", {"path", "ok"}},
      {"file_copy", {"from", "to", "ok"}},
      {"file_delete", {"path", "ok"}},
      {"event", {"name"}},
      {"state", {"fields", "geometry", "objects"}},
  };
  std::map<std::string, size_t> seen;
  std::string state;
  for (const std::string& line : Lines(r.out)) {
    const size_t at = line.find("\"event\":\"") + 9;
    const std::string event = line.substr(at, line.find('"', at) - at);
    ASSERT_TRUE(fields.count(event)) << line;
    ++seen[event];
    EXPECT_NE(line.find(",\"t\":"), std::string::npos) << line;
    for (const std::string& field : fields.at(event))
      EXPECT_NE(line.find(",\"" + field + "\":"), std::string::npos) << field << " in " << line;
    if (event == "state") state = line;
  }
  for (const auto& [event, names] : fields) EXPECT_GT(seen[event], 0u) << event;

  // The last state record, before destruction.
  for (const char* name : {"ResolutionOk", "StartDone", "MachineCount", "SupplierName", "StudioMode", "ModuleName",
                           "TempFolder", "ShowRetryCount", "LogoWidth", "LogoCenterX", "LogoDirection",
                           "LogoPictureStep", "LogoNextMember", "ResolutionWidth", "ResolutionText", "ScaleX",
                           "ScaleY", "ScreenTwipsPerPixelX", "ScreenTwipsPerPixelY", "RightToLeftLanguage"})
    EXPECT_NE(state.find("\"" + std::string(name) + "\":"), std::string::npos) << name;
  for (const char* object : {"CopyRightInd", "Logo(0)", "Logo(1)", "Kelmar", "DesignLabel", "DesignImage",
                             "VersionInd", "ServicePackInd", "UserControl"})
    EXPECT_NE(state.find("\"" + std::string(object) + "\":{\"left\":"), std::string::npos) << object;
  for (const char* member : {"\"width\":", "\"height\":", "\"visible\":", "\"text\":", "\"fontClass\":",
                             "\"fontSize\":", "\"alignment\":", "\"picture\":"})
    EXPECT_NE(state.find(member), std::string::npos) << member;
  for (const char* timer : {"\"TimerLogo\":{\"enabled\":", "\"TimerN\xC3\xA4" "chstesBild\":{\"enabled\":"})
    EXPECT_NE(state.find(timer), std::string::npos) << timer;
  EXPECT_NE(state.find("\"interval\":"), std::string::npos);
}

TEST_F(CliTest, PasswordsAreMaskedEverywhereUnlessShown) {
  const fs::path project = Copy("demo");
  const fs::path trace = root_ / "trace.jsonl", vars = root_ / "vars.json";
  const Result r = Run({"run", project.string(), "--now", kNow, "--trace", trace.string(), "--vars", vars.string()});
  ASSERT_EQ(r.status, 0);
  const Result c = Run({"check", Copy("demo-problems").string(), "--now", kNow});
  for (const std::string& text : {Slurp(trace), Slurp(vars), r.out, c.out, c.err}) {
    for (const char* secret : {"sk1ft", "vedlikehold", "service42", "igangsett"})
      EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(Slurp(vars).find("\"parameter<.pass_2>\":{\"vt\":8,\"value\":\"***\"}"), std::string::npos);
  EXPECT_NE(Slurp(trace).find("\"name\":\"parameter<.pass_3>\",\"vt\":8,\"value\":\"***\""), std::string::npos);
  // The flags of a slot are no secret.
  EXPECT_NE(Slurp(vars).find("\"parameter<.pass_1_tast>\":{\"vt\":11,\"value\":true}"), std::string::npos);

  fs::remove_all(project);
  Copy("demo");
  ASSERT_EQ(Run({"run", project.string(), "--now", kNow, "--show-secrets", "--trace", trace.string(), "--vars",
                 vars.string()}).status, 0);
  EXPECT_NE(Slurp(vars).find("\"parameter<.pass_3>\":{\"vt\":8,\"value\":\"vedlikehold\"}"), std::string::npos);
  EXPECT_NE(Slurp(trace).find("\"value\":\"sk1ft\""), std::string::npos);
  // The files that hold them in the clear are their owner's alone, also when they were there
  // before with wider rights; masked ones are ordinary files.
  for (const fs::path& file : {trace, vars})
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write) << file;
  const fs::path masked = root_ / "masked.json";
  ASSERT_EQ(Run({"run", project.string(), "--now", kNow, "--vars", masked.string()}).status, 0);
  EXPECT_NE(fs::status(masked).permissions() & fs::perms::group_read, fs::perms::none);
}

TEST_F(CliTest, VariablesFileHoldsTheFinalValuesByName) {
  const fs::path project = Copy("demo");
  const fs::path vars = root_ / "vars.json";
  ASSERT_EQ(Run({"run", project.string(), "--now", kNow, "--vars", vars.string()}).status, 0);
  const std::string v = Slurp(vars);
  EXPECT_EQ(v.front(), '{');
  EXPECT_NE(v.find("\"parameter<.maschinenanzahl>\":{\"vt\":2,\"value\":2}"), std::string::npos);
  EXPECT_NE(v.find("\"parameter<.maschinenbez_2>\":{\"vt\":8,\"value\":\"FM2\"}"), std::string::npos);
  // The alarm words were set, then cleared.
  EXPECT_NE(v.find("\"Ch1.FM1_T_zyk_fehler<.mFM1_fehler_32>\":{\"vt\":2,\"value\":0}"), std::string::npos);
}

TEST_F(CliTest, EventsRunInOrderWithStateRecordsAndTheControlIsAlwaysDestroyed) {
  const fs::path project = Copy("demo");
  const Result r = Run({"run", project.string(), "--now", kNow, "--trace", "-", "--events",
                        "show,state,tick:TimerLogo*3,resize:9600x7680,click:Logo"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> handlers;
  size_t states = 0;
  for (const std::string& line : Lines(r.out)) {
    if (line.rfind("{\"event\":\"state\"", 0) == 0) ++states;
    const std::string prefix = "{\"event\":\"event\",";
    if (line.rfind(prefix, 0) != 0) continue;
    const size_t at = line.find("\"name\":\"") + 8;
    const std::string name = line.substr(at, line.find('"', at) - at);
    // The control's own resizing raises the resize event again; count each burst once.
    if (name == "UserControl_Resize" && !handlers.empty() && handlers.back() == name) continue;
    handlers.push_back(name);
  }
  const std::vector<std::string> expected = {"UserControl_Initialize", "UserControl_Show", "TimerLogo_Timer",
                                             "TimerLogo_Timer", "TimerLogo_Timer", "UserControl_Resize",
                                             "Logo_Click", "UserControl_Terminate"};
  EXPECT_EQ(handlers, expected);
  EXPECT_EQ(states, 4u);  // after creation, after show, the state event, before destruction
}

TEST_F(CliTest, WithoutHandOverTheStatusIsThreeAndTheSummarySaysWhy) {
  const fs::path project = Copy("demo");
  // A screen narrower than the configured resolution.
  Result r = Run({"run", project.string(), "--now", kNow, "--screen", "1024x768", "--max-seconds", "15", "--text",
                  "standard.15001=Bildschirm zu klein:", "--trace", (root_ / "t").string()});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("the screen is too small"), std::string::npos) << r.out;
  const std::string t = Slurp(root_ / "t");
  EXPECT_EQ(Count(t, "\"event\":\"display_too_small\""), 1u);
  EXPECT_NE(t.find("\"text\":\"Bildschirm zu klein: 1280 x 1024 pixels.\""), std::string::npos);

  // Events that never leave the start picture.
  r = Run({"run", project.string(), "--now", kNow, "--events", "show,wait:5000"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("no hand-over to picture 2101"), std::string::npos);
}

TEST_F(CliTest, HostOptionsReachTheControl) {
  const fs::path project = Copy("demo");
  const fs::path module = root_ / "elsewhere" / "Bin" / "Visu.ocx";
  const Result r = Run({"run", project.string(), "--now", kNow, "--trace", "-", "--events", "show",
                        "--window", "DataInterFace", "--reject-write", "parameter<.maschinenanzahl>",
                        "--twips-per-pixel", "12", "--screen", "1600x1200", "--module", module.string()});
  EXPECT_EQ(r.status, 3);
  const std::string& t = r.out;
  EXPECT_NE(t.find("\"ModuleName\":\"Visu\""), std::string::npos);
  EXPECT_NE(t.find("\"ScreenTwipsPerPixelX\":12"), std::string::npos);
  EXPECT_NE(t.find("\"title\":\"DataInterFace\",\"found\":true"), std::string::npos);
  EXPECT_EQ(t.find("DataInterface.exe"), std::string::npos);  // already running: not started
  EXPECT_NE(t.find("\"name\":\"parameter<.maschinenanzahl>\",\"vt\":2,\"value\":2,\"byref\":true,\"result\":-"),
            std::string::npos);
  EXPECT_NE(t.find("\"event\":\"error_report\""), std::string::npos);
  // The companion programs are looked for below the module's folder's parent.
  EXPECT_NE(t.find((root_ / "elsewhere").string() + "\\\\Program\\\\Tools\\\\Communication.exe"), std::string::npos);
}

TEST_F(CliTest, DriveLettersInEitherCaseMapToTheirFolder) {
  const fs::path project = Copy("demo");
  const fs::path panel = root_ / "panel-c";
  fs::rename(project / "drive-c", panel);
  Result r = Run({"run", project.string(), "--now", kNow, "--drive", "c=" + panel.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("problems: none"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(panel / "Temp" / "ErrorWin.dat"));  // the start's deletion reached the mapped folder

  // Without the mapping drive C is PROJECT/drive-c, which is gone now: the presets are missing.
  r = Run({"run", project.string(), "--now", kNow});
  EXPECT_NE(r.out.find("KelmarPresets.ini"), std::string::npos) << r.out;
}

TEST_F(CliTest, RealtimeTakesRealPauses) {
  const fs::path project = Copy("demo");
  const auto start = std::chrono::steady_clock::now();
  const Result r = Run({"run", project.string(), "--realtime", "--events", "show,wait:300", "--trace", "-"});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 3);
  // The alarm words' pause of one second and the wait are real time.
  EXPECT_GE(elapsed, std::chrono::milliseconds(1300));
  EXPECT_NE(r.out.find("{\"event\":\"sleep\""), std::string::npos);
  // Timers tick at their real interval: about six logo ticks in 300 ms, never hundreds.
  const size_t ticks = Count(r.out, "\"name\":\"TimerLogo_Timer\"");
  EXPECT_GE(ticks, 1u);
  EXPECT_LE(ticks, 8u);
}

// --- check

TEST_F(CliTest, CheckOfTheDemoPassesStartsNoProgramAndLeavesTheOriginalsAlone) {
  const fs::path project = Copy("demo");
  const auto before = Contents(project);
  // The report page's pictures come from starts of their own, which start no program either.
  const Result r = Run({"check", project.string(), "--now", kNow, "--report", (root_ / "report.html").string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Contents(project), before);
  EXPECT_NE(r.out.find("Message boxes and error reports: none"), std::string::npos) << r.out;
  // The files the start touched, named as a person knows them.
  for (const char* name : {"Parameter/Info.ini", "Parameter/Program.ini", "PicChange.Log", "Help/Help_1280.gif",
                           "C:\\Temp\\ErrorWin.dat", "C:\\Temp\\Halden\\Help\\Help_1280.gif",
                           "Service/Service_Help_1280.gif", "Program/Help/Source_Alarms.html"})
    EXPECT_NE(r.out.find(name), std::string::npos) << name << "\n" << r.out;
  EXPECT_NE(r.out.find("  changed (5): "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  deleted (3): C:\\Temp\\ErrorWin.dat,"), std::string::npos) << r.out;
  // Every program the start would start, with its command line, show state, keys and windows;
  // none of them ran.
  for (const std::string& line :
       {"  documentation program: would start \"" + project.string() + "\\Program\\Tools\\Communication.exe\" (hidden); "
        "enabled by WithDocumentation and RTFD\n",
        "  data interface: would start \"" + project.string() + "\\Program\\DataInterface\\DataInterface.exe\" (normal); "
        "enabled by WithDataInterface, window \"DataInterFace\" not open\n",
        "  help text editor: would start \"" + project.string() +
            "/Program\\Tools\\HelpTextEditor.exe\" /HTML /Alarms /Warnings /MaterialChange (hidden);"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_FALSE(fs::exists(root_ / "startscreen-demo-companions.log"));
  EXPECT_EQ(LastLine(r.out).rfind("Summary: 0 message boxes, 0 error reports, 6 companion programs to start", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("hand-over to picture 2101 after 11 s. Passed."), std::string::npos) << r.out;
}

// The start on the scratch copy waits for no disk: nothing of the copy is kept. A run of the
// project flushes each file it replaces or copies, and its folder, as before.
TEST_F(CliTest, CheckFlushesNothingOfTheCopyAndRunFlushesEachReplacement) {
  const std::optional<std::string> strace = startscreen::testing::FindStrace();
  const bool ci = std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true";
  if (!strace) {
    if (ci) FAIL() << "strace is not installed (scripts/install-deps.sh installs it)";
    GTEST_SKIP() << "SKIPPED: strace is not installed";
  }
  const fs::path project = Copy("demo");
  auto flushes = [&](const std::string& command) {
    const fs::path log = root_ / (command + ".strace");
    startscreen::testing::ProgramSetup setup;
    setup.output = (root_ / "stdout").string();
    setup.error = (root_ / "stderr").string();
    startscreen::testing::LeaveLeakCheckOff(setup);
    const pid_t pid = startscreen::testing::StartProgram(
        {*strace, "-f", "-qq", "-o", log.string(), "-e", "trace=fsync,fdatasync", STARTSCREEN_BINARY, command,
         project.string(), "--now", kNow},
        setup);
    const int status = pid > 0 ? startscreen::testing::WaitForProgram(pid) : -1;
    EXPECT_EQ(status, 0) << Slurp(setup.output) << Slurp(setup.error);
    return Count(Slurp(log), "sync(");
  };
  EXPECT_EQ(flushes("check"), 0u);
  EXPECT_GE(flushes("run"), 6u);  // at least Info.ini, Program.ini and PicChange.Log, each with its folder
}

TEST_F(CliTest, CheckWithRunProgramsStartsThemForReal) {
  const fs::path project = Copy("demo");
  const Result r = Run({"check", project.string(), "--now", kNow, "--run-programs", "--window", "DataInterFace"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("(started for real)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  documentation program: started \""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  data interface: skipped, its window \"DataInterFace\" is open; enabled by WithDataInterface\n"),
            std::string::npos) << r.out;
  EXPECT_EQ(Count(Slurp(root_ / "startscreen-demo-companions.log"), "\n"), 5u);
}

// check passes only when the start raised nothing, every program it would start can run, and
// the hand-over came.
TEST_F(CliTest, CheckFailsForEachThingThatWouldGoWrongOnThePanel) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> spoil;
    std::vector<std::string> options;
    std::string failure;  // what the last line names
  };
  const std::vector<Case> cases = {
      {"the hand-over does not come in time", [](const fs::path&) {}, {"--max-seconds", "5"},
       "Failed: no hand-over to picture 2101."},
      // A missing data interface raises nothing on the panel, but it does not run there either.
      {"a program that is passed over quietly is missing",
       [](const fs::path& p) { fs::remove(p / "Program" / "DataInterface" / "DataInterface.exe"); }, {},
       "Failed: 1 companion program missing or not runnable."},
      {"a program may not be run",
       [](const fs::path& p) {
         fs::permissions(p / "Program" / "Tools" / "Communication.exe", fs::perms::owner_exec | fs::perms::group_exec |
                         fs::perms::others_exec, fs::perm_options::remove);
       },
       {}, "Failed: 1 companion program missing or not runnable."},
      // A resolution of none of the three classes raises nothing, but leaves the screen without height.
      {"a diagnostic of class error",
       [](const fs::path& p) {
         const fs::path ini = p / "Parameter" / "Program.ini";
         std::string text = Slurp(ini);
         text.replace(text.find("Resolution=1280"), 15, "Resolution=1000");
         std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
       },
       {}, "Failed: 1 diagnostic of class error."},
      {"a program is no program",
       [](const fs::path& p) { std::ofstream(p / "Program" / "LineDisplay" / "LineDisplay.exe") << "MZ not here"; }, {},
       "Failed: 1 companion program missing or not runnable."},
      // The variant is there, but a folder stands where it goes: the panel keeps the old picture.
      {"a picture variant cannot be put in place",
       [](const fs::path& p) {
         fs::remove(p / "Help" / "Help_1280.gif");
         fs::create_directory(p / "Help" / "Help_1280.gif");
       },
       {}, "Failed: 1 picture variant not put in place."},
  };
  for (const Case& c : cases) {
    const fs::path project = root_ / "spoiled";
    fs::remove_all(project);
    fs::copy(fs::path(STARTSCREEN_SOURCE_DIR) / "examples" / "demo", project, fs::copy_options::recursive);
    c.spoil(project);
    std::vector<std::string> args{"check", project.string(), "--now", kNow};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
    EXPECT_NE(LastLine(r.out).find(c.failure), std::string::npos) << c.name << "\n" << r.out;
  }
}

TEST_F(CliTest, CheckLeavesATemporaryFolderOfThisMachineAsItWas) {
  const fs::path project = Copy("demo");
  // TEMPVISU names a folder outside the project and the drive folders, with the error
  // window's file and a temporary picture copy the start deletes, and a file of its own.
  const fs::path temp = root_ / "visu-temp";
  fs::create_directories(temp / "Halden" / "Help");
  fs::copy_file(project / "drive-c" / "Temp" / "ErrorWin.dat", temp / "ErrorWin.dat");
  fs::copy_file(project / "drive-c" / "Temp" / "Halden" / "Help" / "Help_1280.gif",
                temp / "Halden" / "Help" / "Help_1280.gif");
  std::ofstream(temp / "other.txt") << "not the start's";
  const auto before = Contents(temp);
  setenv("TEMPVISU", temp.c_str(), 1);
  const Result r = Run({"check", project.string(), "--now", kNow});
  unsetenv("TEMPVISU");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Contents(temp), before);
  for (const std::string& line : {"deleted (2): " + (temp / "ErrorWin.dat").string() + ",",
                                 (temp / "Halden" / "Help" / "Help_1280.gif").string()})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_EQ(r.out.find("other.txt"), std::string::npos);
}

TEST_F(CliTest, CheckRefusesADriveFolderThatHoldsItsScratchFolder) {
  const fs::path project = Copy("demo");
  // TMPDIR is root_, so the scratch folder would lie inside the drive folder.
  const Result r = Run({"check", project.string(), "--now", kNow, "--drive", "D=" + root_.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("the folder " + root_.string() + " holds the scratch folder"), std::string::npos) << r.err;
  EXPECT_EQ(Count(r.err, "\n"), 1u);
}

TEST_F(CliTest, CheckOfTheProblemDemoNamesEachProblemOnceOnOneScreen) {
  const fs::path project = Copy("demo-problems");
  const auto before = Contents(project);
  const Result r = Run({"check", project.string(), "--now", kNow});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Contents(project), before);
  const std::string& o = r.out;
  // The missing presets file: the language at creation, then five presets, each once.
  for (const char* line :
       {"Missing entries (12, 12 message boxes; add them to their file):\n",
        "  C:\\KelmarPresets.ini [Project] Language: 1 message box from LoadIniInteger in UserControl_Initialize, "
        "took -1; wrote Ch-1.param_client<.sprache> = ",
        "  C:\\KelmarPresets.ini [Project] ActualMachine: 1 message box from LoadIniInteger in UserControl_Show, "
        "took -1; wrote Ch-1.intern<.aktuelle_maschine> = -1\n",
        // Missing entries of the INI document, named by file, section and key.
        "  Parameter\\Program.ini [Machine2] NumberOfServos: 1 message box from InputIniInteger in UserControl_Show, "
        "took -1; wrote parameter<.servo_anzahl_2> = -1\n",
        // The password stays masked here too.
        "  Parameter\\Program.ini [Password4] Word: 1 message box from InputIniString in UserControl_Show, "
        "took empty text; wrote parameter<.pass_4> = \"***\"\n",
        // The missing supplier logo, with its path in the original project.
        "  message box during UserControl_Show, raised by HoleBild (picture loader): \"Picture '"})
    EXPECT_NE(o.find(line), std::string::npos) << line << "\n" << o;
  EXPECT_NE(o.find(project.string() + "/StartScreen\\StartScreen_NordpackLogo.bmp' can not be loaded !\""),
            std::string::npos) << o;
  // The missing remote control host: the start's error report, and the program listed as one
  // that cannot start.
  EXPECT_NE(o.find("  error report during UserControl_Show, procedure UserControl_Show: error 53 File not found "
                   "(source StartScreen); file Program/LineDisplay/DXHHost.exe\n"),
            std::string::npos) << o;
  EXPECT_NE(o.find("  remote control host: CANNOT START \"" + project.string() + "\\Program\\LineDisplay\\DXHHost.exe\" "
                   "(minimized): the program is missing or cannot be run"),
            std::string::npos) << o;
  EXPECT_NE(LastLine(o).find("Failed: 13 message boxes, 1 error report, 1 companion program missing or not runnable, "
                             "2 diagnostics of class error."),
            std::string::npos) << o;
  EXPECT_EQ(o.find("startscreen-check-"), std::string::npos) << "a scratch path leaked into the report";
  EXPECT_LE(Lines(o).size(), 50u) << o;
}

// A project that reads nothing of Program.ini retries its start: each missing entry is named
// once with the number of its message boxes, and the retries once.
TEST_F(CliTest, CheckNamesEachMissingEntryOnceOverTheRetries) {
  const fs::path project = Copy("demo");
  std::ofstream(project / "Parameter" / "Program.ini", std::ios::trunc).flush();
  const Result r = Run({"check", project.string(), "--now", kNow});
  EXPECT_EQ(r.status, 1);
  const std::string& o = r.out;
  EXPECT_EQ(Count(o, "[Project] NumberOfMachines:"), 1u) << o;
  EXPECT_NE(o.find("  Parameter\\Program.ini [Project] NumberOfMachines: 7 message boxes from InputIniInteger in "
                   "UserControl_Show, took -1; wrote parameter<.maschinenanzahl> = -1\n"),
            std::string::npos) << o;
  EXPECT_EQ(Count(o, "The start was retried"), 1u);
  EXPECT_NE(o.find("The start was retried 6 times: no machine is configured (NumberOfMachines); 5 message boxes "
                   "\"N. trial: no connection\".\n"),
            std::string::npos) << o;
  EXPECT_EQ(Count(o, "trial: no connection\"\n"), 0u) << "a retry message listed one by one";
  EXPECT_NE(o.find("  data interface: disabled, as WithDataInterface is missing; enabled by WithDataInterface\n"),
            std::string::npos) << o;
  EXPECT_LE(Lines(o).size(), 60u) << o;
}

// --- Projects the start can only read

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

// --- Stopping: real signals to a real start, and a reader that goes away.

// Starts the program with standard output to `out` (a descriptor) and standard error to a
// file; returns its process number.
pid_t Spawn(const std::vector<std::string>& args, int out, const std::string& errPath) {
  std::vector<std::string> argv{STARTSCREEN_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  startscreen::testing::ProgramSetup setup;
  setup.outputDescriptor = out;
  setup.error = errPath;
  return startscreen::testing::StartProgram(std::move(argv), setup);
}

// The scratch folders of check left below TMPDIR (root_ in these tests).
size_t ScratchFoldersLeft(const fs::path& root) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(root))
    n += e.path().filename().string().rfind("startscreen-check-", 0) == 0;
  return n;
}

// Waits until `file` holds the state record after the show: the start is under way.
bool WaitForTheShow(const fs::path& file) {
  for (int i = 0; i < 6000; ++i) {
    if (Slurp(file).find("\"event\":\"state\"") != std::string::npos &&
        Slurp(file).find("UserControl_Show") != std::string::npos)
      return true;
    usleep(10000);
  }
  return false;
}

TEST_F(CliTest, ASignalEndsTheStartWithItsStatusAWholeTraceAndNoScratchFolder) {
  const fs::path project = Copy("demo");
  struct Case {
    const char* command;
    int signal;
    int status;
  };
  for (const Case& c : {Case{"run", SIGINT, 130}, Case{"check", SIGINT, 130}, Case{"check", SIGTERM, 143},
                        Case{"run", SIGTERM, 143}}) {
    const fs::path trace = root_ / "trace.jsonl";
    fs::remove(trace);
    const int out = ::open((root_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Real time and a long wait: only the signal ends this start.
    const pid_t pid = Spawn({c.command, project.string(), "--realtime", "--events", "show,wait:600000", "--trace",
                             trace.string()}, out, (root_ / "stderr").string());
    ::close(out);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForTheShow(trace)) << c.command;
    ASSERT_EQ(::kill(pid, c.signal), 0);
    EXPECT_EQ(startscreen::testing::WaitForProgram(pid), c.status) << c.command << " " << c.signal;
    const std::string t = Slurp(trace);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), '\n');
    for (const std::string& line : Lines(t)) {
      EXPECT_EQ(line.rfind("{\"event\":\"", 0), 0u) << line;
      EXPECT_TRUE(line.ends_with('}')) << line;
    }
    // The control was still destroyed, as at every end.
    EXPECT_NE(t.find("\"name\":\"UserControl_Terminate\""), std::string::npos) << c.command;
    EXPECT_EQ(ScratchFoldersLeft(root_), 0u) << c.command;
    EXPECT_NE(Slurp(root_ / "stderr").find("stopped by signal " + std::to_string(c.signal)), std::string::npos)
        << c.command << " " << c.signal << ": " << Slurp(root_ / "stderr");
  }
}

TEST_F(CliTest, AReaderThatGoesAwayEndsTheStartWithStatus141AndNoScratchFolder) {
  const fs::path project = Copy("demo");
  for (const char* command : {"run", "check"}) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);  // the child keeps no read end of its own
    const pid_t pid = Spawn({command, project.string(), "--realtime", "--events", "show,wait:600000", "--trace", "-"},
                            pipeEnds[1], (root_ / "stderr").string());
    ::close(pipeEnds[1]);
    ASSERT_GT(pid, 0);
    // Read the first records, as `| head` does, then go away.
    char buffer[4096];
    ASSERT_GT(::read(pipeEnds[0], buffer, sizeof buffer), 0);
    ::close(pipeEnds[0]);
    EXPECT_EQ(startscreen::testing::WaitForProgram(pid), 141) << command;
    EXPECT_EQ(ScratchFoldersLeft(root_), 0u) << command;
  }
}

}  // namespace
