// The startscreen program as a user runs it: usage errors, paths and outputs it refuses, and
// run with its options, events, traces, variables files, masked passwords and exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/Cp1252.h"
#include "support/CliWorld.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

using startscreen::testing::CliTest;
using startscreen::testing::Count;
using startscreen::testing::Lines;
using startscreen::testing::Result;
using startscreen::testing::Slurp;
using startscreen::testing::kNow;

// --- Usage errors through the program itself (the parser's own cases are in process): one
// line on standard error, nothing on standard output, status 2.

TEST_F(CliTest, UsageErrorsGiveOneLineAndStatusTwo) {
  const std::string project = Copy("demo").string();
  // Four mistakes of different kinds: an event name that is not known after one that is, a file
  // where the project folder belongs, and a trace and a variables file in a folder that does not
  // exist. The project itself is a good copy, so that nothing else can be the reason for status 2.
  const std::vector<std::vector<std::string>> cases = {
      {"run", project, "--events", "show,jump"},
      {"run", (fs::path(project) / "Parameter" / "Program.ini").string()},
      {"run", project, "--trace", (root_ / "no-such-folder" / "t.jsonl").string()},
      {"check", project, "--vars", (root_ / "no-such-folder" / "v.json").string()},
  };
  // The arguments are joined into one text for the failure messages, since the cases have no names
  // of their own. Exactly one line break in standard error proves the single line, and a reverse
  // search limited to position 0 proves that the line starts with the program's name.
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
  // The first literal is split before its "d" because a hex escape takes in all hex digits that
  // follow: "\xB3d" would be read as one escape too large for a char. The third name is not valid
  // UTF-8 at all, so the refusal has to cover undecodable bytes as well as letters that lie
  // outside the code page.
  for (const std::string name : {"\xC5\x81\xC3\xB3" "d\xC5\xBA 3",                       // Łódź 3
                                 "\xD0\x9B\xD0\xB8\xD0\xBD\xD0\xB8\xD1\x8F 3",      // Линия 3
                                 "Linie\xF8 3"}) {                                  // a stray byte
    SCOPED_TRACE(name);
    const fs::path foreign = root_ / name;
    // Converting to Windows-1252 and back gives the name that a lossy conversion would have used.
    // The sibling really exists, so a program that went on with the converted path would find a
    // whole project there and change it, which the comparison below would show.
    const fs::path sibling = root_ / startscreen::Cp1252ToUtf8(startscreen::Utf8ToCp1252(name));
    // If the conversion kept the name, both copies would go to the same folder and the comparison
    // would prove nothing, so the test stops here.
    ASSERT_NE(foreign, sibling);
    fs::copy(good, foreign, fs::copy_options::recursive);
    fs::copy(good, sibling, fs::copy_options::recursive);
    // Taken after both copies are made and anew for each name, so that the listing holds exactly
    // the folders that this pass works with.
    const auto before = Contents(root_);
    // The foreign path comes in by four ways: as the project of run, as the project of check, as
    // the module and as the folder of a drive. The last two use the good project, so the refusal
    // there can come only from the option's value.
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
      // The entries named stdout and stderr are taken out of both listings, so that differing
      // program output does not count as a changed file. The listing made before the runs is
      // copied first, because the following argument lists are compared with it too.
      after.erase("stdout"), after.erase("stderr");
      auto expected = before;
      expected.erase("stdout"), expected.erase("stderr");
      EXPECT_EQ(after, expected) << "a file was created or changed";
    }
    // Both folders go before the next name is tried, so the next listing holds none of this pass's
    // copies.
    fs::remove_all(foreign);
    fs::remove_all(sibling);
  }
}

