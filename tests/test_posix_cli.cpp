// The startscreen program as a user runs it: commands, options, events, exit status, usage
// errors, masked passwords, and check on the demo projects with the originals left alone.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/Scratch.h"
#include "runtime/Cp1252.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

// A scratch folder with copies of the demo projects; removed afterwards.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_.path();
    // The demo's stand-in programs note their starts below TMPDIR.
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir) oldTmpdir_ = tmpdir;
    setenv("TMPDIR", root_.c_str(), 1);
  }
  void TearDown() override {
    if (oldTmpdir_.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmpdir_.c_str(), 1);
  }

  fs::path Copy(const std::string& example) {
    const fs::path to = root_ / example;
    fs::copy(fs::path(STARTSCREEN_SOURCE_DIR) / "examples" / example, to, fs::copy_options::recursive);
    return to;
  }

  Result Run(const std::vector<std::string>& args) {
    const std::string outPath = (root_ / "stdout").string(), errPath = (root_ / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{STARTSCREEN_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Result r;
    if (posix_spawn(&pid, STARTSCREEN_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    return r;
  }

  // Every file below a folder with its content.
  static std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) all[fs::relative(e.path(), folder).string()] = Slurp(e.path());
    return all;
  }

  startscreen::host::ScratchFolder scratch_{"startscreen-cli-"};  // removed with everything in it
  fs::path root_;
  std::string oldTmpdir_;
};

const std::string kNow = "2010-03-07 09:05:03";

// --- Help and version

TEST_F(CliTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  for (const Case& c : {Case{{"--help"}, "usage: startscreen COMMAND"},
                        Case{{"run", "--help"}, "usage: startscreen run PROJECT"},
                        Case{{"check", "--help"}, "usage: startscreen check PROJECT"},
                        Case{{"--version"}, "startscreen "}}) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    if (c.args[0] != "--version") {
      EXPECT_NE(r.out.find("example"), std::string::npos) << r.out;
    }
    EXPECT_EQ(r.err, "");
  }
  // Each command's help names every option of the contract.
  const Result run = Run({"run", "--help"});
  for (const char* option : {"--drive", "--module", "--screen", "--twips-per-pixel", "--window", "--text",
                             "--reject-write", "--events", "--max-seconds", "--now", "--realtime", "--user-mode",
                             "--trace", "--vars", "--show-secrets"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// --- Usage errors: one line on standard error, nothing on standard output, status 2.

TEST_F(CliTest, UsageErrorsGiveOneLineAndStatusTwo) {
  const std::string project = Copy("demo").string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"start", project},
      {"run"},
      {"check"},
      {"run", (root_ / "no-such-folder").string()},
      {"run", (fs::path(project) / "Parameter" / "Program.ini").string()},
      {"run", project, "--frobnicate"},
      {"run", project, project},
      {"run", project, "--drive"},
      {"run", project, "--drive", "CC=/tmp"},
      {"run", project, "--screen", "1280"},
      {"run", project, "--screen", "axb"},
      {"run", project, "--twips-per-pixel", "0"},
      {"run", project, "--text", "=x"},
      {"run", project, "--events", "show,jump"},
      {"run", project, "--events", "click:Nowhere"},
      {"run", project, "--events", "tick:TimerLogo*x"},
      {"run", project, "--events", "wait:-5"},
      {"run", project, "--events", "wait:9223372036854775807"},
      {"run", project, "--events", "tick:TimerLogo*4294967297"},
      {"run", project, "--events", "resize:100"},
      {"run", project, "--events", "show,,state"},
      {"run", project, "--events", "show:1"},
      {"run", project, "--events", "terminate,show"},
      {"run", project, "--max-seconds", "-1"},
      {"run", project, "--now", "2010-02-30 10:00:00"},
      {"run", project, "--now", "yesterday"},
      {"run", project, "--now", kNow, "--realtime"},
      {"run", project, "--user-mode", "maybe"},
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
    EXPECT_EQ(line.back(), '}') << line;
  }
  // The companion programs really ran.
  EXPECT_EQ(Count(Slurp(root_ / "startscreen-demo-companions.log"), "\n"), 6u);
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

TEST_F(CliTest, UserModeFalseKeepsTheLogoStill) {
  const fs::path project = Copy("demo");
  const Result still = Run({"run", project.string(), "--now", kNow, "--user-mode", "false", "--trace", "-"});
  const Result turning = Run({"run", project.string(), "--now", kNow, "--trace", "-"});
  EXPECT_EQ(Count(still.out, "StartScreen_Logo_1.bmp"), 0u);
  EXPECT_GT(Count(turning.out, "StartScreen_Logo_1.bmp"), 0u);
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

TEST_F(CliTest, CheckOfTheDemoFindsNoProblemAndLeavesTheOriginalsAlone) {
  const fs::path project = Copy("demo");
  const auto before = Contents(project);
  const Result r = Run({"check", project.string(), "--now", kNow});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Contents(project), before);
  EXPECT_NE(r.out.find("Summary: 0 message boxes, 0 error reports, 6 companion programs started"),
            std::string::npos) << r.out;
  // The files the start touched, named as a person knows them.
  for (const char* line : {"changed  Parameter/Info.ini", "changed  Parameter/Program.ini", "changed  PicChange.Log",
                           "changed  Help/Help_1280.gif", "deleted  C:\\Temp\\ErrorWin.dat",
                           "deleted  C:\\Temp\\Halden\\Help\\Help_1280.gif", "created  Service/Service_Help_1280.gif",
                           "created  Program/Help/Source_Alarms.html"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_NE(r.out.find("started \"" + project.string() + "\\Program\\Tools\\Communication.exe\" (hidden)"),
            std::string::npos) << r.out;
  EXPECT_EQ(Lines(r.out).back().rfind("Summary: ", 0), 0u);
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
  for (const std::string& line : {"deleted  " + (temp / "ErrorWin.dat").string(),
                                 "deleted  " + (temp / "Halden" / "Help" / "Help_1280.gif").string()})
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

TEST_F(CliTest, CheckOfTheProblemDemoListsEachProblemWithItsCause) {
  const fs::path project = Copy("demo-problems");
  const auto before = Contents(project);
  const Result r = Run({"check", project.string(), "--now", kNow});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Contents(project), before);
  const std::string& o = r.out;
  // The missing presets file: the language at creation, then five presets.
  EXPECT_NE(o.find("during UserControl_Initialize, raised by LoadIni (profile-file reader)\n"
                   "     \"File 'C:\\KelmarPresets.ini' or Section [Project] or Entry 'Language' not found\"\n"
                   "     file C:\\KelmarPresets.ini, section [Project], key 'Language'"),
            std::string::npos) << o;
  EXPECT_NE(o.find("key 'FormatOfDate'"), std::string::npos);
  // Missing entries of the INI document, named by file, section and key.
  EXPECT_NE(o.find("raised by InputIni (reader of the INI document)"), std::string::npos);
  EXPECT_NE(o.find("section [Machine2], key 'NumberOfServos'"), std::string::npos) << o;
  EXPECT_NE(o.find("file " + project.string() + "/Parameter\\Program.ini, section [Password4], key 'Word'"),
            std::string::npos) << o;
  // The missing supplier logo, with its path in the original project.
  EXPECT_NE(o.find("raised by HoleBild (picture loader)"), std::string::npos);
  EXPECT_NE(o.find("picture " + project.string() + "/StartScreen\\StartScreen_NordpackLogo.bmp"), std::string::npos);
  // The missing remote control host: a failed start and an error report of the start sequence.
  EXPECT_NE(o.find("error report during UserControl_Show, procedure UserControl_Show\n     error "),
            std::string::npos) << o;
  EXPECT_NE(o.find("FAILED  \"" + project.string() + "\\Program\\LineDisplay\\DXHHost.exe\""), std::string::npos);
  EXPECT_NE(o.find("Summary: 13 message boxes, 1 error report"), std::string::npos) << o;
  EXPECT_EQ(o.find("startscreen-check-"), std::string::npos) << "a scratch path leaked into the report";
}

}  // namespace
