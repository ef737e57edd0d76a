// `startscreen check` of the largest configuration against `startscreen run` of it, each as a
// whole process of the program built beside this benchmark, started in turn so that both see
// the same machine: a check runs the same start on a scratch copy in TMPDIR, so its floor is
// the run. "x_run" is the check's wall time over the run's, "x_run_cpu" its processor time
// (user and system) over the run's (goal for both: within 1.5 times, with TMPDIR on a disk as
// a person has it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/LargestProject.h"
#include "host/scratch/Scratch.h"

extern char** environ;

namespace startscreen::bench {
namespace {

struct Spent {
  double wall = 0, cpu = 0;  // seconds
  int status = -1;
};

double SecondsOf(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs the program with `args`, its output thrown away, and times it from its start to its end.
Spent RunProgram(const std::vector<std::string>& args) {
  std::vector<std::string> all{STARTSCREEN_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Spent spent;
  const auto begin = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) == pid) {
      spent.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      spent.cpu = SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
      spent.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return spent;
}

void BM_CheckAgainstRunOfTheLargestConfiguration(benchmark::State& state) {
  const host::ScratchFolder folder("startscreen-bench-");
  const std::filesystem::path project = std::filesystem::path(folder.path()) / "project";
  WriteLargestProject(project);
  const std::vector<std::string> common{project.string(), "--drive", "C=" + (project / "drive-c").string(), "--now",
                                        "2026-01-01 08:00:00"};
  auto command = [&common](const char* name) {
    std::vector<std::string> args{name};
    args.insert(args.end(), common.begin(), common.end());
    return args;
  };
  Spent check, run;
  bool ended = true;
  for (auto _ : state) {
    const Spent r = RunProgram(command("run"));
    const Spent c = RunProgram(command("check"));
    // The run hands over (0); the check finds the project's missing files (1).
    ended &= r.status == 0 && (c.status == 0 || c.status == 1);
    state.SetIterationTime(c.wall);
    check.wall += c.wall, check.cpu += c.cpu, run.wall += r.wall, run.cpu += r.cpu;
  }
  if (!ended) state.SkipWithError("a run or a check did not end as it should");
  const auto n = static_cast<double>(state.iterations());
  state.counters["run_ms"] = run.wall / n * 1e3;
  if (run.wall > 0) state.counters["x_run"] = check.wall / run.wall;
  if (run.cpu > 0) state.counters["x_run_cpu"] = check.cpu / run.cpu;
  state.SetLabel("floor: startscreen run of the same project, whole process, in turn");
}
BENCHMARK(BM_CheckAgainstRunOfTheLargestConfiguration)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace startscreen::bench
