// The startscreen command line in process: which arguments give which command and options,
// and which give a usage error; help and version after any command; what the output files
// may not replace; and standard output checked at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "host/check/CheckCommand.h"
#include "host/commands/Cli.h"
#include "host/commands/CommandTable.h"
#include "host/commands/RunCommand.h"
#include "host/preview/PreviewCommand.h"
#include "host/scratch/Scratch.h"

namespace {

namespace fs = std::filesystem;
using namespace startscreen::host;

// Labels a failed check with the arguments that caused it. Each argument is followed by a blank,
// the last one too, so that text streamed after it stays apart; an empty argument shows only as an
// extra blank.
std::string Shown(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += a + " ";
  return s;
}

// The form in which the tests expect parsed paths: taken from the working directory and tidied as
// text only, so the path need not exist.
std::string Absolute(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

struct Answer {
  int status;
  std::string out, err;
};

// Runs a whole command line in this process, as the program would get it without its own name in
// front, and catches both streams as text. Tests of a successful parse use ParseCommand instead,
// since a valid run command given here would start the project.
Answer Program(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunStartscreen(args, out, err);
  return {status, out.str(), err.str()};
}

// Parses options for run behind a fixed PROJECT operand and hands back the options. The operand
// ends with "/" on purpose: the defaults case below expects the project path without it.
RunOptions ParsedRun(const std::vector<std::string>& options) {
  std::vector<std::string> args{"some/Project/"};
  args.insert(args.end(), options.begin(), options.end());
  auto result = ParseCommand(RunCommandRows(), args);
  // A usage error is recorded as a test failure with its message, and empty options go back, so
  // that the caller continues instead of std::get throwing on the wrong alternative.
  if (const auto* usage = std::get_if<UsageError>(&result)) {
    ADD_FAILURE() << Shown(args) << ": " << usage->message;
    return {};
  }
  return std::get<RunOptions>(result);
}

TEST(CommandLine, HelpAndVersionAnswerAfterEveryCommand) {
  struct Case {
    std::vector<std::string> args;
    std::string opening;
  };
  // A request for help or the version wins over whatever else is wrong with the line: check with
  // the unknown option --frobnicate still answers its help, and run P --version does not look for
  // a folder P. The version is matched only up to "2.", so a new minor version needs no change
  // here.
  const Case cases[] = {
      {{"--help"}, "usage: startscreen COMMAND"},
      {{"-h"}, "usage: startscreen COMMAND"},
      {{"help"}, "usage: startscreen COMMAND"},
      {{"help", "run"}, "usage: startscreen run PROJECT"},
      {{"help", "init"}, "usage: startscreen init DIR"},
      {{"run", "--help"}, "usage: startscreen run PROJECT"},
      {{"check", "P", "--frobnicate", "-h"}, "usage: startscreen check PROJECT"},
      {{"preview", "--help"}, "usage: startscreen preview PROJECT -o FILE.svg"},
      {{"init", "x", "--help"}, "usage: startscreen init DIR"},
      {{"keys", "--help"}, "usage: startscreen keys"},
      {{"--version"}, "startscreen 2."},
      {{"run", "P", "--version"}, "startscreen 2."},
      {{"keys", "--version"}, "startscreen 2."},
      {{"init", "--version"}, "startscreen 2."},
  };
  for (const Case& c : cases) {
    const Answer a = Program(c.args);
    EXPECT_EQ(a.status, 0) << Shown(c.args) << a.err;
    // rfind from position 0 can match only at the very start, so this tests a prefix without
    // searching the rest of the text.
    EXPECT_EQ(a.out.rfind(c.opening, 0), 0u) << Shown(c.args) << a.out;
    EXPECT_EQ(a.err, "");
  }
  // The program's help lists every command of the table, and each command's help every
  // option of its rows, its exit statuses and examples.
  const std::string program = Program({"--help"}).out;
  // The names come from the command table itself, so a command or option added there is checked
  // with no change here. Its help must keep the layout searched for: two blanks before a command's
  // name and one after it, then the "exit status:" and "examples:" headings each on a line of
  // their own, the first example starting with the command.
  for (const CommandRow& row : CommandTable()) {
    EXPECT_NE(program.find("\n  " + row.name + " "), std::string::npos) << row.name;
    const std::string help = Program({row.name, "--help"}).out;
    for (const std::string& option : row.optionNames()) EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(help.find("\nexit status:\n  0 "), std::string::npos) << help;
    EXPECT_NE(help.find("\nexamples:\n  startscreen " + row.name), std::string::npos) << help;
  }
  // run's help names every option of the contract.
  const std::string run = Program({"run", "--help"}).out;
  // This list is written out by hand because the loop above takes its names from the same rows it
  // checks: an option dropped from the rows would go unnoticed there, but is missed here.
  for (const char* option : {"--drive", "--module", "--screen", "--twips-per-pixel", "--window", "--text",
                             "--reject-write", "--events", "--max-seconds", "--now", "--realtime", "--user-mode",
                             "--trace", "--vars", "--show-secrets"})
    EXPECT_NE(run.find(option), std::string::npos) << option;
}

TEST(CommandLine, UsageErrorsSayWhatIsWrongOnOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // a part of the message
  };
  // Many of the numbers sit just past a limit or would slip through a careless conversion. A count
  // of 4294967297 is 2^32 + 1, which cut to 32 bits would become a harmless 1; 86400.001 seconds
  // is one millisecond over a day, as is wait:86400001; and a screen width of 100001 is one more
  // than the largest width accepted in the options test below. Only a part of each message is
  // given, so the rest of its wording may change.
  const Case cases[] = {
      {{}, "no command given"},
      {{"start", "P"}, "unknown command 'start'"},
      {{"chek", "P"}, "unknown command 'chek' (did you mean check?)"},
      {{"help", "chek"}, "unknown command 'chek' (did you mean check?)"},
      {{"run"}, "run needs a PROJECT folder"},
      {{"check"}, "check needs a PROJECT folder"},
      {{"run", "P", "--frobnicate"}, "unknown option '--frobnicate' for run (try startscreen run --help)"},
      {{"check", "P", "--jsn", "-"}, "unknown option '--jsn' for check (did you mean --json?)"},
      {{"run", "P", "--max-second=5"}, "(did you mean --max-seconds?)"},
      {{"run", "P", "Q"}, "more than one PROJECT given"},
      {{"run", "P", "--drive"}, "--drive needs a value"},
      {{"run", "P", "--realtime=yes"}, "--realtime takes no value"},
      {{"run", "P", "--drive", "CC=/tmp"}, "--drive wants X=DIR"},
      {{"run", "P", "--drive", "1=/tmp"}, "--drive wants X=DIR"},
      {{"run", "P", "--module", ""}, "--module wants the path"},
      {{"run", "P", "--module="}, "--module wants the path"},
      {{"run", "P", "--screen", "1280"}, "--screen wants WxH"},
      {{"run", "P", "--screen", "axb"}, "--screen wants WxH"},
      {{"run", "P", "--screen", "1280.5x1024"}, "--screen wants WxH"},
      {{"run", "P", "--screen", "0x1024"}, "--screen wants WxH"},
      {{"run", "P", "--twips-per-pixel", "0"}, "--twips-per-pixel wants a number above 0"},
      // Numbers that are no finite number, or beyond what the option can hold, are refused
      // before they are converted.
      {{"run", "P", "--twips-per-pixel", "nan"}, "--twips-per-pixel wants"},
      {{"run", "P", "--twips-per-pixel", "inf"}, "--twips-per-pixel wants"},
      {{"run", "P", "--twips-per-pixel", "1e300"}, "--twips-per-pixel wants"},
      {{"run", "P", "--screen", "infx1"}, "--screen wants WxH"},
      {{"run", "P", "--screen", "1e10x5"}, "--screen wants WxH"},
      {{"run", "P", "--screen", "1280xnan"}, "--screen wants WxH"},
      {{"run", "P", "--screen", "100001x5"}, "--screen wants WxH"},
      {{"run", "P", "--events", "resize:1e300x5"}, "bad resize"},
      {{"run", "P", "--events", "resize:infxinf"}, "bad resize"},
      {{"run", "P", "--max-seconds", "nan"}, "--max-seconds wants"},
      {{"run", "P", "--max-seconds", "inf"}, "--max-seconds wants"},
      {{"run", "P", "--max-seconds", "-inf"}, "--max-seconds wants"},
      {{"run", "P", "--max-seconds", "1e300"}, "--max-seconds wants"},
      {{"run", "P", "--max-seconds", "0x10"}, "--max-seconds wants"},
      {{"run", "P", "--max-seconds", "-1"}, "--max-seconds wants a number of seconds from 0 to 86400"},
      // Every duration has the range of --max-seconds: a day.
      {{"run", "P", "--max-seconds", "86400.001"}, "--max-seconds wants"},
      {{"run", "P", "--events", "wait:86400001"}, "bad wait 'wait:86400001' (want milliseconds from 0 to 86400000)"},
      {{"preview", "P", "-o", "p.svg", "--at", "86400001"}, "--at wants milliseconds from 0 to 86400000"},
      {{"preview", "P", "-o", "p.svg", "--at", "99999999999"}, "--at wants milliseconds"},
      {{"run", "P", "--events", "tick:TimerLogo*1000001"}, "bad tick count"},
      {{"run", "P", "--text", "=x"}, "--text wants KEY=TEXT"},
      {{"run", "P", "--text", "standard.15001=\xE2\x82\xAC\xE2\x88\x9E"}, "Windows-1252 cannot carry"},
      {{"run", "P", "--events", "show,jump"}, "unknown event 'jump'"},
      {{"run", "P", "--events", "click:Nowhere"}, "unknown click target 'Nowhere'"},
      {{"run", "P", "--events", "click:Logoo"}, "(did you mean Logo?)"},
      {{"run", "P", "--events", "tick:TimerFast"}, "unknown timer 'TimerFast'"},
      {{"run", "P", "--events", "tick:TimerLogo*x"}, "bad tick count"},
      {{"run", "P", "--events", "tick:TimerLogo*4294967297"}, "bad tick count"},
      {{"run", "P", "--events", "wait:-5"}, "bad wait"},
      {{"run", "P", "--events", "wait:9223372036854775807"}, "bad wait"},
      {{"run", "P", "--events", "resize:100"}, "bad resize"},
      {{"run", "P", "--events", "show,,state"}, "unknown event ''"},
      {{"run", "P", "--events", "show:1"}, "takes no argument"},
      {{"run", "P", "--events", "click"}, "needs an argument"},
      {{"run", "P", "--events", "terminate,show"}, "no event may follow terminate"},
      {{"run", "P", "--now", "2010-02-30 10:00:00"}, "--now wants"},
      {{"run", "P", "--now", "yesterday"}, "--now wants"},
      {{"run", "P", "--now", "2010-03-07 09:05:03", "--realtime"}, "exclude each other"},
      {{"run", "P", "--user-mode", "maybe"}, "--user-mode wants true or false"},
      {{"run", "P", "--trace", "out", "--vars", "out"}, "name the same file"},
      {{"check", "P", "--vars", "out", "--json", "out"}, "--vars and --json name the same file"},
      {{"check", "P", "--json", "-", "--trace", "-"}, "--trace and --json name the same file"},
      {{"check", "P", "--json", ""}, "--json wants a file"},
      {{"run", "P", "--json", "out"}, "--json is an option of check, not of run"},
      {{"run", "P", "--run-programs"}, "--run-programs is an option of check"},
      {{"run", "P", "--screenshot", "window.bmp"}, "--screenshot needs --container"},
      {{"check", "P", "--container"}, "--container is an option of run, not of check"},
      {{"preview", "P", "-o", "p.svg", "--events", "show"}, "--events is an option of run and check, not of preview"},
      {{"preview", "P"}, "preview needs -o FILE.svg"},
      {{"preview", "P", "-o", "p.svg", "--resolution", "640"}, "--resolution wants a resolution class (1280, 1024 or 800) or all"},
      {{"init"}, "init needs a folder"},
      {{"init", "a", "b"}, "init takes one folder"},
      {{"init", "x", "--machines", "6"}, "a project has 1 to 5 machines"},
      {{"init", "x", "--machines"}, "--machines needs a value"},
      {{"init", "x", "--resolution", "1000"}, "a resolution of 1280, 1024 or 800"},
      {{"keys", "--format", "xml"}, "--format is markdown or json"},
      {{"keys", "extra"}, "keys takes no operand"},
  };
  for (const Case& c : cases) {
    const Answer a = Program(c.args);
    // A usage error has status 2 and leaves standard output empty, so a caller that reads the
    // output does not take an error text for a result.
    EXPECT_EQ(a.status, 2) << Shown(c.args);
    EXPECT_EQ(a.out, "") << Shown(c.args);
    EXPECT_EQ(a.err.rfind("startscreen: ", 0), 0u) << Shown(c.args) << a.err;
    EXPECT_NE(a.err.find(c.message), std::string::npos) << Shown(c.args) << ": " << a.err;
    // The first line break must be the last character, which makes the message exactly one line.
    // An empty text would pass here, as both sides would be npos, but it already fails the prefix
    // check above.
    EXPECT_EQ(a.err.find('\n'), a.err.size() - 1) << a.err;
  }
  // A PROJECT that is no folder is a usage error too, and after "--" an argument that looks
  // like an option is an operand.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"run", (fs::temp_directory_path() / "startscreen-no-such-folder").string()},
        std::vector<std::string>{"check", "--", "--help"}}) {
    // The first case needs a path that does not exist below the temporary folder. In the second,
    // "--" turns --help into the PROJECT operand, so the answer is a missing folder and not the
    // help with status 0; this relies on the working directory having no folder of that name.
    const Answer a = Program(args);
    EXPECT_EQ(a.status, 2) << Shown(args);
    EXPECT_NE(a.err.find("' is not a folder"), std::string::npos) << a.err;
  }
}

