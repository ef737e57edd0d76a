// Programs started from Windows command lines, and the environment, clock and pause.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "posix/PosixSystem.h"
#include "runtime/Failure.h"
#include "support/PosixScratch.h"

namespace startscreen {
namespace {

using testing::ScratchFolder;

// Writes its arguments after the first, one a line, into the file the first names.
constexpr const char* kArgumentsScript =
    "#!/bin/sh\n"
    "out=\"$1\"; shift\n"
    ": > \"$out.part\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
    "mv \"$out.part\" \"$out\"\n";

class PosixProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("Program Files/Line 2/Program/Tools/Communication.exe", kArgumentsScript);
    ::chmod(scratch_.Path("Program Files/Line 2/Program/Tools/Communication.exe").c_str(), 0755);
    system_.MapDrive('C', scratch_.root());
  }

  // The lines the program wrote into `relative`, waiting for it to finish for as long as it
  // takes (a program that never writes ends the test by the suite's timeout).
  std::vector<std::string> ArgumentsWritten(const std::string& relative) {
    while (!scratch_.Exists(relative)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    const std::string text = scratch_.Read(relative);
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  ScratchFolder scratch_;
  PosixSystem system_;
};

TEST_F(PosixProcess, StartsTheProgramOfAPathWithBlanks) {
  struct StartCase {
    const char* program;  // the command line up to the arguments
  };
  const StartCase cases[] = {
      {"\"C:\\Program Files\\Line 2\\Program\\Tools\\Communication.exe\""},
      {"\"c:\\program files\\LINE 2\\program\\tools\\communication.EXE\""},
      // Without quotes the program is found as Windows finds it: the shortest part of the line
      // up to a blank that names a file.
      {"C:\\Program Files\\Line 2\\Program\\Tools\\Communication.exe"},
  };
  int n = 0;
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string out = "out" + std::to_string(++n);
    system_.StartProcess(std::string(c.program) + " \"" + scratch_.Path(out) + "\" /HTML /Alarms",
                         0);
    EXPECT_EQ(ArgumentsWritten(out), (std::vector<std::string>{"/HTML", "/Alarms"}));
  }
}

TEST_F(PosixProcess, SplitsTheArgumentsAsAWindowsProgramDoes) {
  struct ArgumentCase {
    const char* tail;
    std::vector<std::string> arguments;
  };
  const ArgumentCase cases[] = {
      {"/HTML /Alarms /Warnings /MaterialChange",
       {"/HTML", "/Alarms", "/Warnings", "/MaterialChange"}},
      {"\"two words\" \t plain", {"two words", "plain"}},
      {"C:\\Temp\\back\\slash", {"C:\\Temp\\back\\slash"}},
      {"\\\"quoted\\\"", {"\"quoted\""}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"\"", {""}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"x\"y z\"w", {"xy zw"}},
      {"", {}},
  };
  int n = 0;
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.tail);
    const std::string out = "args" + std::to_string(++n);
    system_.StartProcess("\"C:\\Program Files\\Line 2\\Program\\Tools\\Communication.exe\" \"" +
                             scratch_.Path(out) + "\" " + c.tail,
                         1);
    EXPECT_EQ(ArgumentsWritten(out), c.arguments);
  }
}

TEST_F(PosixProcess, ReturnsAtOnceAndLeavesNoZombie) {
  // The program waits until the test has gone on after the start.
  scratch_.Write(
      "Tools/Waiting.exe",
      "#!/bin/sh\n"
      "while [ ! -e \"$1.go\" ]; do sleep 0.01; done\n"
      "echo go > \"$1.part\"\n"
      "mv \"$1.part\" \"$1\"\n");
  ::chmod(scratch_.Path("Tools/Waiting.exe").c_str(), 0755);
  system_.StartProcess("C:\\Tools\\Waiting.exe " + scratch_.Path("done"), 2);
  scratch_.Write("done.go", "");
  // A start that waited for its program would never come back here.
  EXPECT_EQ(ArgumentsWritten("done"), std::vector<std::string>{"go"});
  // The program runs on as a child of init; the process between was reaped by the start.
  int status = 0;
  EXPECT_LE(::waitpid(-1, &status, WNOHANG), 0) << "a started process was left as a zombie";
}

