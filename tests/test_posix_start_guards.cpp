// What keeps a start of the program from hanging, from running twice at once and from leaving
// its copies behind: files that are no regular files, the lock on the project, the sweep of
// the scratch folders of killed programs, and the end of a stopped start that waits where no
// request reaches it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ExampleCopies.h"
#include "support/RunProgram.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using startscreen::testing::SlurpFile;

const char* const kNow = "2010-03-07 09:05:03";

// A program of the test that runs beside it, with standard output and error in files.
class Started final {
 public:
  Started(const std::vector<std::string>& args, const fs::path& folder, int out = -1)
      : err_(folder / "spawned-stderr"), out_(folder / "spawned-stdout") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{STARTSCREEN_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, STARTSCREEN_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Started() {
    if (pid_ > 0 && status_ == kRunning) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  pid_t pid() const { return pid_; }
  // Its exit status, or 1000 and the signal that ended it. A program still running after a
  // minute is ended, and the result is -1: the test fails rather than hangs.
  int Wait() {
    for (int i = 0; i < 60000 && status_ == kRunning; ++i) {
      int status = 0;
      const pid_t got = ::waitpid(pid_, &status, WNOHANG);
      if (got == pid_) status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      else if (got < 0 && errno != EINTR) status_ = -2;
      else ::usleep(1000);
    }
    if (status_ == kRunning) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      status_ = -1;
    }
    return status_;
  }
  std::string err() const { return SlurpFile(err_); }
  std::string out() const { return SlurpFile(out_); }
  // Waits until its standard error holds `text`; false when it ended or a minute went by first.
  bool AwaitError(const std::string& text) const {
    for (int i = 0; i < 6000; ++i) {
      if (err().find(text) != std::string::npos) return true;
      if (::kill(pid_, 0) != 0) return false;
      ::usleep(10000);
    }
    return false;
  }

 private:
  static constexpr int kRunning = -1000;
  fs::path err_, out_;
  pid_t pid_ = -1;
  int status_ = kRunning;
};

class StartGuards : public startscreen::testing::ExampleCopies {
 protected:
  StartGuards() : ExampleCopies("startscreen-guards-") {}
};

// --- Files that are no regular files

TEST_F(StartGuards, AFileThatIsNoRegularFileIsRefusedWithoutWaitingAndCheckSaysSo) {
  const struct {
    const char* relative;
    const char* device;  // a link to this device; none: a FIFO
    const char* what;
  } cases[] = {
      {"Parameter/Info.ini", nullptr, "a FIFO"},
      {"drive-c/KelmarPresets.ini", nullptr, "a FIFO"},
      {"PicChange.Log", nullptr, "a FIFO"},
      {"Pics.Log", nullptr, "a FIFO"},
      {"Parameter/Program.ini", nullptr, "a FIFO"},
      {"Parameter/Info.ini", "/dev/zero", "a device"},
      {"drive-c/KelmarPresets.ini", "/dev/null", "a device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.relative) + " as " + c.what);
    fs::remove_all(root_ / "demo");
    const fs::path project = Copy("demo");
    const fs::path file = project / c.relative;
    fs::remove(file);
    if (c.device) fs::create_symlink(c.device, file);
    else ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    std::string name = c.relative;
    if (name.rfind("drive-c/", 0) == 0) name = "C:\\" + name.substr(8);
    std::string runName = name;
    for (char& ch : runName)
      if (ch == '/') ch = '\\';

    Started run({"run", project.string(), "--now", kNow}, root_);
    const int runStatus = run.Wait();
    EXPECT_TRUE(runStatus == 0 || runStatus == 3) << runStatus << "\n" << run.out() << run.err();
    EXPECT_NE(run.out().find("files refused, no regular files: 1\n  " + runName + " is " + c.what), std::string::npos)
        << run.out();

    Started check({"check", project.string(), "--now", kNow}, root_);
    EXPECT_EQ(check.Wait(), 1) << check.out() << check.err();
    // Named as the diagnostics name files: relative to the project with "/".
    EXPECT_NE(check.out().find("\n" + std::string(c.relative) + ": error: the start reads this as a file, but it is " + c.what),
              std::string::npos)
        << check.out();
    EXPECT_EQ(check.out().find("[missing-file]"), std::string::npos) << "a file that is there is not missing\n" << check.out();
    // It is still what it was.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(S_ISFIFO(st.st_mode), c.device == nullptr);
  }
}

// --- One start of a project at a time

// Holds the lock a start takes on a project folder, as another start would.
class HeldLock final {
 public:
  explicit HeldLock(const fs::path& project) : fd_(::open(project.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return held_; }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool held_ = false;
};

TEST_F(StartGuards, ASecondStartWaitsForTheFirstAndIsRefusedWhenItDoesNotEnd) {
  const fs::path project = Copy("demo");
  for (const char* command : {"run", "check"}) {
    SCOPED_TRACE(command);
    {
      // The first start ends while the second waits: the second runs to its end.
      HeldLock first(project);
      ASSERT_TRUE(first.held());
      Started second({command, project.string(), "--now", kNow}, root_);
      ASSERT_TRUE(second.AwaitError("another start of " + project.string() + " is running; waiting for it to end"))
          << second.err();
      first.Release();
      EXPECT_EQ(second.Wait(), 0) << second.out() << second.err();
      EXPECT_NE(second.out().find("hand-over to picture 2101"), std::string::npos) << second.out();
    }
    {
      // The first start does not end: the second gives up with the status of a busy resource
      // and has done nothing.
      HeldLock first(project);
      ASSERT_TRUE(first.held());
      Started second({command, project.string(), "--now", kNow}, root_);
      EXPECT_EQ(second.Wait(), 75) << second.out() << second.err();
      EXPECT_NE(second.err().find("the project " + project.string() + " is still in use by another start"),
                std::string::npos) << second.err();
      EXPECT_EQ(second.out(), "");
    }
  }
  // A start that waits ends at the first SIGTERM.
  HeldLock first(project);
  ASSERT_TRUE(first.held());
  Started waiting({"run", project.string(), "--now", kNow}, root_);
  ASSERT_TRUE(waiting.AwaitError("waiting for it to end"));
  ASSERT_EQ(::kill(waiting.pid(), SIGTERM), 0);
  EXPECT_EQ(waiting.Wait(), 143) << waiting.err();
}

// --- Scratch folders of programs that were killed

// The scratch folders below `folder` whose name starts with `prefix`.
std::vector<fs::path> ScratchFolders(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
  return found;
}

TEST_F(StartGuards, AScratchFolderOfAKilledProgramIsRemovedByTheNextOne) {
  const fs::path project = Copy("demo");
  const fs::path trace = root_ / "trace.jsonl";
  Started killed({"check", project.string(), "--realtime", "--events", "show,wait:600000", "--trace", trace.string()}, root_);
  // Once the start is under way its copy is there.
  bool shown = false;
  for (int i = 0; i < 6000 && !shown; ++i, ::usleep(10000))
    shown = SlurpFile(trace).find("\"name\":\"UserControl_Show\"") != std::string::npos;
  ASSERT_TRUE(shown);
  const std::vector<fs::path> left = ScratchFolders(root_, "startscreen-check-");
  ASSERT_EQ(left.size(), 1u);
  // Named by its program, which a later program asks after.
  EXPECT_EQ(left[0].filename().string().rfind("startscreen-check-" + std::to_string(killed.pid()) + "-", 0), 0u)
      << left[0];
  ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
  EXPECT_EQ(killed.Wait(), 1000 + SIGKILL);
  ASSERT_TRUE(fs::exists(left[0]));

  // A scratch folder of a program that still runs stays (a check of a project of its own,
  // which holds no lock on this one).
  const fs::path other = root_ / "other";
  fs::copy(project, other, fs::copy_options::recursive);
  Started running({"check", other.string(), "--realtime", "--events", "show,wait:600000"}, root_);
  bool copied = false;
  for (int i = 0; i < 6000 && !copied; ++i, ::usleep(10000))
    copied = ScratchFolders(root_, "startscreen-check-" + std::to_string(running.pid()) + "-").size() == 1;
  ASSERT_TRUE(copied);

  Started later({"check", project.string(), "--now", kNow}, root_);
  EXPECT_EQ(later.Wait(), 0) << later.err();
  EXPECT_FALSE(fs::exists(left[0]));
  EXPECT_EQ(ScratchFolders(root_, "startscreen-check-" + std::to_string(running.pid()) + "-").size(), 1u);
}

// --- A stopped start that waits where no request reaches it

TEST_F(StartGuards, TheFirstSigtermEndsAStartBlockedOnAReaderThatReadsNothing) {
  const fs::path project = Copy("demo");
  int pipeEnds[2];
  ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
  // Ticks enough to fill the pipe many times over; nobody reads it after the first bytes.
  Started blocked({"run", project.string(), "--now", kNow, "--events", "show,tick:TimerLogo*100000", "--trace", "-"}, root_,
                  pipeEnds[1]);
  ::close(pipeEnds[1]);
  const int capacity = ::fcntl(pipeEnds[0], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  int queued = 0;
  for (int i = 0; i < 6000 && queued < capacity; ++i, ::usleep(10000)) ASSERT_EQ(::ioctl(pipeEnds[0], FIONREAD, &queued), 0);
  ASSERT_GE(queued, capacity) << "the pipe never filled";
  ASSERT_EQ(::kill(blocked.pid(), SIGTERM), 0);
  // It cannot end by itself while its write waits, so it ends as the signal would.
  EXPECT_EQ(blocked.Wait(), 1000 + SIGTERM);
  ::close(pipeEnds[0]);
}

}  // namespace
