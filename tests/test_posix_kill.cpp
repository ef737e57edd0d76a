// Starts killed at many points: the host runs a start of a copy of the demo with a large
// journal under strace, which kills it at the n-th call of a chosen system call. After each
// kill, the project must be in a state that the start passes through anyway (each file its
// old content or the content of one of its replacements, never a cut one), and the next start
// must end in exactly the state of a start that was never interrupted.
//
// strace is the killer because it stops the program unchanged at the kernel's door: the
// program carries no hook of its own, and every call counts, also those of the C library.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/scratch/Scratch.h"
#include "support/RunProgram.h"
#include "support/Strace.h"

namespace startscreen {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNow = "2026-12-24 03:00:00";
// The calls that change what is on the disk, and those around them; a kill just before one of
// them shows the state the disk is in between two of them. "?" lets strace pass over a call
// this machine does not have.
constexpr const char* kTraced =
    "?openat,?open,?creat,?write,?pwrite64,?fsync,?fdatasync,?close,?fchmod,?chmod,?rename,"
    "?renameat,?renameat2,?unlink,?unlinkat,?mkdir,?mkdirat,?truncate,?ftruncate";
// The calls after which the disk holds a new state: a file renamed into place or removed.
const std::set<std::string> kCommits = {"rename", "renameat", "renameat2", "unlink", "unlinkat"};
constexpr std::size_t kSampledKills = 200;  // besides one before every commit
// The kills are dealt out to test entries of their own, so that a suite run in parallel runs
// them side by side; each entry runs a few at a time.
constexpr int kShards = 4;
constexpr unsigned kWorkers = 4;

// Runs `argv` with TMPDIR set to `tmp`, its output to /dev/null; its status (RunProgram.h).
int RunWithTemp(const std::vector<std::string>& argv, const std::string& tmp) {
  testing::ProgramSetup setup;
  testing::LeaveLeakCheckOff(setup);
  setup.environment["TMPDIR"] = tmp;
  const pid_t pid = testing::StartProgram(argv, setup);
  return pid > 0 ? testing::WaitForProgram(pid) : -1;
}

// strace ends as its program did: killed by the same signal, or with 128 and the signal.
bool Killed(int status) { return status == testing::KilledBy(SIGKILL) || status == 128 + SIGKILL; }
bool Succeeded(int status) { return status == 0; }

// A temporary file of the platform's safe replacement: ".NAME.tmpPID-N".
bool IsTemporary(const std::string& relative) {
  const std::string name = fs::path(relative).filename().string();
  const std::size_t tmp = name.rfind(".tmp");
  if (name.empty() || name[0] != '.' || tmp == std::string::npos) return false;
  const std::string rest = name.substr(tmp + 4);
  const std::size_t dash = rest.find('-');
  const auto digits = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  return dash != std::string::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

// Every folder and file below a project by its relative path, a file with its content's hash
// and size; temporary files of the safe replacement apart.
struct Tree {
  std::map<std::string, std::string> entries;  // path to "dir" or "size:hash"
  std::set<std::string> temporaries;
  bool operator==(const Tree& other) const { return entries == other.entries; }
};

Tree Take(const fs::path& root) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      tree.entries[relative] = "dir";
    } else if (IsTemporary(relative)) {
      tree.temporaries.insert(relative);
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string content((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
      tree.entries[relative] =
          std::to_string(content.size()) + ":" + std::to_string(std::hash<std::string>{}(content));
    }
  }
  return tree;
}

// The paths where two trees differ.
std::string Differences(const Tree& a, const Tree& b) {
  std::set<std::string> paths;
  for (const auto& [path, state] : a.entries)
    if (!b.entries.count(path) || b.entries.at(path) != state) paths.insert(path);
  for (const auto& [path, state] : b.entries)
    if (!a.entries.count(path)) paths.insert(path);
  std::string out;
  for (const std::string& path : paths) out += " " + path;
  return out;
}

// The demo with a journal of about 300 KB of picture changes after its last fold, so that the
// start folds it and shortens it.
void MakeProject(const fs::path& target) {
  fs::copy(fs::path(STARTSCREEN_SOURCE_DIR) / "examples/demo", target, fs::copy_options::recursive);
  std::ofstream journal(target / "Pics.Log", std::ios::binary | std::ios::app);
  for (int i = 0; i < 12000; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%02d.%02d.11 %02d:%02d:%02d %d_Picture\r\n", 1 + i % 12,
                  1 + i % 28, i % 24, i % 60, (i * 7) % 60, 2100 + i % 37);
    journal << line;
  }
}