// A trace or variables file that cannot take the start's output does not pass for a whole one.
TEST_F(CliTest, AnOutputThatCannotBeWrittenGivesStatusTwo) {
  const std::string project = Copy("demo").string();
  // The device /dev/full can be opened, but writes to it fail with "no space left". The error
  // therefore arises while the output is written or flushed, unlike the missing folder in the
  // usage test, where the file cannot be created at all.
  for (const auto& [command, option, message] :
       {std::tuple{"run", "--trace", "cannot write the trace file '/dev/full'"},
        std::tuple{"check", "--trace", "cannot write the trace file '/dev/full'"},
        std::tuple{"run", "--vars", "cannot write the variables file '/dev/full'"}}) {
    const Result r = Run({command, project, "--now", kNow, option, "/dev/full"});
    EXPECT_EQ(r.status, 2) << command << " " << option;
    // The whole of standard error is compared, so a second message or a repeated one would fail
    // the test too.
    EXPECT_EQ(r.err, std::string("startscreen: ") + message + "\n");
  }
  // Nor does standard output that takes nothing, whatever the command wrote there.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"run", "--help"},
        std::vector<std::string>{"run", project, "--now", kNow}, std::vector<std::string>{"check", project, "--now", kNow},
        std::vector<std::string>{"keys"}, std::vector<std::string>{"init", (root_ / "new").string()}}) {
    // Here the program is run directly, because the last argument sends its standard output to the
    // full device. The message is searched for and not compared whole, so other text on standard
    // error is allowed.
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

  // The trace holds one JSON object a line: the event name comes first, the time stamp "t" follows
  // somewhere after it, and the closing brace ends the line. Exactly one show_picture record means
  // that the hand-over was asked for once and not repeated.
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
  // The line breaks at both ends make the search match the whole summary line. Five started and
  // one refused add up to six, so the refused program is not also counted among the started ones.
  EXPECT_NE(r.out.find("\nprograms: 5 started, 1 could not be started\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  FAILED  "), std::string::npos) << r.out;
}

// With "-" the trace has standard output to itself, so that a script can parse each line of it.
// The test checks both directions: no summary line among the records, and no record in the
// summary.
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
  // The plain demo raises no message box, so the project with problems is used, together with two
  // windows named as present. The run has to produce each kind of record in the table at least
  // once, or the check after the loop fails.
  const fs::path project = Copy("demo-problems");
  const Result r = Run({"run", project.string(), "--now", kNow, "--window", "Rtwebbrowser", "--window",
                        "Helptexteditor", "--trace", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  // An empty list stands for a record that needs nothing beyond its event name and time. A new
  // kind of record has to be entered here, because the loop below stops at a name that the table
  // does not hold.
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
    // The 9 is the length of the searched text "event":" with its quotes and colon. In
    // {"event":"read", it is found at position 1, so the name starts at 10 and ends before the
    // quote at 14, which gives the four letters of read.
    const size_t at = line.find("\"event\":\"") + 9;
    const std::string event = line.substr(at, line.find('"', at) - at);
    // This has to stop the test and not just note a failure, since the lookup of the fields
    // further down throws for a name that is not in the table.
    ASSERT_TRUE(fields.count(event)) << line;
    ++seen[event];
    EXPECT_NE(line.find(",\"t\":"), std::string::npos) << line;
    for (const std::string& field : fields.at(event))
      EXPECT_NE(line.find(",\"" + field + "\":"), std::string::npos) << field << " in " << line;
    // Each state record replaces the one before, so after the loop the text is that of the last
    // one.
    if (event == "state") state = line;
  }
  // Reading a missing name from the counting map enters it with zero, so a kind of record that did
  // not occur shows up as a failed expectation under its own name.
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
  // The second timer's name contains an umlaut in UTF-8. Its literal is split after the escape
  // because the "c" that follows is a hex digit and would be read as part of it.
  for (const char* timer : {"\"TimerLogo\":{\"enabled\":", "\"TimerN\xC3\xA4" "chstesBild\":{\"enabled\":"})
    EXPECT_NE(state.find(timer), std::string::npos) << timer;
  EXPECT_NE(state.find("\"interval\":"), std::string::npos);
}

// The secrets are looked for as plain text in the trace, the variables file and the printed
// output, so it does not matter under which name or in which record one might appear. The later
// searches for "***" show that the entries are still there with their type and were not simply
// left out.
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

  // The first run has changed the project, so a fresh copy is put at the same place before the
  // second run. The trace and variables files stay where they are on purpose: the run with secrets
  // has to narrow the rights of files that already exist.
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
  // This needs a new file name, because the variables file from before is now readable by its
  // owner alone. The group's right to read also depends on the umask, which has to leave it.
  const fs::path masked = root_ / "masked.json";
  ASSERT_EQ(Run({"run", project.string(), "--now", kNow, "--vars", masked.string()}).status, 0);
  EXPECT_NE(fs::status(masked).permissions() & fs::perms::group_read, fs::perms::none);
}

// The values are compared with their name, type and value in one piece, so a right value under a
// wrong name does not pass. The count of 2 agrees with the second machine FM2.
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

// The expected list starts and ends with two handlers that no option asks for: the program itself
// creates the control before the first event and destroys it after the last. The item with *3 has
// to give three separate timer records.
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
    // The 8 is the length of "name":" with its quotes and colon, so the handler's name runs from
    // there to the next quote. Lines of other kinds have been skipped before this, as they may
    // have no such field.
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