TEST_F(PosixProcess, AProgramThatCannotBeStartedIsNotFound) {
  scratch_.Write("Tools/NotExecutable.exe", "#!/bin/sh\n");
  scratch_.Write("Tools/Garbage.exe", std::string("\x01\x02\x03 no program", 14));
  ::chmod(scratch_.Path("Tools/Garbage.exe").c_str(), 0755);
  scratch_.MakeFolder("Tools/Folder.exe");
  for (const char* command :
       {"C:\\Tools\\Missing.exe", "\"C:\\Program Files\\Line 2\\Missing.exe\" /a",
        "C:\\Tools\\NotExecutable.exe", "C:\\Tools\\Garbage.exe", "C:\\Tools\\Folder.exe",
        "Q:\\Tools\\Communication.exe", "", "   ",
        // A quote inside the quoted name: the name the line gives ends before the program's.
        "\"C:\\Program Files\\Line 2\\Program\\Tools\\Communication.exe\"x.exe\""}) {
    SCOPED_TRACE(command);
    try {
      system_.StartProcess(command, 1);
      ADD_FAILURE() << "started";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), static_cast<int32_t>(ErrorCode::FileNotFound));
    }
  }
  int status = 0;
  EXPECT_LE(::waitpid(-1, &status, WNOHANG), 0);
}

TEST(PosixWindows, ThereAreNoTopLevelWindows) {
  PosixSystem system;
  EXPECT_EQ(system.FindWindow("LineDisplay"), 0u);
  system.ShowWindow(0, 7);
  system.SetActiveWindow(0);
}

TEST(PosixEnvironment, CopiesTheValueOnlyWhenItFits) {
  ::setenv("STARTSCREEN_TEST_VAR", "  C:\\Temp  ", 1);
  ::setenv("STARTSCREEN_TEST_EMPTY", "", 1);
  ::unsetenv("STARTSCREEN_TEST_UNSET");
  PosixSystem system;
  std::string out = "old";
  EXPECT_EQ(system.GetEnvironmentVariable("STARTSCREEN_TEST_VAR", out, 4096), 11u);
  EXPECT_EQ(out, "  C:\\Temp  ");
  out = "old";
  EXPECT_EQ(system.GetEnvironmentVariable("STARTSCREEN_TEST_VAR", out, 12), 11u);
  EXPECT_EQ(out, "  C:\\Temp  ");
  out = "old";
  EXPECT_EQ(system.GetEnvironmentVariable("STARTSCREEN_TEST_VAR", out, 11), 12u);
  EXPECT_EQ(out, "old");
  EXPECT_EQ(system.GetEnvironmentVariable("STARTSCREEN_TEST_VAR", out, 0), 12u);
  EXPECT_EQ(system.GetEnvironmentVariable("STARTSCREEN_TEST_EMPTY", out, 4096), 0u);
  EXPECT_EQ(out, "old");  // as for a missing one
  out = "old";
  EXPECT_EQ(system.GetEnvironmentVariable("STARTSCREEN_TEST_UNSET", out, 4096), 0u);
  EXPECT_EQ(system.GetEnvironmentVariable("STARTSCREEN_TEST_VAR=", out, 4096), 0u);
  EXPECT_EQ(system.GetEnvironmentVariable("", out, 4096), 0u);
  EXPECT_EQ(out, "old");
}

TEST(PosixClock, NowIsTheLocalTime) {
  PosixSystem system;
  const std::time_t before = std::time(nullptr);
  const LocalDateTime now = system.Now();
  struct tm fields {};
  fields.tm_year = now.year - 1900;
  fields.tm_mon = now.month - 1;
  fields.tm_mday = now.day;
  fields.tm_hour = now.hour;
  fields.tm_min = now.minute;
  fields.tm_sec = now.second;
  fields.tm_isdst = -1;
  const double seconds = std::difftime(std::mktime(&fields), before);
  EXPECT_GE(seconds, 0);
  EXPECT_LE(seconds, 2);
}

TEST(PosixClock, SleepPausesAtLeastThatLong) {
  PosixSystem system;
  const auto start = std::chrono::steady_clock::now();
  system.Sleep(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace startscreen