struct Point {
  std::string call;  // the system call
  int nth = 0;       // its number among the calls of its name
};

struct Outcome {
  Point point;
  int killedStatus = 0;
  std::optional<Tree> killed;  // the project right after the kill
  int nextStatus = 0;
  std::optional<Tree> next;  // after the next start
};

// One shard of the kills: every kill whose number among its kind (before a commit, elsewhere)
// leaves this remainder when divided by kShards.
class KilledStarts : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const std::optional<std::string> strace = testing::FindStrace();
    const bool ci = std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true";
    if (!strace) {
      if (ci) FAIL() << "strace is not installed (scripts/install-deps.sh installs it)";
      GTEST_SKIP() << "SKIPPED: strace is not installed";
    }
    strace_ = *strace;
    if (!Succeeded(RunWithTemp({strace_, "-qq", "-o", "/dev/null", "/bin/true"}, scratch_.path()))) {
      if (ci) FAIL() << "strace cannot trace here (ptrace is not permitted)";
      GTEST_SKIP() << "SKIPPED: strace cannot trace here";
    }
    MakeProject(Path("base"));
    base_ = Take(Path("base"));
  }

  fs::path Path(const std::string& name) const { return fs::path(scratch_.path()) / name; }

  std::vector<std::string> Start(const fs::path& project) const {
    return {STARTSCREEN_BINARY, "run", project.string(), "--now", kNow};
  }

  // A fresh copy of the project with its own temporary folder.
  fs::path Copy(const std::string& name) const {
    fs::copy(Path("base"), Path(name), fs::copy_options::recursive);
    fs::create_directories(Path(name + "-tmp"));
    return Path(name);
  }

  // A start on a fresh copy, killed at `point`, then, with `restart`, the next start on the
  // same copy.
  Outcome Kill(const Point& point, const std::string& name, bool restart = true) const {
    Outcome outcome;
    outcome.point = point;
    const fs::path project = Copy(name);
    std::vector<std::string> argv = {strace_, "-qq", "-o", "/dev/null", "-e", "trace=" + point.call,
                                     "-e", "inject=" + point.call + ":signal=KILL:when=" +
                                               std::to_string(point.nth)};
    for (const std::string& arg : Start(project)) argv.push_back(arg);
    outcome.killedStatus = RunWithTemp(argv, Path(name + "-tmp").string());
    outcome.killed = Take(project);
    if (restart) {
      outcome.nextStatus = RunWithTemp(Start(project), Path(name + "-tmp").string());
      outcome.next = Take(project);
    }
    std::error_code ignored;  // the companion programs may still write their temporary folder
    fs::remove_all(project, ignored);
    fs::remove_all(Path(name + "-tmp"), ignored);
    return outcome;
  }

  // Runs `work` for every index below `count` on a few threads at once.
  static void Parallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < kWorkers; ++w) {
      workers.emplace_back([&] {
        for (std::size_t i; (i = next++) < count;) work(i);
      });
    }
    for (std::thread& t : workers) t.join();
  }

  host::ScratchFolder scratch_{"startscreen-kill-"};
  std::string strace_;
  Tree base_;
};

