// The bash completion of startscreen, run in a real bash against the real program: commands,
// each command's options, the host events with the objects and timers the program accepts,
// and the values of the options that have a fixed set.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "config/KeyFacts.h"
#include "host/init/InitProject.h"
#include "host/scratch/Scratch.h"
#include "module/ResolutionClasses.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using startscreen::testing::RunProgram;

class Completion : public ::testing::Test {
 protected:
  // The words bash offers for the line, with the cursor at its end.
  std::vector<std::string> Complete(const std::string& line) {
    const std::string script =
        "PATH=\"$(dirname \"$1\"):$PATH\"; source \"$2\"; COMP_LINE=\"$3\"; COMP_POINT=${#COMP_LINE}; "
        "read -r -a COMP_WORDS <<<\"$COMP_LINE\"; [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=(''); "
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _startscreen; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const auto r = RunProgram("bash", {"-c", script, "_", STARTSCREEN_BINARY, kCompletion, line}, folder_.path());
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> words;
    std::istringstream in(r.out);
    for (std::string word; std::getline(in, word);)
      if (!word.empty()) words.push_back(word);
    return words;
  }
  static bool Has(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  }

  const std::string kCompletion = std::string(STARTSCREEN_SOURCE_DIR) + "/packaging/bash-completion/startscreen";
  startscreen::host::ScratchFolder folder_{"startscreen-completion-"};
};

TEST_F(Completion, OffersTheCommandsAndEachCommandsOwnOptions) {
  for (const char* command : {"run", "check", "init", "keys", "--help", "--version"})
    EXPECT_TRUE(Has(Complete("startscreen "), command)) << command;
  EXPECT_EQ(Complete("startscreen ch"), std::vector<std::string>{"check"});
  const auto run = Complete("startscreen run x --");
  for (const char* option : {"--drive", "--events", "--max-seconds", "--trace", "--vars", "--show-secrets", "--help"})
    EXPECT_TRUE(Has(run, option)) << option;
  EXPECT_EQ(Complete("startscreen keys --f"), std::vector<std::string>{"--format"});
  EXPECT_EQ(Complete("startscreen init x --m"), std::vector<std::string>{"--machines"});
}

TEST_F(Completion, OffersValuesWhereTheSetIsFixed) {
  EXPECT_EQ(Complete("startscreen keys --format "), (std::vector<std::string>{"markdown", "json"}));
  EXPECT_EQ(Complete("startscreen run x --user-mode f"), std::vector<std::string>{"false"});
  EXPECT_EQ(Complete("startscreen init x --resolution 1"), (std::vector<std::string>{"1280", "1024"}));
  EXPECT_EQ(Complete("startscreen preview x --resolution a"), std::vector<std::string>{"all"});
  EXPECT_TRUE(Complete("startscreen init x --resolution a").empty());
  // After --name= the value completes the same way; bash then shows the part after "=".
  EXPECT_EQ(Complete("startscreen keys --format=j"), std::vector<std::string>{"json"});
  EXPECT_EQ(Complete("startscreen run x --user-mode=t"), std::vector<std::string>{"true"});
}

// The sets the completion offers are the core's own: the resolution classes and the machines
// a project can have.
TEST_F(Completion, TheFixedSetsAreTheCoresTables) {
  std::vector<std::string> widths, screens, machines;
  for (const startscreen::ResolutionClass& r : startscreen::kResolutionClasses) {
    widths.push_back(std::to_string(r.width));
    screens.push_back(std::to_string(r.width) + "x" + std::to_string(r.height));
  }
  for (int n = 1; n <= startscreen::kMaxMachines; ++n) machines.push_back(std::to_string(n));
  EXPECT_EQ(Complete("startscreen init x --resolution "), widths);
  EXPECT_EQ(Complete("startscreen run x --screen "), screens);
  EXPECT_EQ(Complete("startscreen init x --machines "), machines);
}

TEST_F(Completion, CompletesTheLastEventOfTheList) {
  // Bash replaces the part after the last ":"; before it nothing is repeated.
  EXPECT_EQ(Complete("startscreen run x --events show,click:Lo"), std::vector<std::string>{"Logo"});
  EXPECT_EQ(Complete("startscreen run x --events show,ti"),
            (std::vector<std::string>{"show,tick:TimerLogo", "show,tick:TimerN\xC3\xA4" "chstesBild"}));
}

TEST_F(Completion, EveryObjectAndTimerItOffersIsOneTheProgramAccepts) {
  const fs::path project = fs::path(folder_.path()) / "project";
  startscreen::host::InitProject(project.string(), {});
  std::vector<std::string> events;
  for (const std::string& event : Complete("startscreen run x --events "))
    if (event.rfind("click:", 0) == 0 || event.rfind("tick:", 0) == 0) events.push_back(event);
  ASSERT_EQ(events.size(), 8u);
  for (const std::string& event : events) {
    const auto r = RunProgram(STARTSCREEN_BINARY, {"run", project.string(), "--events", "show," + event}, folder_.path());
    EXPECT_NE(r.status, 2) << event << ": " << r.err;
  }
  // And the program refuses a name it does not know, so the test above can fail.
  EXPECT_EQ(RunProgram(STARTSCREEN_BINARY, {"run", project.string(), "--events", "click:Nothing"}, folder_.path()).status, 2);
}

}  // namespace
