// Stopping a real start: real signals and a reader that goes away end it with its status, a
// trace of whole records and no scratch folder left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/CliWorld.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

using startscreen::testing::CliTest;
using startscreen::testing::Lines;
using startscreen::testing::Slurp;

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