// Two different causes give the same status 3: a screen that is too small and events that end too
// early. The summary text is what tells them apart, so both are checked.
TEST_F(CliTest, WithoutHandOverTheStatusIsThreeAndTheSummarySaysWhy) {
  const fs::path project = Copy("demo");
  // A screen narrower than the configured resolution.
  Result r = Run({"run", project.string(), "--now", kNow, "--screen", "1024x768", "--max-seconds", "15", "--text",
                  "standard.15001=Bildschirm zu klein:", "--trace", (root_ / "t").string()});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("the screen is too small"), std::string::npos) << r.out;
  const std::string t = Slurp(root_ / "t");
  // The message in the trace is the text given with --text, followed by the size the project
  // needs, 1280 x 1024, and not by the 1024 x 768 of the screen.
  EXPECT_EQ(Count(t, "\"event\":\"display_too_small\""), 1u);
  EXPECT_NE(t.find("\"text\":\"Bildschirm zu klein: 1280 x 1024 pixels.\""), std::string::npos);

  // Events that never leave the start picture.
  r = Run({"run", project.string(), "--now", kNow, "--events", "show,wait:5000"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("no hand-over to picture 2101"), std::string::npos);
}

TEST_F(CliTest, HostOptionsReachTheControl) {
  const fs::path project = Copy("demo");
  // Nothing is created at this path, as the module is used just for its name and place: Visu.ocx
  // gives the module name Visu, and the folder above Bin is where the companion programs are
  // looked for. In the trace their path has doubled backslashes, since JSON escapes them.
  const fs::path module = root_ / "elsewhere" / "Bin" / "Visu.ocx";
  const Result r = Run({"run", project.string(), "--now", kNow, "--trace", "-", "--events", "show",
                        "--window", "DataInterFace", "--reject-write", "parameter<.maschinenanzahl>",
                        "--twips-per-pixel", "12", "--screen", "1600x1200", "--module", module.string()});
  // Only the show event is given, so the start does not get as far as the hand-over, and 3 is the
  // expected status and not a sign that an option was refused.
  EXPECT_EQ(r.status, 3);
  const std::string& t = r.out;
  EXPECT_NE(t.find("\"ModuleName\":\"Visu\""), std::string::npos);
  EXPECT_NE(t.find("\"ScreenTwipsPerPixelX\":12"), std::string::npos);
  EXPECT_NE(t.find("\"title\":\"DataInterFace\",\"found\":true"), std::string::npos);
  EXPECT_EQ(t.find("DataInterface.exe"), std::string::npos);  // already running: not started
  // The search text ends at the minus sign, so any negative result of the rejected write is
  // accepted. The value 2 is still recorded, which shows that the write was tried, and the error
  // report below is its consequence.
  EXPECT_NE(t.find("\"name\":\"parameter<.maschinenanzahl>\",\"vt\":2,\"value\":2,\"byref\":true,\"result\":-"),
            std::string::npos);
  EXPECT_NE(t.find("\"event\":\"error_report\""), std::string::npos);
  // The companion programs are looked for below the module's folder's parent.
  EXPECT_NE(t.find((root_ / "elsewhere").string() + "\\\\Program\\\\Tools\\\\Communication.exe"), std::string::npos);
}

TEST_F(CliTest, DriveLettersInEitherCaseMapToTheirFolder) {
  const fs::path project = Copy("demo");
  const fs::path panel = root_ / "panel-c";
  // Moving the folder out of the project leaves the default place of drive C empty. The first run
  // can then succeed only through the mapping, given with a small letter, and the second run shows
  // what happens without it.
  fs::rename(project / "drive-c", panel);
  Result r = Run({"run", project.string(), "--now", kNow, "--drive", "c=" + panel.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("problems: none"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(panel / "Temp" / "ErrorWin.dat"));  // the start's deletion reached the mapped folder

  // Without the mapping drive C is PROJECT/drive-c, which is gone now: the presets are missing.
  r = Run({"run", project.string(), "--now", kNow});
  EXPECT_NE(r.out.find("KelmarPresets.ini"), std::string::npos) << r.out;
}

// The lower limit is firm: one second for the alarm words and 300 ms for the wait make 1300 ms.
// There is no upper limit on the elapsed time, because starting the program takes time as well.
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
  // The limits leave room around the expected six: a busy machine may deliver fewer ticks, but at
  // least one has to come, and more than eight would mean that the timer does not keep to its
  // interval.
  EXPECT_GE(ticks, 1u);
  EXPECT_LE(ticks, 8u);
}

}  // namespace