TEST(CommandLine, OptionsReachTheHostOptions) {
  struct Case {
    std::vector<std::string> options;
    // Each case brings its own checks, because the options end up in different members and types.
    // The function is given the fully parsed options, so it can also look at values the case did
    // not set.
    std::function<void(const RunOptions&)> check;
  };
  // The expected project path is absolute and has no "/" at its end, though ParsedRun passes one.
  const std::string project = Absolute("some/Project");
  const Case cases[] = {
      {{}, [&](const RunOptions& c) {
         const HostOptions& o = c.start.host;
         EXPECT_EQ(o.project, project);
         EXPECT_EQ(o.drives.at('C'), (fs::path(project) / "drive-c").string());
         EXPECT_EQ(o.modulePath, (fs::path(project) / "Bin" / "StartScreen.ocx").string());
         EXPECT_EQ(o.screenWidth, 1280);
         EXPECT_EQ(o.screenHeight, 1024);
         EXPECT_EQ(o.twipsPerPixel, 15.0f);
         EXPECT_FALSE(c.recorded.events);
         EXPECT_EQ(c.recorded.maxMs, 60000);
         EXPECT_TRUE(o.userMode);
         EXPECT_FALSE(o.realtime);
         EXPECT_FALSE(o.showSecrets);
         EXPECT_FALSE(o.now);
       }},
      {{"--drive", "c=panel/c", "--drive=D=panel/d"}, [&](const RunOptions& c) {
         // The drive letter is stored as a capital even when given as "c". In the spelling
         // --drive=D=panel/d the first "=" ends the option's name and the second divides letter
         // from folder.
         EXPECT_EQ(c.start.host.drives.at('C'), Absolute("panel/c"));
         EXPECT_EQ(c.start.host.drives.at('D'), Absolute("panel/d"));
       }},
      {{"--module", "elsewhere/Bin/Visu.ocx"}, [&](const RunOptions& c) {
         EXPECT_EQ(c.start.host.modulePath, Absolute("elsewhere/Bin/Visu.ocx"));
         // The path alone cannot tell a module the user named from the default one, so a separate
         // flag records it; --user-mode has such a flag too.
         EXPECT_TRUE(c.start.moduleGiven);
       }},
      {{"--screen", "100000x1", "--max-seconds", "86400", "--events", "resize:1e9x1e9,wait:86400000"},
       [&](const RunOptions& c) {
         // These are the largest values still accepted, the other side of the limits in the usage
         // error cases. The size in a resize event is not held to the limit of --screen: 1e9
         // passes there, while --screen stops at 100000.
         EXPECT_EQ(c.start.host.screenWidth, 100000);
         EXPECT_EQ(c.recorded.maxMs, 86'400'000);
         EXPECT_EQ(c.recorded.events->at(0).width, 1e9f);
         EXPECT_EQ(c.recorded.events->at(1).number, 86'400'000);
       }},
      {{"--screen=1600X1200", "--twips-per-pixel", "12.5"}, [&](const RunOptions& c) {
         // A capital X divides width from height just as a small one does.
         EXPECT_EQ(c.start.host.screenWidth, 1600);
         EXPECT_EQ(c.start.host.screenHeight, 1200);
         EXPECT_EQ(c.start.host.twipsPerPixel, 12.5f);
       }},
      {{"--window", "DataInterFace", "--window", "Rtwebbrowser", "--reject-write", "parameter<.x>"},
       [&](const RunOptions& c) {
         // A repeated --window adds to the list, in the order given, whereas a repeated --events
         // replaces the list before it.
         EXPECT_EQ(c.start.host.windows, (std::vector<std::string>{"DataInterFace", "Rtwebbrowser"}));
         EXPECT_EQ(c.start.host.rejectWrites.count("parameter<.x>"), 1u);
       }},
      {{"--text", "standard.15001=Bildschirm zu kl\xC3\xA4in: a=b"}, [&](const RunOptions& c) {
         // The key ends at the first "=", so the one in "a=b" stays part of the text. The letter
         // \xC3\xA4 comes through as the same UTF-8 bytes; characters that Windows-1252 lacks are
         // refused in the usage error cases.
         EXPECT_EQ(c.start.host.texts.at("standard.15001"), "Bildschirm zu kl\xC3\xA4in: a=b");
       }},
      {{"--max-seconds=1.5", "--now", "2010-03-07 09:05:03", "--user-mode", "false", "--show-secrets"},
       [&](const RunOptions& c) {
         // Fractions of a second are kept: 1.5 becomes 1500 milliseconds.
         EXPECT_EQ(c.recorded.maxMs, 1500);
         // The check must come before the time is read through the optional. ASSERT_TRUE leaves
         // only this lambda on failure, and the loop goes on with the next case.
         ASSERT_TRUE(c.start.host.now);
         EXPECT_EQ(c.start.host.now->year, 2010);
         EXPECT_EQ(c.start.host.now->second, 3);
         EXPECT_FALSE(c.start.host.userMode);
         EXPECT_TRUE(c.start.userModeGiven);
         EXPECT_TRUE(c.start.host.showSecrets);
       }},
      {{"--realtime", "--user-mode", "0", "--trace", "-", "--vars=v.json"}, [&](const RunOptions& c) {
         EXPECT_TRUE(c.start.host.realtime);
         EXPECT_FALSE(c.start.host.userMode);
         // Output names are kept as typed, unlike the project, drive and module paths: "-" stays
         // "-" and v.json is not made absolute.
         EXPECT_EQ(c.recorded.traceFile, "-");
         EXPECT_EQ(c.recorded.varsFile, "v.json");
       }},
  };
  for (const Case& c : cases) c.check(ParsedRun(c.options));
  // After "--" every argument is an operand, also one that begins with "-".
  auto dashed = ParseCommand(RunCommandRows(), {"--trace", "-", "--", "-project"});
  // The first "-" is the value of --trace and not an operand, so -project after "--" is the only
  // PROJECT.
  ASSERT_TRUE(std::holds_alternative<RunOptions>(dashed));
  EXPECT_EQ(std::get<RunOptions>(dashed).start.host.project, Absolute("-project"));

  // Check has rows and an options type of its own. By default it runs no programs and has an empty
  // JSON name, meaning none was asked for; the usage error cases refuse an empty name given by the
  // user.
  auto check = ParseCommand(CheckCommandRows(), {"some/Project"});
  ASSERT_TRUE(std::holds_alternative<CheckOptions>(check));
  EXPECT_FALSE(std::get<CheckOptions>(check).runPrograms);
  EXPECT_EQ(std::get<CheckOptions>(check).jsonFile, "");
  auto full = ParseCommand(CheckCommandRows(), {"some/Project", "--run-programs", "--json=-"});
  ASSERT_TRUE(std::holds_alternative<CheckOptions>(full));
  EXPECT_TRUE(std::get<CheckOptions>(full).runPrograms);
  EXPECT_EQ(std::get<CheckOptions>(full).jsonFile, "-");
}