TEST_P(KilledStarts, LeaveNoCutFileAndTheNextStartEndsAsAnUninterruptedOne) {
  const auto shard = static_cast<std::size_t>(GetParam());
  const auto mine = [&](std::size_t i) { return i % kShards == shard; };
  // The uninterrupted start, traced, gives the calls in their order and the end state.
  const fs::path reference = Copy("reference");
  const std::string log = Path("reference.strace").string();
  ASSERT_TRUE(Succeeded(
      RunWithTemp([&] {
        std::vector<std::string> argv = {strace_, "-qq", "-o", log, "-e", std::string("trace=") + kTraced};
        for (const std::string& arg : Start(reference)) argv.push_back(arg);
        return argv;
      }(),
          Path("reference-tmp").string())));
  const Tree uninterrupted = Take(reference);
  ASSERT_TRUE(uninterrupted.temporaries.empty());
  ASSERT_NE(uninterrupted, base_);

  std::vector<Point> calls;
  std::map<std::string, int> numbers;
  {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      const std::size_t paren = line.find('(');
      if (paren == std::string::npos || line.compare(0, 3, "---") == 0 ||
          line.compare(0, 3, "+++") == 0)
        continue;
      const std::string call = line.substr(0, paren);
      calls.push_back({call, ++numbers[call]});
    }
  }
  ASSERT_GT(numbers["rename"] + numbers["renameat"] + numbers["renameat2"], 0);

  // One kill just before every commit: the states the disk passes through. Then kills spread
  // evenly over all the calls of the start.
  std::vector<Point> commits;
  std::vector<Point> points;
  for (const Point& call : calls)
    if (kCommits.count(call.call)) commits.push_back(call);
  const std::size_t step = std::max<std::size_t>(1, calls.size() / kSampledKills);
  for (std::size_t i = step / 2; i < calls.size(); i += step)
    if (!kCommits.count(calls[i].call)) points.push_back(calls[i]);

  // Every shard kills before every commit, for the states a start passes through; it starts
  // again after its own kills only.
  std::vector<Outcome> atCommits(commits.size());
  Parallel(commits.size(),
           [&](std::size_t i) { atCommits[i] = Kill(commits[i], "c" + std::to_string(i), mine(i)); });
  std::vector<Outcome> elsewhere(points.size());
  Parallel(points.size(), [&](std::size_t i) {
    if (mine(i)) elsewhere[i] = Kill(points[i], "p" + std::to_string(i));
  });

  // The states a start passes through: before its first commit, between two, after the last.
  std::vector<Tree> passed = {base_};
  for (const Outcome& outcome : atCommits) passed.push_back(*outcome.killed);
  passed.push_back(uninterrupted);

  std::size_t killedCount = 0, owned = 0;
  for (const std::vector<Outcome>* outcomes : {&atCommits, &elsewhere}) {
    for (std::size_t i = 0; i < outcomes->size(); ++i) {
      if (!mine(i)) continue;
      ++owned;
      const Outcome& outcome = (*outcomes)[i];
      SCOPED_TRACE("killed at " + outcome.point.call + " number " +
                   std::to_string(outcome.point.nth));
      EXPECT_TRUE(Killed(outcome.killedStatus)) << "status " << outcome.killedStatus;
      if (Killed(outcome.killedStatus)) ++killedCount;
      const auto same = std::find(passed.begin(), passed.end(), *outcome.killed);
      if (same == passed.end()) {
        std::string nearest = Differences(*outcome.killed, passed.front());
        for (const Tree& state : passed) {
          const std::string differences = Differences(*outcome.killed, state);
          if (differences.size() < nearest.size()) nearest = differences;
        }
        ADD_FAILURE() << "a state no uninterrupted start passes through; it differs in" << nearest;
      }
      EXPECT_TRUE(Succeeded(outcome.nextStatus)) << "next start's status " << outcome.nextStatus;
      EXPECT_EQ(*outcome.next, uninterrupted)
          << "the next start ends otherwise, in" << Differences(*outcome.next, uninterrupted);
      std::string left;
      for (const std::string& path : outcome.next->temporaries) left += " " + path;
      EXPECT_TRUE(outcome.next->temporaries.empty()) << "temporary files left:" << left;
    }
  }
  EXPECT_EQ(killedCount, owned);
  RecordProperty("calls", static_cast<int>(calls.size()));
  RecordProperty("kills_checked", static_cast<int>(owned));
}

INSTANTIATE_TEST_SUITE_P(Shards, KilledStarts, ::testing::Range(0, kShards));

}  // namespace
}  // namespace startscreen
