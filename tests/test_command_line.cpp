// The startscreen command line in process: which arguments give which command and options,
// and which give a usage error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/commands/Cli.h"
#include "host/commands/CommandLine.h"

namespace {

namespace fs = std::filesystem;
using startscreen::host::Command;
using startscreen::host::HostEvent;
using startscreen::host::ParseCommandLine;
using startscreen::host::UsageError;

std::string Shown(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += a + " ";
  return s;
}

std::string Absolute(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

Command Parsed(const std::vector<std::string>& args) {
  auto result = ParseCommandLine(args);
  if (const auto* usage = std::get_if<UsageError>(&result)) {
    ADD_FAILURE() << Shown(args) << ": " << usage->message;
    return {};
  }
  return std::get<Command>(result);
}

TEST(CommandLine, HelpAndVersionAreTheirOwnCommands) {
  struct Case {
    std::vector<std::string> args;
    Command::Action action;
    std::string opening;
  };
  const Case cases[] = {
      {{"--help"}, Command::Action::Help, "usage: startscreen COMMAND"},
      {{"-h"}, Command::Action::Help, "usage: startscreen COMMAND"},
      {{"help"}, Command::Action::Help, "usage: startscreen COMMAND"},
      {{"help", "run"}, Command::Action::Help, "usage: startscreen run PROJECT"},
      {{"help", "check"}, Command::Action::Help, "usage: startscreen check PROJECT"},
      {{"run", "--help"}, Command::Action::Help, "usage: startscreen run PROJECT"},
      {{"check", "P", "--frobnicate", "-h"}, Command::Action::Help, "usage: startscreen check PROJECT"},
      {{"--version"}, Command::Action::Version, "startscreen 2."},
  };
  for (const Case& c : cases) {
    const Command command = Parsed(c.args);
    EXPECT_EQ(command.action, c.action) << Shown(c.args);
    EXPECT_EQ(command.text.rfind(c.opening, 0), 0u) << Shown(c.args) << command.text;
    if (c.action == Command::Action::Help) {
      EXPECT_NE(command.text.find("example"), std::string::npos);
    }
  }
  // Each command's help names every option of the contract.
  const Command run = Parsed({"run", "--help"});
  for (const char* option : {"--drive", "--module", "--screen", "--twips-per-pixel", "--window", "--text",
                             "--reject-write", "--events", "--max-seconds", "--now", "--realtime", "--user-mode",
                             "--trace", "--vars", "--show-secrets"})
    EXPECT_NE(run.text.find(option), std::string::npos) << option;
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // a part of the message
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"start", "P"}, "unknown command 'start'"},
      {{"run"}, "run needs a PROJECT folder"},
      {{"check"}, "check needs a PROJECT folder"},
      {{"run", "P", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"run", "P", "Q"}, "more than one PROJECT given"},
      {{"run", "P", "--drive"}, "--drive needs a value"},
      {{"run", "P", "--drive", "CC=/tmp"}, "--drive wants X=DIR"},
      {{"run", "P", "--drive", "1=/tmp"}, "--drive wants X=DIR"},
      {{"run", "P", "--module", ""}, "--module wants the path"},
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
      {{"run", "P", "--text", "=x"}, "--text wants KEY=TEXT"},
      {{"run", "P", "--text", "standard.15001=\xE2\x82\xAC\xE2\x88\x9E"}, "Windows-1252 cannot carry"},
      {{"run", "P", "--events", "show,jump"}, "unknown event 'jump'"},
      {{"run", "P", "--events", "click:Nowhere"}, "unknown click target 'Nowhere'"},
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
      {{"run", "P", "--max-seconds", "-1"}, "--max-seconds wants a number"},
      {{"run", "P", "--now", "2010-02-30 10:00:00"}, "--now wants"},
      {{"run", "P", "--now", "yesterday"}, "--now wants"},
      {{"run", "P", "--now", "2010-03-07 09:05:03", "--realtime"}, "exclude each other"},
      {{"run", "P", "--user-mode", "maybe"}, "--user-mode wants true or false"},
      {{"run", "P", "--trace", "out", "--vars", "out"}, "name the same file"},
      {{"check", "P", "--vars", "out", "--json", "out"}, "--vars and --json name the same file"},
      {{"check", "P", "--json", "-", "--trace", "-"}, "--trace and --json name the same file"},
      {{"check", "P", "--json", ""}, "--json wants a file"},
      {{"run", "P", "--json", "out"}, "--json is an option of check"},
      {{"run", "P", "--run-programs"}, "--run-programs is an option of check"},
      {{"run", "P", "--screenshot", "window.bmp"}, "--screenshot needs --container"},
      {{"check", "P", "--container"}, "--container is an option of run"},
      {{"preview", "P", "-o", "p.svg", "--events", "show"}, "--events does not apply to preview"},
      {{"preview", "P"}, "preview needs -o FILE.svg"},
      {{"preview", "P", "-o", "p.svg", "--resolution", "640"}, "--resolution wants 1280, 1024, 800 or all"},
  };
  for (const Case& c : cases) {
    auto result = ParseCommandLine(c.args);
    const auto* usage = std::get_if<UsageError>(&result);
    ASSERT_NE(usage, nullptr) << Shown(c.args);
    EXPECT_NE(usage->message.find(c.message), std::string::npos) << Shown(c.args) << ": " << usage->message;
    EXPECT_EQ(usage->message.find('\n'), std::string::npos) << usage->message;
  }
}