TEST(CommandLine, EventsKeepTheirOrderAndArguments) {
  // The literal is split after \xA4 because a hex escape takes in every hex digit that follows,
  // and the "c" of the next part is one.
  const RunOptions c = ParsedRun({"--events",
                                  "show,click:Logo,tick:TimerN\xC3\xA4" "chstesBild*3,tick:TimerLogo,wait:500,"
                                  "resize:9600x7680,state,terminate"});
  // Both asserts guard what follows: the list is read through an optional, and the indexes up to 7
  // need eight events.
  ASSERT_TRUE(c.recorded.events);
  const std::vector<HostEvent>& e = *c.recorded.events;
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[0].kind, HostEvent::Kind::Show);
  EXPECT_EQ(e[1].kind, HostEvent::Kind::Click);
  EXPECT_EQ(e[1].name, "Logo");
  EXPECT_EQ(e[2].kind, HostEvent::Kind::Tick);
  EXPECT_EQ(e[2].name, "TimerN\xC3\xA4" "chstesBild");
  EXPECT_EQ(e[2].number, 3);
  // A tick without "*" and a count stands for a single one.
  EXPECT_EQ(e[3].number, 1);
  EXPECT_EQ(e[4].kind, HostEvent::Kind::Wait);
  EXPECT_EQ(e[4].number, 500);
  EXPECT_EQ(e[5].kind, HostEvent::Kind::Resize);
  EXPECT_EQ(e[5].width, 9600.0f);
  EXPECT_EQ(e[5].height, 7680.0f);
  EXPECT_EQ(e[6].kind, HostEvent::Kind::State);
  EXPECT_EQ(e[7].kind, HostEvent::Kind::Terminate);
  // A later list replaces an earlier one.
  EXPECT_EQ(ParsedRun({"--events", "show,state", "--events", "state"}).recorded.events->size(), 1u);
}

// check and preview leave the project as it is: an output that would land in the project or a
// drive folder is refused, however its path reaches there; run may write there.
TEST(CommandLine, CheckAndPreviewRefuseAnOutputInsideTheProjectOrADriveFolder) {
  // Real folders are needed here, as the links below must lead to something. The project and the
  // drive folder lie side by side, so an output on the drive is refused for the drive's sake and
  // not for the project's.
  ScratchFolder scratch("startscreen-outputs-test-");
  const fs::path root = scratch.path(), project = root / "P", drive = root / "panel-c";
  fs::create_directories(project / "Parameter");
  fs::create_directories(drive);
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before any case refers to it.
  std::ofstream(project / "Parameter" / "Info.ini") << "[General]\n";
  const std::string p = project.string(), d = "C=" + drive.string();
  struct Case {
    std::vector<std::string> args;
    const char* refused;  // the option named in the message; nullptr: accepted
  };
  // The cases cover what a plain comparison of path texts would get wrong. P/../P/trace.jsonl
  // leads back into the project; drive-c/new/x.json counts as inside although its folder does not
  // exist yet; and Pother/report.json begins with the same letters as P but is a neighbour, so it
  // is accepted. "-" is standard output and lies in no folder.
  std::vector<Case> cases = {
      {{"check", p, "--json", (project / "PicChange.Log").string()}, "--json"},
      {{"check", p, "--report", (project / "Parameter" / "Info.ini").string()}, "--report"},
      {{"check", p, "--trace", (root / "P" / ".." / "P" / "trace.jsonl").string()}, "--trace"},
      {{"check", p, "--drive", d, "--json", (drive / "KelmarPresets.ini").string()}, "--json"},
      {{"check", p, "--json", (project / "drive-c" / "new" / "x.json").string()}, "--json"},
      {{"preview", p, "-o", (project / "Parameter" / "Program.ini").string()}, "-o"},
      {{"check", p, "--json", (root / "report.json").string(), "--trace", "-"}, nullptr},
      {{"check", p, "--json", (root / "Pother" / "report.json").string()}, nullptr},
      {{"preview", p, "-o", (root / "p.svg").string()}, nullptr},
      {{"run", p, "--trace", (project / "trace.jsonl").string()}, nullptr},
  };
  // Through links, where the file system has them.
  std::error_code folderLink, fileLink;
  // Error codes are passed so that a file system without links does not throw; the cases that need
  // a link are then left out.
  fs::create_directory_symlink(project, root / "link-to-P", folderLink);
  fs::create_symlink(project / "Parameter" / "Info.ini", root / "info-link.ini", fileLink);
  if (!folderLink) {
    cases.push_back({{"check", p, "--vars", (root / "link-to-P" / "vars.json").string()}, "--vars"});
    // The long spelling --output is reported under the name -o, so that is the name to expect.
    cases.push_back({{"preview", p, "--output", (root / "link-to-P" / "p.svg").string()}, "-o"});
  }
  // The link itself lies outside the project, but writing through it would change Info.ini inside.
  if (!fileLink) cases.push_back({{"check", p, "--json", (root / "info-link.ini").string()}, "--json"});
  for (const Case& c : cases) {
    // ParseCommand takes the arguments after the command's name; the name only picks the rows
    // below.
    const std::vector<std::string> rest(c.args.begin() + 1, c.args.end());
    // Parsing alone: the accepted ones would run the start.
    std::string message;
    // Each command's rows yield a result of a different type, so the parsing is repeated in each
    // branch and only the message is carried out. It stays empty when the line is accepted.
    if (c.args[0] == "check") {
      auto r = ParseCommand(CheckCommandRows(), rest);
      if (const auto* u = std::get_if<UsageError>(&r)) message = u->message;
    } else if (c.args[0] == "preview") {
      auto r = ParseCommand(PreviewCommandRows(), rest);
      if (const auto* u = std::get_if<UsageError>(&r)) message = u->message;
    } else {
      auto r = ParseCommand(RunCommandRows(), rest);
      if (const auto* u = std::get_if<UsageError>(&r)) message = u->message;
    }
    if (c.refused) {
      // The message must open with the option and a quoted path, such as "--json '", which shows
      // that the right one of several outputs was blamed.
      EXPECT_EQ(message.rfind(std::string(c.refused) + " '", 0), 0u) << Shown(c.args) << message;
      EXPECT_NE(message.find("lies inside"), std::string::npos) << message;
    } else {
      // Any usage error fails an accepted case, not just one about the output's place.
      EXPECT_EQ(message, "") << Shown(c.args);
    }
  }
  // Refusing the first case must not have created the file it named.
  EXPECT_FALSE(fs::exists(project / "PicChange.Log"));
}

// Standard output that takes nothing (a full disk, a closed file) fails the command with
// status 2 and says so, whatever the command.
TEST(CommandLine, OutputThatCannotBeWrittenFailsTheCommand) {
  // A stream buffer without a put area hands its characters to overflow, and the end-of-file
  // answer makes the stream go bad on the first write. It stands in for a full disk without
  // needing a device such as /dev/full.
  struct Refusing : std::streambuf {
    int overflow(int) override { return traits_type::eof(); }
  } refusing;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"},
        std::vector<std::string>{"keys", "--help"}, std::vector<std::string>{"keys", "--format", "json"}}) {
    // Each command gets a fresh stream, since the error state left by one command would otherwise
    // carry over to the next.
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(RunStartscreen(args, out, err), 2) << Shown(args);
    // The whole text is compared, so the failure is reported once and nothing else is written
    // beside it.
    EXPECT_EQ(err.str(), "startscreen: cannot write to standard output\n") << Shown(args);
  }
}

}  // namespace