TEST(CommandLine, OptionsReachTheHostOptions) {
  struct Case {
    std::vector<std::string> options;
    std::function<void(const Command&)> check;
  };
  const std::string project = Absolute("some/Project");
  const Case cases[] = {
      {{}, [&](const Command& c) {
         EXPECT_EQ(c.action, Command::Action::Run);
         EXPECT_EQ(c.options.project, project);
         EXPECT_EQ(c.options.drives.at('C'), (fs::path(project) / "drive-c").string());
         EXPECT_EQ(c.options.modulePath, (fs::path(project) / "Bin" / "StartScreen.ocx").string());
         EXPECT_EQ(c.options.screenWidth, 1280);
         EXPECT_EQ(c.options.screenHeight, 1024);
         EXPECT_EQ(c.options.twipsPerPixel, 15.0f);
         EXPECT_FALSE(c.events);
         EXPECT_EQ(c.maxMs, 60000);
         EXPECT_TRUE(c.options.userMode);
         EXPECT_FALSE(c.options.realtime);
         EXPECT_FALSE(c.options.showSecrets);
         EXPECT_FALSE(c.options.now);
       }},
      {{"--drive", "c=panel/c", "--drive", "D=panel/d"}, [&](const Command& c) {
         EXPECT_EQ(c.options.drives.at('C'), Absolute("panel/c"));
         EXPECT_EQ(c.options.drives.at('D'), Absolute("panel/d"));
       }},
      {{"--module", "elsewhere/Bin/Visu.ocx"}, [&](const Command& c) {
         EXPECT_EQ(c.options.modulePath, Absolute("elsewhere/Bin/Visu.ocx"));
       }},
      {{"--screen", "100000x1", "--max-seconds", "1000000000", "--events", "resize:1e9x1e9"}, [&](const Command& c) {
         EXPECT_EQ(c.options.screenWidth, 100000);
         EXPECT_EQ(c.maxMs, 1'000'000'000'000);
         EXPECT_EQ(c.events->at(0).width, 1e9f);
       }},
      {{"--screen", "1600X1200", "--twips-per-pixel", "12.5"}, [&](const Command& c) {
         EXPECT_EQ(c.options.screenWidth, 1600);
         EXPECT_EQ(c.options.screenHeight, 1200);
         EXPECT_EQ(c.options.twipsPerPixel, 12.5f);
       }},
      {{"--window", "DataInterFace", "--window", "Rtwebbrowser", "--reject-write", "parameter<.x>"},
       [&](const Command& c) {
         EXPECT_EQ(c.options.windows, (std::vector<std::string>{"DataInterFace", "Rtwebbrowser"}));
         EXPECT_EQ(c.options.rejectWrites.count("parameter<.x>"), 1u);
       }},
      {{"--text", "standard.15001=Bildschirm zu kl\xC3\xA4in: a=b"}, [&](const Command& c) {
         EXPECT_EQ(c.options.texts.at("standard.15001"), "Bildschirm zu kl\xC3\xA4in: a=b");
       }},
      {{"--max-seconds", "1.5", "--now", "2010-03-07 09:05:03", "--user-mode", "false", "--show-secrets"},
       [&](const Command& c) {
         EXPECT_EQ(c.maxMs, 1500);
         ASSERT_TRUE(c.options.now);
         EXPECT_EQ(c.options.now->year, 2010);
         EXPECT_EQ(c.options.now->second, 3);
         EXPECT_FALSE(c.options.userMode);
         EXPECT_TRUE(c.options.showSecrets);
       }},
      {{"--realtime", "--user-mode", "0", "--trace", "-", "--vars", "v.json"}, [&](const Command& c) {
         EXPECT_TRUE(c.options.realtime);
         EXPECT_FALSE(c.options.userMode);
         EXPECT_EQ(c.traceFile, "-");
         EXPECT_EQ(c.varsFile, "v.json");
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"run", "some/Project/"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    c.check(Parsed(args));
  }
  const Command check = Parsed({"check", "some/Project"});
  EXPECT_EQ(check.action, Command::Action::Check);
  EXPECT_FALSE(check.runPrograms);
  EXPECT_EQ(check.jsonFile, "");
  const Command full = Parsed({"check", "some/Project", "--run-programs", "--json", "-"});
  EXPECT_TRUE(full.runPrograms);
  EXPECT_EQ(full.jsonFile, "-");
}

TEST(CommandLine, EventsKeepTheirOrderAndArguments) {
  const Command c = Parsed({"run", "P", "--events",
                            "show,click:Logo,tick:TimerN\xC3\xA4" "chstesBild*3,tick:TimerLogo,wait:500,"
                            "resize:9600x7680,state,terminate"});
  ASSERT_TRUE(c.events);
  const std::vector<HostEvent>& e = *c.events;
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[0].kind, HostEvent::Kind::Show);
  EXPECT_EQ(e[1].kind, HostEvent::Kind::Click);
  EXPECT_EQ(e[1].name, "Logo");
  EXPECT_EQ(e[2].kind, HostEvent::Kind::Tick);
  EXPECT_EQ(e[2].name, "TimerN\xC3\xA4" "chstesBild");
  EXPECT_EQ(e[2].number, 3);
  EXPECT_EQ(e[3].number, 1);
  EXPECT_EQ(e[4].kind, HostEvent::Kind::Wait);
  EXPECT_EQ(e[4].number, 500);
  EXPECT_EQ(e[5].kind, HostEvent::Kind::Resize);
  EXPECT_EQ(e[5].width, 9600.0f);
  EXPECT_EQ(e[5].height, 7680.0f);
  EXPECT_EQ(e[6].kind, HostEvent::Kind::State);
  EXPECT_EQ(e[7].kind, HostEvent::Kind::Terminate);
  // A later list replaces an earlier one.
  EXPECT_EQ(Parsed({"run", "P", "--events", "show,state", "--events", "state"}).events->size(), 1u);
}

// The program's own answer to a usage error: one line on standard error, nothing on standard
// output, status 2; a PROJECT that is no folder is one too.
TEST(CommandLine, TheProgramAnswersAUsageErrorWithOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"run", "P", "--frobnicate"},
      {"run", (fs::temp_directory_path() / "startscreen-no-such-folder").string()},
  };
  for (const auto& args : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(startscreen::host::RunStartscreen(args, out, err), 2) << Shown(args);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().rfind("startscreen: ", 0), 0u) << err.str();
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
  }
  std::ostringstream out, err;
  EXPECT_EQ(startscreen::host::RunStartscreen({"--version"}, out, err), 0);
  EXPECT_EQ(out.str().rfind("startscreen ", 0), 0u);
}

}  // namespace
